// The one seam between the page and the native host. The transport is chosen here,
// per call: the WebKit message handler when the page runs inside the host
// (transport.webkit.ts), the in-page stand-in otherwise (transport.browser.ts).
import { browserCall } from './transport.browser';
import { webkitCall, webkitHandler } from './transport.webkit';

export type HostArgs = Record<string, unknown>;

/** True when the page runs inside the native host. */
export function isInHost(): boolean {
  return webkitHandler() !== undefined;
}

/**
 * Calls a host command by name. Resolves with the command's JSON answer; rejects
 * with the host's one-sentence reason (a string).
 */
export async function invoke<T = unknown>(name: string, args: HostArgs = {}): Promise<T> {
  const handler = webkitHandler();
  return handler ? webkitCall<T>(handler, name, args) : browserCall<T>(name, args);
}

export { setHostStandIn } from './transport.browser';
