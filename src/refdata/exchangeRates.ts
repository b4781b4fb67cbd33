// Exchange rates for the currency tools: the selectable currencies and the rate
// request to the Frankfurter service (the European Central Bank's reference rates).
import { appFetch, failureMessage, isHostNotAllowed } from './outbound';

/** The service's host (on the host's allow-list). */
export const EXCHANGE_RATE_SERVICE = 'https://api.frankfurter.app';

export const CURRENCIES: ReadonlyArray<{ code: string; name: string }> = [
  { code: 'EUR', name: 'Euro' },
  { code: 'GBP', name: 'British Pound' },
  { code: 'JPY', name: 'Japanese Yen' },
  { code: 'CAD', name: 'Canadian Dollar' },
  { code: 'AUD', name: 'Australian Dollar' },
  { code: 'CHF', name: 'Swiss Franc' },
  { code: 'CNY', name: 'Chinese Yuan' },
  { code: 'HKD', name: 'Hong Kong Dollar' },
  { code: 'SGD', name: 'Singapore Dollar' },
  { code: 'SEK', name: 'Swedish Krona' },
  { code: 'NOK', name: 'Norwegian Krone' },
  { code: 'NZD', name: 'New Zealand Dollar' },
  { code: 'MXN', name: 'Mexican Peso' },
  { code: 'INR', name: 'Indian Rupee' },
  { code: 'KRW', name: 'South Korean Won' },
  { code: 'BRL', name: 'Brazilian Real' },
  { code: 'ZAR', name: 'South African Rand' },
  { code: 'DKK', name: 'Danish Krone' },
  { code: 'PLN', name: 'Polish Zloty' },
  { code: 'TRY', name: 'Turkish Lira' },
];

export function currencyName(code: string): string {
  return CURRENCIES.find((c) => c.code === code)?.name ?? code;
}

export type ExchangeRateResult = { ok: true; data: { rate: number; asOfDate: string } } | { ok: false; error: string };

/** A kept rate is outdated when a fresh one differs from it by more than this. */
export const RATE_TOLERANCE = 0.0005;

export function isRateOutdated(kept: number, fresh: number): boolean {
  return Math.abs(kept - fresh) > RATE_TOLERANCE + 1e-12;
}

function isReply(v: unknown): v is { amount: number; base: string; date: string; rates: Record<string, unknown> } {
  if (typeof v !== 'object' || v === null) return false;
  const r = v as Record<string, unknown>;
  return (
    typeof r.amount === 'number' &&
    typeof r.base === 'string' &&
    typeof r.date === 'string' &&
    typeof r.rates === 'object' &&
    r.rates !== null &&
    !Array.isArray(r.rates) &&
    Object.values(r.rates).every((x) => typeof x === 'number')
  );
}

export async function fetchExchangeRate(
  input: string,
  fetcher: typeof appFetch = appFetch,
): Promise<ExchangeRateResult> {
  const code = input.trim().toUpperCase();
  if (!/^[A-Z]{3}$/.test(code)) return { ok: false, error: 'Enter a 3-letter currency code (e.g. GBP, EUR, JPY).' };
  if (code === 'USD') return { ok: false, error: "USD doesn't need a conversion rate." };
  let response;
  try {
    response = await fetcher(`${EXCHANGE_RATE_SERVICE}/v1/latest?base=${code}&symbols=USD`, { timeoutMs: 10_000 });
  } catch (e) {
    if (isHostNotAllowed(e))
      return { ok: false, error: "This app isn't allowed to reach the exchange-rate service — see Settings." };
    return { ok: false, error: `Network error: ${failureMessage(e)}` };
  }
  if (response.status === 404) return { ok: false, error: `"${code}" isn't a recognized currency code.` };
  if (!response.ok) return { ok: false, error: `HTTP ${response.status} ${response.statusText}` };
  let body: unknown;
  try {
    body = JSON.parse(await response.text());
  } catch {
    return { ok: false, error: "Response wasn't valid JSON." };
  }
  if (!isReply(body) || typeof body.rates.USD !== 'number')
    return { ok: false, error: 'Unexpected response shape from the exchange-rate service.' };
  return { ok: true, data: { rate: body.rates.USD, asOfDate: body.date } };
}
