// Pop-outs forward their breadcrumbs and error entries to the main window.
import { emitTo, isInHost, listen } from '../host/host';
import { receiveForwarded, setBreadcrumbListener, setErrorEntryListener } from './diagnostics';
import { stopWhenRegistered } from './listening';
import { acceptsEventFrom } from './popouts';

const CHANNEL = 'vel-popout-breadcrumb';

function send(payload: unknown): void {
  try {
    if (isInHost()) {
      // A failed send is dropped silently: logging it would forward it again.
      emitTo('main', 'diagnostic-breadcrumb', payload).catch(() => {});
    } else if (typeof BroadcastChannel !== 'undefined') {
      const c = new BroadcastChannel(CHANNEL);
      c.postMessage(payload);
      c.close();
    }
  } catch {
    // Ignored, as above.
  }
}

export function forwardDiagnostics(label: string): void {
  setBreadcrumbListener((crumb) => send({ type: 'crumb', crumb: { ...crumb, source: label } }));
  setErrorEntryListener((entry) => send({ type: 'error', entry: { ...entry, window: label } }));
}

/** Main window: receives forwarded diagnostics; returns the function that stops it. */
export function onRemoteBreadcrumb(): () => void {
  if (isInHost()) {
    return stopWhenRegistered(
      listen('diagnostic-breadcrumb', (payload, sender) => {
        if (acceptsEventFrom('diagnostic-breadcrumb', sender)) receiveForwarded(payload, sender);
      }),
      'breadcrumbs.onRemoteBreadcrumb',
    );
  }
  if (typeof BroadcastChannel === 'undefined') return () => {};
  const channel = new BroadcastChannel(CHANNEL);
  // In a plain browser there is no stamped sender; the payload's own label is checked for shape only.
  channel.onmessage = (e: MessageEvent) => receiveForwarded(e.data, null);
  return () => channel.close();
}
