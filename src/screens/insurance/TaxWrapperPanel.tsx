// "Annuity wrapper (tax)": is moving money from a taxable brokerage account into a
// tax-deferred annuity account worth it on taxes alone? The core projects the plan
// twice (`compareTaxWrapper`); this panel only collects the source and the amount and
// words the two columns. No payout is priced and nothing is written to the plan.
import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import { logRecovered } from '../../app/diagnostics';
import { LearnMore, SectionPanel } from '../../components';
import { compareTaxWrapper, taxWrapperSources, type TaxWrapperComparison } from '../../core/insurance';
import type { Plan } from '../../core/generated/plan';
import type { RefDataFingerprint } from '../../core/refdata';
import { useCore } from '../../state/core';
import { formatCurrency } from '../results/format';

const LINK = 'font-medium text-blue-700 underline';
const NO_SOURCE_MAX = 10_000_000;

interface Props {
  plan: Plan;
  currentYear: number;
  refData?: RefDataFingerprint;
  isCollapsed: (id: string, o?: { defaultCollapsed?: boolean }) => boolean;
  toggleSection: (id: string, o?: { defaultCollapsed?: boolean }) => void;
}

function lastedText(m: TaxWrapperComparison['keepInvested']): string {
  return m.moneyLastedFullHorizon ? 'Yes' : `${m.yearsLasted} yrs`;
}

export function TaxWrapperPanel(p: Props) {
  const core = useCore();
  const { plan, currentYear, refData } = p;
  const sources = useMemo(() => {
    const ids = taxWrapperSources(core, plan);
    return plan.investments.filter((i) => ids.includes(i.id));
  }, [core, plan]);
  const [chosen, setChosen] = useState<string | null>(null);
  const [amount, setAmount] = useState(100_000);
  const source = sources.find((s) => s.id === chosen) ?? sources[0] ?? null;
  const sourceId = source?.id ?? null;
  const balance = source?.balance ?? 0;
  const tooMuch = source !== null && amount > balance;

  const result = useMemo(() => {
    if (sourceId === null || !(amount > 0) || amount > balance) return null;
    try {
      return compareTaxWrapper(core, plan, { sourceAccountId: sourceId, amount, currentYear }, refData);
    } catch (e) {
      logRecovered('TaxWrapperPanel.compareTaxWrapper', e);
      return null;
    }
  }, [core, plan, sourceId, balance, amount, currentYear, refData]);

  const setupKey = 'annuity-purchase-setup';
  const resultKey = 'annuity-purchase-result';
  const sourceName = (s: { description: string }) => s.description || 'Untitled account';
  const sale = result?.fundingSale;

  return (
    <div className="space-y-4" data-testid="tax-wrapper">
      <div data-training-id="training-annuity-purchase-heading">
        <h2 className="m-0 text-base font-semibold text-slate-800">Tax wrapper comparison</h2>
        <p className="m-0 text-sm text-slate-600">
          This compares tax deferral only. It does not price or model guaranteed lifetime income.
        </p>
      </div>
      <SectionPanel
        title="Set up the comparison"
        data-training-id="training-annuity-purchase-setup"
        collapsed={p.isCollapsed(setupKey, { defaultCollapsed: false })}
        onToggleCollapse={() => p.toggleSection(setupKey, { defaultCollapsed: false })}
        help={
          <LearnMore title="Comparing a contract against staying invested">
            <p>
              Both paths use the same return, inflation and withdrawal order — the plan&apos;s own. A single expected
              return flatters whichever side holds more of the growth, so read this beside the sensitivity and
              historical runs.
            </p>
            <p>
              Only a taxable brokerage account can fund the wrapper here: moving money out of a retirement account would
              be a taxable distribution first, and that is not modelled.
            </p>
          </LearnMore>
        }
      >
        {sources.length === 0 ? (
          <p className="m-0 text-sm text-slate-700" data-testid="tax-wrapper-no-source">
            No taxable brokerage account with a balance. Add one on the{' '}
            <Link className={LINK} to="/assets">
              Assets
            </Link>{' '}
            screen.
          </p>
        ) : (
          <div className="grid gap-3 sm:grid-cols-2">
            <label className="flex flex-col gap-1 text-sm text-slate-700">
              Fund the tax wrapper from
              <select
                className="rounded border border-slate-300 px-2 py-1"
                value={source?.id ?? ''}
                onChange={(e) => setChosen(e.target.value)}
              >
                {sources.map((s) => (
                  <option key={s.id} value={s.id}>
                    {sourceName(s)} — {formatCurrency(s.balance)}
                  </option>
                ))}
              </select>
            </label>
            <label className="flex flex-col gap-1 text-sm text-slate-700">
              Amount to move ($, today&apos;s dollars)
              <input
                type="number"
                min={0}
                max={source ? source.balance : NO_SOURCE_MAX}
                step={1000}
                className="rounded border border-slate-300 px-2 py-1"
                value={amount}
                onChange={(e) => {
                  const v = Math.round(Number(e.target.value));
                  setAmount(Number.isFinite(v) && v > 0 ? v : 0);
                }}
              />
            </label>
            {tooMuch && source && (
              <p className="m-0 text-sm text-red-700 sm:col-span-2" role="alert">
                The amount can&apos;t exceed the source account&apos;s balance ({formatCurrency(source.balance)}).
              </p>
            )}
          </div>
        )}
      </SectionPanel>
      {result && source && sale && (
        <SectionPanel
          title="Result"
          data-training-id="training-annuity-purchase-result"
          collapsed={p.isCollapsed(resultKey, { defaultCollapsed: false })}
          onToggleCollapse={() => p.toggleSection(resultKey, { defaultCollapsed: false })}
          hint={`Keeping $${amount.toLocaleString('en-US')} invested in “${sourceName(source)}” vs. moving it into a new annuity.`}
          help={
            <LearnMore title="What the result rests on">
              <p>
                Both columns are full projections of your plan. The wrapper column holds the money in a tax-deferred
                annuity account that grows at the plan&apos;s rates and is drawn in the plan&apos;s withdrawal order;
                its growth is taxed as ordinary income when it comes out.
              </p>
              <p data-testid="tax-wrapper-funding">
                {sale.realizedGain > 0
                  ? `Selling ${formatCurrency(amount)} to fund the wrapper realizes about ${formatCurrency(sale.realizedGain)} of long-term gain in ${sale.year}, taxed in the wrapper column.`
                  : `Selling ${formatCurrency(amount)} to fund the wrapper realizes no gain on the account's recorded cost basis.`}
              </p>
            </LearnMore>
          }
        >
          <table className="w-full text-sm" data-testid="tax-wrapper-table">
            <thead>
              <tr className="border-b border-slate-200 text-left text-xs text-slate-500">
                <th className="py-1 font-medium">Metric</th>
                <th className="py-1 text-right font-medium">Keep invested</th>
                <th className="py-1 text-right font-medium">Use wrapper</th>
              </tr>
            </thead>
            <tbody className="tabular-nums">
              <tr className="border-b border-slate-100">
                <td className="py-1">
                  Income taxes (lifetime)
                  <div className="text-xs text-slate-500">Excludes IRMAA surcharges and ACA subsidy loss</div>
                </td>
                <td className="py-1 text-right">{formatCurrency(result.keepInvested.totalTax)}</td>
                <td className="py-1 text-right">{formatCurrency(result.moveToWrapper.totalTax)}</td>
              </tr>
              <tr className="border-b border-slate-100">
                <td className="py-1">Terminal balance</td>
                <td className="py-1 text-right">{formatCurrency(result.keepInvested.terminalBalance)}</td>
                <td className="py-1 text-right">{formatCurrency(result.moveToWrapper.terminalBalance)}</td>
              </tr>
              <tr className="border-b border-slate-100">
                <td className="py-1">Peak net worth</td>
                <td className="py-1 text-right">{formatCurrency(result.keepInvested.peakNetWorth)}</td>
                <td className="py-1 text-right">{formatCurrency(result.moveToWrapper.peakNetWorth)}</td>
              </tr>
              <tr>
                <td className="py-1">Money lasts the full horizon?</td>
                <td className="py-1 text-right">{lastedText(result.keepInvested)}</td>
                <td className="py-1 text-right">{lastedText(result.moveToWrapper)}</td>
              </tr>
            </tbody>
          </table>
          <p className="m-0 mt-3 text-xs text-slate-600">
            This does not model an insurer&apos;s payout schedule, surrender charges, mortality credits or the
            insurer&apos;s financial strength. The annuity is treated as a regular growing account under the plan&apos;s
            own withdrawal order and return assumptions.
          </p>
        </SectionPanel>
      )}
    </div>
  );
}
