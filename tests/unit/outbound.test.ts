// Outside requests: the allow-list refusal test, the version check and the
// exchange-rate request, against scripted replies.
import { describe, expect, it } from 'vitest';
import { fetchExchangeRate, isRateOutdated } from '../../src/refdata/exchangeRates';
import {
  checkForAppUpdate,
  compareVersions,
  DOWNLOAD_PAGE,
  isHostNotAllowed,
  type AppResponse,
  type appFetch,
} from '../../src/refdata/outbound';

function reply(status: number, body: string, statusText = ''): AppResponse {
  return {
    ok: status >= 200 && status < 300,
    status,
    statusText,
    headers: new Map(),
    text: async () => body,
    json: async () => JSON.parse(body) as unknown,
  };
}

function scripted(answer: (url: string) => AppResponse | Error | string) {
  const urls: string[] = [];
  const fetcher = (async (url: string) => {
    urls.push(url);
    const a = answer(url);
    if (typeof a === 'string' || a instanceof Error) throw a;
    return a;
  }) as typeof appFetch;
  return { fetcher, urls };
}

describe('version check', () => {
  it('compares versions part by part', () => {
    const cases: Array<[string, string, number]> = [
      ['v1.13.1', '1.13.0', 1],
      ['1.13', '1.13.0', 0],
      ['1.12.9', '1.13.0', -1],
      [' V2.0.0-beta ', '1.13.0', 1],
      ['1.13.x', '1.13.0', 0],
      ['1.10', '1.9.9', 1],
    ];
    for (const [a, b, sign] of cases) expect(Math.sign(compareVersions(a, b)), `${a} vs ${b}`).toBe(sign);
  });

  it('answers each version file', async () => {
    const cases: Array<[string | Error, unknown]> = [
      [
        '{"version": "v1.13.1", "url": "https://downloads.velmoor.app/1.13.1/"}',
        { kind: 'update-available', latestVersion: 'v1.13.1', downloadUrl: 'https://downloads.velmoor.app/1.13.1/' },
      ],
      ['{"version": "1.14.0"}', { kind: 'update-available', latestVersion: '1.14.0', downloadUrl: DOWNLOAD_PAGE }],
      // A download address off the release host is never handed on.
      [
        '{"version": "1.14.0", "url": "https://evil.example/velmoor.exe"}',
        { kind: 'update-available', latestVersion: '1.14.0', downloadUrl: DOWNLOAD_PAGE },
      ],
      [
        '{"version": "1.14.0", "url": "http://downloads.velmoor.app/x"}',
        { kind: 'update-available', latestVersion: '1.14.0', downloadUrl: DOWNLOAD_PAGE },
      ],
      ['{"version": "1.13"}', { kind: 'up-to-date' }],
      ['{"version": ""}', { kind: 'error', message: 'Unable to check for updates right now.' }],
      ['not json', { kind: 'error', message: 'Unable to check for updates right now.' }],
      [new Error('connection refused'), { kind: 'error', message: 'Unable to check for updates right now.' }],
    ];
    for (const [body, expected] of cases) {
      const { fetcher, urls } = scripted(() => (body instanceof Error ? body : reply(200, body)));
      expect(await checkForAppUpdate(fetcher), String(body)).toEqual(expected);
      expect(urls).toEqual(['https://downloads.velmoor.app/velmoor/agency/version.json']);
    }
  });

  it('tells an allow-list refusal from a network failure', () => {
    expect(isHostNotAllowed('url not allowed on the configured scope: https://x/')).toBe(true);
    expect(isHostNotAllowed(new Error('Forbidden path'))).toBe(true);
    expect(isHostNotAllowed(new Error('connection refused'))).toBe(false);
  });
});

describe('exchange rates', () => {
  it('checks the code before any request and reads the USD rate', async () => {
    const ok = scripted(() => reply(200, '{"amount": 1, "base": "GBP", "date": "2026-05-01", "rates": {"USD": 1.27}}'));
    expect(await fetchExchangeRate('  gbp ', ok.fetcher)).toEqual({
      ok: true,
      data: { rate: 1.27, asOfDate: '2026-05-01' },
    });
    expect(ok.urls).toEqual(['https://api.frankfurter.app/v1/latest?base=GBP&symbols=USD']);

    const none = scripted(() => new Error('unused'));
    for (const [code, error] of [
      ['GB', 'Enter a 3-letter currency code (e.g. GBP, EUR, JPY).'],
      ['G8P', 'Enter a 3-letter currency code (e.g. GBP, EUR, JPY).'],
      ['usd', "USD doesn't need a conversion rate."],
    ])
      expect(await fetchExchangeRate(code, none.fetcher)).toEqual({ ok: false, error });
    expect(none.urls).toEqual([]);
  });

  it('turns every failure into its sentence', async () => {
    const cases: Array<[AppResponse | Error | string, string]> = [
      [
        'url not allowed on the configured scope',
        "This app isn't allowed to reach the exchange-rate service — see Settings.",
      ],
      [new Error('timed out'), 'Network error: timed out'],
      [reply(404, ''), '"XYZ" isn\'t a recognized currency code.'],
      [reply(503, '', 'Service Unavailable'), 'HTTP 503 Service Unavailable'],
      [reply(200, '<html>'), "Response wasn't valid JSON."],
      [
        reply(200, '{"amount": 1, "base": "XYZ", "date": "2026-05-01", "rates": {"EUR": 0.9}}'),
        'Unexpected response shape from the exchange-rate service.',
      ],
    ];
    for (const [answer, error] of cases)
      expect(await fetchExchangeRate('XYZ', scripted(() => answer).fetcher)).toEqual({ ok: false, error });
  });

  it('counts a kept rate as outdated beyond half a basis point', () => {
    expect(isRateOutdated(1.27, 1.2704)).toBe(false);
    expect(isRateOutdated(1.27, 1.2706)).toBe(true);
  });
});
