// The one message protocol of the background workers that run the projection many
// times. A request carries a number chosen by the client; every reply echoes it and
// carries exactly one of progress, a result or an error.

export interface Progress {
  done: number;
  total: number;
}

export interface EngineWorkerRequestBase {
  requestId: number;
  plan: unknown;
  /** The reference data in force: its fingerprint, or a bundle. */
  refData?: unknown;
}

export type EngineWorkerReply<R> =
  { requestId: number; progress: Progress } | { requestId: number; result: R } | { requestId: number; error: string };

/** The claim search's replies: one per grid row, then the range it finished. */
export type RowWorkerReply<Row> =
  | { requestId: number; row: Row; rowIndex: number }
  | { requestId: number; done: { fromRow: number; toRow: number } }
  | { requestId: number; error: string };

export type ReplyKind = 'progress' | 'row' | 'error' | 'result';

/** Which kind a reply is, by the key it carries: progress, row, error, then result (or done). */
export function replyKind(reply: object): ReplyKind {
  if ('progress' in reply) return 'progress';
  if ('row' in reply) return 'row';
  if ('error' in reply) return 'error';
  return 'result';
}

/** The text of anything a computation threw. */
export function errorText(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

/** A range of calendar years, both ends included. */
export interface YearRange {
  fromYear: number;
  toYear: number;
}
