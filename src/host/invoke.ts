// The one seam between the page and the native host. Inside the host every window
// has a script-message handler named "vel" whose postMessage answers with a promise;
// in a plain browser (tests, development) an in-page stand-in answers instead.

export type HostArgs = Record<string, unknown>;

interface WebKitReplyHandler {
  postMessage(message: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: Record<string, WebKitReplyHandler | undefined> };
  }
}

type StandIn = (name: string, args: HostArgs) => unknown;

function hostHandler(): WebKitReplyHandler | undefined {
  return typeof window === 'undefined' ? undefined : window.webkit?.messageHandlers?.vel;
}

/** True when the page runs inside the native host. */
export function isInHost(): boolean {
  return hostHandler() !== undefined;
}

// Plain-browser answers: what a browser can do itself, refusals for the rest, and
// events delivered within the page (there is only one window).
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

/**
 * Calls a host command by name. Resolves with the command's JSON answer; rejects
 * with the host's one-sentence reason (a string).
 */
export async function invoke<T = unknown>(name: string, args: HostArgs = {}): Promise<T> {
  const handler = hostHandler();
  if (!handler) return standIn(name, args) as T;
  const reply = (await handler.postMessage({ cmd: name, args })) as { ok: boolean; value?: T; error?: string };
  if (reply && reply.ok) return reply.value as T;
  throw reply && typeof reply.error === 'string' ? reply.error : 'The host did not answer.';
}
