// Pop-out windows and the events between them and the main window. Only the main
// window creates windows; a pop-out talks to it through named events, and the main
// window accepts each event only from the windows that may send it (the host stamps
// the sender's label on every event).
import { emitTo, isInHost, listen, windows, type PopOutLabel } from '../host/host';
import { logRecovered } from './diagnostics';
import { stopWhenRegistered } from './listening';
import { isRouteAddress } from './routeTable';

export interface PopoutOptions {
  url: string;
  title: string;
  width: number;
  height: number;
  resizable?: boolean;
}

export const POPOUTS: Record<'notes' | 'calculators' | 'handrail' | 'search' | 'help-guide', PopoutOptions> = {
  notes: { url: 'index.html?window=notes', title: 'Notes', width: 640, height: 720 },
  calculators: { url: 'index.html?window=calculators', title: 'Calculators', width: 480, height: 780 },
  handrail: { url: 'index.html?window=handrail', title: 'Handrail', width: 900, height: 940 },
  search: { url: 'index.html?window=search', title: 'Search', width: 720, height: 760 },
  'help-guide': { url: 'index.html?window=help-guide', title: 'Help & Guide', width: 760, height: 800 },
};

export function withStartupTimestamp(address: string, now = Date.now()): string {
  return `${address}${address.includes('?') ? '&' : '?'}t0=${now}`;
}

export async function focusOrCreatePopoutWindow(label: PopOutLabel, o: PopoutOptions): Promise<void> {
  const url = withStartupTimestamp(o.url);
  if (!isInHost()) {
    window.open(
      url,
      label,
      `width=${o.width},height=${o.height},noopener,resizable=${o.resizable === false ? 'no' : 'yes'}`,
    );
    return;
  }
  try {
    const open = await windows.all();
    if (open.includes(label)) {
      await windows.setFocus(label);
      return;
    }
    await windows.createPopOut(label, {
      title: o.title,
      width: o.width,
      height: o.height,
      resizable: o.resizable ?? true,
    });
  } catch (e) {
    logRecovered(`popoutWindow.open:${label}`, e);
  }
}

export async function closePopoutWindow(label: string): Promise<void> {
  if (!isInHost()) return;
  try {
    if ((await windows.all()).includes(label)) await windows.close(label);
  } catch (e) {
    logRecovered('popoutWindow.close', e);
  }
}

export const launchNotesWindow = () => focusOrCreatePopoutWindow('notes', POPOUTS.notes);
export const launchCalculatorsWindow = () => focusOrCreatePopoutWindow('calculators', POPOUTS.calculators);
export const launchHandrailWindow = () => focusOrCreatePopoutWindow('handrail', POPOUTS.handrail);
export const launchSearchWindow = () => focusOrCreatePopoutWindow('search', POPOUTS.search);
export const launchHelpGuideWindow = () => focusOrCreatePopoutWindow('help-guide', POPOUTS['help-guide']);

/** The windows each event towards the main window is accepted from. */
export const EVENT_SENDERS: Record<string, ReadonlySet<string>> = {
  'notes-command': new Set(['notes', 'calculators']),
  'handrail-command': new Set(['handrail']),
  'help-guide-navigate': new Set(['help-guide', 'search', 'handrail']),
  'training-command': new Set(['training-guide', 'training-editor']),
  'training-window-status': new Set(['notes', 'calculators', 'handrail']),
  'diagnostic-breadcrumb': new Set([
    'training-guide',
    'training-editor',
    'training-diagrams',
    'notes',
    'calculators',
    'handrail',
    'help-guide',
    'search',
  ]),
};

export function acceptsEventFrom(event: string, sender: string): boolean {
  return EVENT_SENDERS[event]?.has(sender) ?? false;
}

const NAVIGATE_CHANNEL = 'vel-popout-navigate';

/** Whether a pop-out can ask the main window to navigate: in the desktop app, or a browser with broadcast channels. */
export function canReachMainWindow(): boolean {
  return isInHost() || typeof BroadcastChannel !== 'undefined';
}

export async function requestMainWindowNavigate(route: string): Promise<void> {
  if (isInHost()) {
    try {
      await emitTo('main', 'help-guide-navigate', { to: route });
      await windows.setFocus('main');
    } catch (e) {
      logRecovered(`helpGuide.requestMainWindowNavigate:${route}`, e);
    }
    return;
  }
  if (typeof BroadcastChannel === 'undefined') return;
  const channel = new BroadcastChannel(NAVIGATE_CHANNEL);
  channel.postMessage({ to: route });
  channel.close();
}

/**
 * Main window: follows navigation requests from the help, search and Handrail
 * windows, to routes of the route table only.
 */
export function onHelpGuideNavigate(navigate: (to: string) => void): () => void {
  const follow = (to: unknown) => {
    if (typeof to !== 'string' || !isRouteAddress(to)) return;
    const hashAt = to.indexOf('#');
    const before = hashAt < 0 ? to : to.slice(0, hashAt);
    navigate(before || '/');
    if (hashAt >= 0) {
      const hash = to.slice(hashAt + 1);
      setTimeout(() => (window.location.hash = hash), 120);
    }
  };
  if (isInHost()) {
    return stopWhenRegistered(
      listen<{ to?: unknown }>('help-guide-navigate', (payload, sender) => {
        if (!acceptsEventFrom('help-guide-navigate', sender)) return;
        follow(payload?.to);
      }),
      'helpGuide.onHelpGuideNavigate',
    );
  }
  if (typeof BroadcastChannel === 'undefined') return () => {};
  const channel = new BroadcastChannel(NAVIGATE_CHANNEL);
  channel.onmessage = (e: MessageEvent<{ to?: unknown }>) => {
    follow(e.data?.to);
    try {
      window.focus();
    } catch (err) {
      logRecovered('helpGuideTransport.focusMainWindow', err);
    }
  };
  return () => channel.close();
}
