// A small converter: today's reference rate for a currency, on request only, which can
// be kept as a plan default that income and budget lines may adopt. The projection never
// reads a rate.
import { useState } from 'react';
import { CommonScreenHeader, DeleteButton, LearnMore, SectionPanel, useCollapsedSections } from '../../components';
import { nowIsoString } from '../../app/dates';
import { CURRENCIES, currencyName, fetchExchangeRate } from '../../refdata/exchangeRates';
import { usePlanStore } from '../../state/PlanProvider';
import { INPUT_CLASS } from './CatalogPicker';
import { usdFromForeign, withDefault, withoutDefault } from './currency';
import { NumberField } from './fields';
import { RateConfirm } from './ForeignCurrencyField';
import { SavedFlag, useSavedFlash } from './SavedFlag';

type Lookup =
  | { state: 'idle' }
  | { state: 'loading' }
  | { state: 'error'; message: string }
  | { state: 'success'; rate: number; asOfDate: string };

const localDate = (iso: string) => {
  const d = new Date(iso);
  return Number.isNaN(d.getTime()) ? iso : d.toLocaleDateString('en-US');
};

export default function CurrencyExchangeScreen() {
  const { plan, updatePlan } = usePlanStore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const { saved, flash } = useSavedFlash();
  const [code, setCode] = useState('');
  const [amount, setAmount] = useState<number | null>(1);
  const [lookup, setLookup] = useState<Lookup>({ state: 'idle' });
  const [confirming, setConfirming] = useState(false);
  const defaults = plan.settings.currencyDefaults;
  const current = code ? defaults[code] : undefined;

  const check = async () => {
    setConfirming(false);
    setLookup({ state: 'loading' });
    const r = await fetchExchangeRate(code);
    setLookup(r.ok ? { state: 'success', ...r.data } : { state: 'error', message: r.error });
  };
  const setDefaults = (next: typeof defaults) =>
    updatePlan((p) => ({ ...p, settings: { ...p.settings, currencyDefaults: next } }));

  return (
    <div className="take2-workspace-screen" data-route="/currency-exchange">
      <CommonScreenHeader
        eyebrow="Tools / Currency"
        heading={<span data-training-id="training-currency-exchange-heading">Currency Exchange</span>}
        question="What is a known foreign-currency amount worth in dollars today?"
        summary="Check a current reference rate and optionally keep it as a plan-entry default. The projection remains in USD and does not model future exchange-rate changes."
        actions={<SavedFlag saved={saved} />}
        metrics={[
          {
            label: 'Selected currency',
            value: code || 'Not selected',
            detail: code ? currencyName(code) : 'Choose below',
          },
          {
            label: 'Rate status',
            value: lookup.state === 'success' ? 'Checked' : lookup.state === 'loading' ? 'Checking' : 'Not checked',
            detail: lookup.state === 'success' ? `As of ${lookup.asOfDate}` : 'No lookup yet',
          },
          { label: 'Saved defaults', value: Object.keys(defaults).length, detail: 'For Income and Budget lines' },
          { label: 'Projection effect', value: 'None', detail: 'Conversion helper only' },
        ]}
      />
      <div className="mt-3 flex flex-col gap-3">
        <SectionPanel
          id="currency-exchange-convert"
          title="Convert"
          data-training-id="training-currency-exchange-convert"
          collapsed={isCollapsed('currency-exchange-convert')}
          onToggleCollapse={() => toggleSection('currency-exchange-convert')}
          help={
            <LearnMore title="Why currency here is a convenience, not a model">
              <p>Every figure in the plan is in US dollars, and the projection works only in dollars.</p>
              <p>A rate checked here converts an amount you already know — a foreign pension, a rent — once, today.</p>
              <p>Exchange rates will move; the plan does not guess how. Check the rate again when it matters.</p>
            </LearnMore>
          }
        >
          <div className="flex flex-wrap items-end gap-3">
            <label className="flex flex-col text-xs font-semibold text-slate-600">
              Currency
              <select
                className={`${INPUT_CLASS} !w-64`}
                aria-label="Currency"
                value={code}
                onChange={(e) => {
                  setCode(e.target.value);
                  setLookup({ state: 'idle' });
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
            <label className="flex flex-col text-xs font-semibold text-slate-600">
              Amount
              <NumberField
                aria-label="Amount to convert"
                min={0}
                step={0.01}
                decimals={2}
                value={amount}
                onCommit={setAmount}
              />
            </label>
            <button
              type="button"
              data-training-id="training-currency-exchange-check-button"
              disabled={!code || lookup.state === 'loading'}
              className="rounded-md bg-emerald-700 px-3 py-1.5 text-sm font-semibold text-white disabled:opacity-50"
              onClick={() => setConfirming(true)}
            >
              {lookup.state === 'loading' ? 'Checking…' : "Check today's rate"}
            </button>
          </div>
          {lookup.state === 'error' && <p className="m-0 mt-2 text-sm text-red-700">{lookup.message}</p>}
          {lookup.state === 'success' && (
            <div className="mt-3 flex flex-col gap-1 text-sm" data-testid="currency-result">
              <p className="m-0">
                1 {code} = ${lookup.rate.toFixed(4)} USD (as of {lookup.asOfDate})
              </p>
              {amount !== null && (
                <p className="m-0 font-semibold">
                  {amount.toLocaleString('en-US', { maximumFractionDigits: 2 })} {code} ≈ $
                  {usdFromForeign(amount, lookup.rate).toFixed(2)} USD
                </p>
              )}
              <div>
                <button
                  type="button"
                  className="rounded-md border border-slate-300 px-3 py-1 text-xs font-semibold"
                  onClick={() => {
                    setDefaults(
                      withDefault(defaults, code, {
                        rate: lookup.rate,
                        asOfDate: lookup.asOfDate,
                        checkedAt: nowIsoString(),
                      }),
                    );
                    flash();
                  }}
                >
                  Save as plan default for {code}
                </button>
              </div>
            </div>
          )}
          {current && (
            <p className="m-0 mt-2 text-xs text-slate-600">
              Current plan default for {code}: 1 {code} = ${current.rate} USD, saved {localDate(current.checkedAt)}{' '}
              (rate as of {current.asOfDate}).
            </p>
          )}
        </SectionPanel>
        <SectionPanel
          id="currency-exchange-defaults"
          title="Saved plan defaults"
          data-training-id="training-currency-exchange-defaults"
          collapsed={isCollapsed('currency-exchange-defaults')}
          onToggleCollapse={() => toggleSection('currency-exchange-defaults')}
          help={
            <LearnMore title="What a saved rate is for">
              <p>A saved rate is a starting point for income and budget lines that record a foreign currency.</p>
              <p>A line takes it only when you press "Use plan default" or "Sync to plan default" on that line.</p>
              <p>Saving a new default, or removing one, never changes a line that already holds a rate.</p>
              <p>No saved rate enters the projection: every amount stays in US dollars.</p>
            </LearnMore>
          }
        >
          {Object.keys(defaults).length === 0 ? (
            <p className="m-0 text-sm text-slate-500">No plan defaults saved yet.</p>
          ) : (
            <table className="w-full text-sm tabular-nums">
              <thead>
                <tr className="border-b border-slate-200 text-left text-xs text-slate-500">
                  <th className="py-1 font-semibold">Currency</th>
                  <th className="py-1 text-right font-semibold">Rate (USD)</th>
                  <th className="py-1 text-right font-semibold">As of</th>
                  <th className="py-1 text-right font-semibold">Saved</th>
                  <th />
                </tr>
              </thead>
              <tbody>
                {Object.entries(defaults).map(([c, d]) => (
                  <tr key={c} className="border-b border-slate-100">
                    <td className="py-1">
                      {c} — {currencyName(c)}
                    </td>
                    <td className="py-1 text-right">${d.rate.toFixed(4)}</td>
                    <td className="py-1 text-right">{d.asOfDate}</td>
                    <td className="py-1 text-right">{localDate(d.checkedAt)}</td>
                    <td className="py-1 text-right">
                      <DeleteButton
                        title={`Remove the saved ${c} plan default`}
                        label={`the ${c} plan default`}
                        detail="Income/Budget lines that already synced to this rate keep their own saved value — only the reusable plan default is removed."
                        onDelete={() => setDefaults(withoutDefault(defaults, c))}
                      />
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </SectionPanel>
      </div>
      {confirming && <RateConfirm code={code} onContinue={() => void check()} onCancel={() => setConfirming(false)} />}
    </div>
  );
}
