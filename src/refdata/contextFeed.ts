// The market feed: the published history of the 10-year Treasury yields and the
// consumer price indexes that Monitoring Evidence reads. One GET of the history file
// from the maker's site (on the host's allow-list) with a time limit and a size cap;
// anything but a readable history gives null, never a partial or pretended one.
// Nothing is cached: each opening of the screen fetches again.
import type { VelCore } from '../core';
import type { ContextFeedHistory } from '../core/generated/practice';
import { readFeedHistory } from '../core/marketMonitoring';
import { logRecovered } from '../storage/log';
import { appFetch } from './outbound';

/** The maker's site, which publishes the feed. */
export const CONTEXT_FEED_BASE = 'https://velmoor.app';
export const CONTEXT_FEED_PATH = '/feed/v1/history.json';
/** Two years of daily yields and monthly indexes are well under 1 MB; anything near this is not the feed. */
export const CONTEXT_FEED_MAX_BYTES = 4 * 1024 * 1024;
export const CONTEXT_FEED_TIMEOUT_MS = 15_000;

export interface FeedRequestLimits {
  timeoutMs?: number;
  maxBytes?: number;
}

function tooLarge(maxBytes: number): Error {
  return new Error(`The feed's reply is larger than ${maxBytes} bytes.`);
}

/** The history at `base` + the feed's path, or null (the failure recorded under `contextFeed.loadHistory`). */
export async function loadFeedHistory(
  core: VelCore,
  base: string = CONTEXT_FEED_BASE,
  limits: FeedRequestLimits = {},
): Promise<ContextFeedHistory | null> {
  const timeoutMs = limits.timeoutMs ?? CONTEXT_FEED_TIMEOUT_MS;
  const maxBytes = limits.maxBytes ?? CONTEXT_FEED_MAX_BYTES;
  try {
    const reply = await appFetch(`${base.replace(/\/+$/, '')}${CONTEXT_FEED_PATH}`, {
      headers: { Accept: 'application/json' },
      timeoutMs,
    });
    if (!reply.ok) throw new Error(`The feed answered HTTP ${reply.status} ${reply.statusText}`.trim());
    const declared = Number(reply.headers.get('content-length') ?? '');
    if (Number.isFinite(declared) && declared > maxBytes) throw tooLarge(maxBytes);
    const text = await reply.text();
    if (new TextEncoder().encode(text).length > maxBytes) throw tooLarge(maxBytes);
    const history = readFeedHistory(core, text);
    if (!history) throw new Error('The feed did not send a readable history.');
    return history;
  } catch (e) {
    logRecovered('contextFeed.loadHistory', e);
    return null;
  }
}
