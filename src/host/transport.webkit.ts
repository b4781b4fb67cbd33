// The transport inside the native host on WebKit: every window has a script-message
// handler named "vel" whose postMessage answers with a promise of the host's reply, as
// its JSON text (a string crosses from the host far faster than an object does); a
// stand-in may answer with the reply object itself.
import type { HostArgs } from './invoke';

export interface WebKitReplyHandler {
  postMessage(message: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: Record<string, WebKitReplyHandler | undefined> };
  }
}

type Reply<T> = { ok: boolean; value?: T; error?: string };

/** The host's handler, or undefined when the page does not run inside the host. */
export function webkitHandler(): WebKitReplyHandler | undefined {
  return typeof window === 'undefined' ? undefined : window.webkit?.messageHandlers?.vel;
}

/** Sends {cmd, args}; resolves with the value, rejects with the host's sentence. */
export async function webkitCall<T>(handler: WebKitReplyHandler, name: string, args: HostArgs): Promise<T> {
  const answer = await handler.postMessage({ cmd: name, args });
  const reply = (typeof answer === 'string' ? JSON.parse(answer) : answer) as Reply<T> | undefined;
  if (reply && reply.ok) return reply.value as T;
  throw reply && typeof reply.error === 'string' ? reply.error : 'The host did not answer.';
}
