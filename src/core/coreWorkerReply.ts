// The answer of a background worker that holds its own core (core.worker.ts) to one
// request: the result, or the error sentence marked `fromCore` when the core itself
// refused the call, and not when the worker could not run it (its core failed to load).
import { CoreError, type VelCore } from './index';

export interface CoreWorkerRequest {
  requestId: number;
  name: string;
  args: unknown;
  /** A file's text handed to the core beside the arguments (`VelCore.callWithText`). */
  text?: string;
}

export interface CoreWorkerReply {
  requestId: number;
  result?: unknown;
  error?: string;
  fromCore?: boolean;
}

export async function coreWorkerReply(
  core: Promise<VelCore>,
  { requestId, name, args, text }: CoreWorkerRequest,
): Promise<CoreWorkerReply> {
  try {
    return { requestId, result: (await core).run({ name, args, text }) };
  } catch (e) {
    return { requestId, error: e instanceof Error ? e.message : String(e), fromCore: e instanceof CoreError };
  }
}
