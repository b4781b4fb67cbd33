// The transport in a plain browser (unit and browser tests, the development
// server): an in-page stand-in answers what a browser can do itself, refuses the
// rest, and delivers events within the page (there is only one window).
import type { HostArgs } from './invoke';

export type StandIn = (name: string, args: HostArgs) => unknown;

const browserOnly = (what: string) => () => {
  throw `${what} is only available in the desktop app.`;
};

const standInCommands: Record<string, StandIn> = {
  get_platform_info: () => ({ os: 'browser', arch: 'unknown', family: 'unknown' }),
  show_main_window: () => null,
  print_webview: () => {
    window.print();
    return null;
  },
  lock_identity: () => ({ user: 'unknown', host: 'unknown', os: 'unknown' }),
  lock_holder_alive: () => true,
  vel_crm_fetch: browserOnly('The CRM link'),
  dev_count_tts_tokens: browserOnly('Counting narration tokens'),
  dev_generate_tts_audio: browserOnly('AI narration'),
  dev_validate_openai_api_key: browserOnly('AI narration'),
  dev_save_openai_api_key: browserOnly('AI narration'),
  'plugin:event|listen': () => 1,
  'plugin:event|unlisten': () => null,
  'plugin:event|emit': (_name, args) => {
    window.dispatchEvent(
      new CustomEvent('vel-host-event', { detail: { event: args.event, payload: args.payload, source: 'main' } }),
    );
    return null;
  },
  'plugin:event|emit_to': (_name, args) => {
    if (args.target === 'main')
      window.dispatchEvent(
        new CustomEvent('vel-host-event', { detail: { event: args.event, payload: args.payload, source: 'main' } }),
      );
    return null;
  },
};

let standIn: StandIn = (name, args) => {
  const command = standInCommands[name];
  if (!command) throw `Command ${name} not found`;
  return command(name, args);
};

/** Replaces the in-page stand-in (tests use this to script the host's answers). */
export function setHostStandIn(fn: StandIn): void {
  standIn = fn;
}

/** Answers one call in the page; a refusal is a rejection with its sentence. */
export async function browserCall<T>(name: string, args: HostArgs): Promise<T> {
  return standIn(name, args) as T;
}
