// The foreign-currency record beside a line's dollar amount: the amount in the other
// currency and the rate last used to convert it. The projection never reads it; the
// line's dollar amount changes only through the USD field or "Use this amount".
//
// A ticked box without a currency is kept here, not in the plan: the plan's record needs
// a three-letter code, and a record without one would make the plan unreadable.
import { useState } from 'react';
import { ConfirmModal, HoverTip, Icon } from '../../components';
import { nowIsoString } from '../../app/dates';
import type { CurrencyDefault, ForeignCurrency } from '../../core/generated/plan';
import { CURRENCIES, EXCHANGE_RATE_SERVICE, fetchExchangeRate, isRateOutdated } from '../../refdata/exchangeRates';
import { INPUT_CLASS } from './CatalogPicker';
import { NumberField } from './fields';
import { applyRate, foreignFromUsd, usdFromForeign } from './currency';

export type Lookup = { state: 'idle' } | { state: 'loading' } | { state: 'error'; message: string };

export const SERVICE_NAME = new URL(EXCHANGE_RATE_SERVICE).hostname;

export function RateConfirm({
  code,
  onContinue,
  onCancel,
}: {
  code: string;
  onContinue: () => void;
  onCancel: () => void;
}) {
  return (
    <ConfirmModal
      title="Check today's exchange rate?"
      body={`This looks up today's ${code} rate from an external service (${SERVICE_NAME}, ECB reference rates) — the app will make an internet connection. Nothing else about this plan is sent or shared.`}
      confirmLabel="Continue"
      cancelLabel="Cancel"
      onConfirm={onContinue}
      onCancel={onCancel}
    />
  );
}

const localDate = (iso: string) => {
  const d = new Date(iso);
  return Number.isNaN(d.getTime()) ? iso : d.toLocaleDateString('en-US');
};

export function ForeignCurrencyField({
  value,
  onChange,
  usdAmount,
  onApplyUsdAmount,
  currencyDefaults,
}: {
  value: ForeignCurrency | null | undefined;
  onChange: (next: ForeignCurrency | null) => void;
  usdAmount: number;
  onApplyUsdAmount: (dollars: number) => void;
  currencyDefaults: Record<string, CurrencyDefault>;
}) {
  const [draft, setDraft] = useState(false);
  const [lookup, setLookup] = useState<Lookup>({ state: 'idle' });
  const [direction, setDirection] = useState<'foreign' | 'usd'>('foreign');
  const [confirming, setConfirming] = useState(false);
  const record = value ?? null;
  const ticked = record !== null || draft;
  const code = record?.currencyCode ?? '';
  const fallback = code ? currencyDefaults[code] : undefined;
  const rate = record?.lastCheckedRate ?? null;

  const check = async () => {
    setConfirming(false);
    if (!record) return;
    setLookup({ state: 'loading' });
    const r = await fetchExchangeRate(code);
    if (!r.ok) {
      setLookup({ state: 'error', message: r.error });
      return;
    }
    setLookup({ state: 'idle' });
    onChange(applyRate(record, r.data.rate, nowIsoString()));
  };
  const useDefault = () => record && fallback && onChange(applyRate(record, fallback.rate, fallback.checkedAt));

  return (
    <div className="flex flex-col gap-2 text-sm" data-testid="foreign-currency">
      <div className="flex items-center gap-2">
        <span className="text-xs font-semibold text-slate-600">Foreign?</span>
        <HoverTip text="Flag this line as originally in a foreign currency. Informational only — the Amount field always stays in US dollars; this just records what it converts from and lets you check today's rate on demand.">
          <span className="cursor-help text-xs text-slate-400">
            <Icon name="info" size={14} />
          </span>
        </HoverTip>
        <label className="inline-flex items-center gap-1">
          <input
            type="checkbox"
            checked={ticked}
            onChange={(e) => {
              setLookup({ state: 'idle' });
              setDraft(e.target.checked);
              if (!e.target.checked) onChange(null);
            }}
          />
          This amount originated in another currency
        </label>
      </div>
      {ticked && (
        <label className="text-xs font-semibold text-slate-600">
          Currency{' '}
          <select
            className={`${INPUT_CLASS} !w-64`}
            aria-label="Currency"
            value={code}
            onChange={(e) => {
              if (!e.target.value) return;
              setDraft(false);
              onChange({
                currencyCode: e.target.value,
                originalAmount: record?.originalAmount ?? null,
                lastCheckedRate: null,
                lastCheckedAt: null,
              });
            }}
          >
            <option value="" disabled>
              Choose a currency…
            </option>
            {CURRENCIES.map((c) => (
              <option key={c.code} value={c.code}>
                {c.code} — {c.name}
              </option>
            ))}
          </select>
        </label>
      )}
      {record && code && (
        <>
          <div className="flex items-center gap-2 text-xs">
            <span className="font-semibold text-slate-600">Enter amount in</span>
            {(['foreign', 'usd'] as const).map((d) => (
              <button
                key={d}
                type="button"
                aria-pressed={direction === d}
                className={`rounded border px-2 py-0.5 ${direction === d ? 'border-emerald-700 bg-emerald-700 text-white' : 'border-slate-300'}`}
                onClick={() => setDirection(d)}
              >
                {d === 'foreign' ? code : 'USD'}
              </button>
            ))}
          </div>
          <div className="flex items-end gap-2">
            <label className="text-xs font-semibold text-slate-600">
              {code}
              <NumberField
                aria-label={`Amount in ${code}`}
                min={0}
                step={0.01}
                decimals={2}
                disabled={direction === 'usd'}
                value={direction === 'foreign' ? record.originalAmount : foreignFromUsd(usdAmount, rate)}
                onCommit={(originalAmount) => onChange({ ...record, originalAmount })}
              />
            </label>
            <span className="pb-1.5 text-slate-400">⇄</span>
            <label className="text-xs font-semibold text-slate-600">
              USD
              <NumberField
                aria-label="Amount in USD"
                min={0}
                step={0.01}
                decimals={2}
                blank={0}
                disabled={direction === 'foreign'}
                value={usdAmount}
                onCommit={(v) => onApplyUsdAmount(v ?? 0)}
              />
            </label>
          </div>
          <div className="flex flex-wrap items-center gap-3 text-xs">
            <button
              type="button"
              disabled={lookup.state === 'loading'}
              className="rounded-md border border-slate-300 px-2 py-0.5 font-semibold disabled:opacity-50"
              onClick={() => setConfirming(true)}
            >
              {lookup.state === 'loading' ? 'Checking…' : "Check today's rate"}
            </button>
            {fallback && (
              <button type="button" className="font-semibold text-emerald-800 underline" onClick={useDefault}>
                Use plan default (1 {code} = ${fallback.rate.toFixed(4)})
              </button>
            )}
            {rate !== null && record.lastCheckedAt && (
              <span className="text-slate-600">
                1 {code} = ${rate.toFixed(4)} USD (checked {localDate(record.lastCheckedAt)})
              </span>
            )}
          </div>
          {lookup.state === 'error' && <p className="m-0 text-xs text-red-700">{lookup.message}</p>}
          {fallback && rate !== null && isRateOutdated(fallback.rate, rate) && (
            <p className="m-0 text-xs text-amber-800">
              This line's rate (${rate.toFixed(4)}) differs from the plan default for {code} ($
              {fallback.rate.toFixed(4)}, saved {localDate(fallback.checkedAt)}).{' '}
              <button type="button" className="font-semibold underline" onClick={useDefault}>
                Sync to plan default
              </button>
            </p>
          )}
          {direction === 'foreign' && record.originalAmount !== null && rate !== null && (
            <p className="m-0 text-xs text-slate-700">
              ≈ ${usdFromForeign(record.originalAmount, rate).toFixed(2)} USD at that rate{' '}
              <button
                type="button"
                className="font-semibold text-emerald-800 underline"
                onClick={() =>
                  record.originalAmount !== null && onApplyUsdAmount(usdFromForeign(record.originalAmount, rate))
                }
              >
                Use this amount
              </button>
            </p>
          )}
          <p className="m-0 text-xs text-slate-500">
            This rate applies only to this line — other foreign-currency lines keep their own rate, and this app always
            models in USD; it doesn't project future exchange-rate changes.
          </p>
        </>
      )}
      {confirming && <RateConfirm code={code} onContinue={() => void check()} onCancel={() => setConfirming(false)} />}
    </div>
  );
}
