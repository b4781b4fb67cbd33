// What the estate screen reads back from the projection: the exemption warnings, the
// value held in each trust, the tax treatment each asset carries to heirs and the
// ten-year drawdown of inherited pre-tax accounts.
import { SectionPanel, useCollapsedSections } from '../../components';
import type { Bucket, YearResult } from '../../core/engine';
import type { Plan } from '../../core/generated/plan';
import { useCore } from '../../state/core';
import type { StateEstateTax } from '../../core/generated/refdata';
import { HEIR_TAX_CHOICES, tenYearDrawdown, trustTaggedValue } from './estate';
import { formatCompactMoney, wholeDollars } from './format';

const pct = (r: number) => `${Math.round(r * 100)}%`;

export function ExemptionWarnings({
  estate,
  exemption,
  topRate,
  joint,
  stateCode,
  stateTax,
  shown,
}: {
  estate: number;
  exemption: number;
  topRate: number;
  joint: boolean;
  stateCode: string;
  stateTax: StateEstateTax | undefined;
  /** An amount of the chosen year as the screen displays it. */
  shown: (n: number) => number;
}) {
  return (
    <>
      {estate > exemption && (
        <div role="alert" className="rounded-lg border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900">
          <strong className="block">Estate exceeds federal exemption</strong>
          The projected estate of {wholeDollars(shown(estate))} is above the {joint ? 'combined ' : ''}exemption of{' '}
          {wholeDollars(shown(exemption))} by {wholeDollars(shown(estate - exemption))}; the excess is taxed at up to{' '}
          {pct(topRate)}. The exemption is indexed annually. Funding an irrevocable trust removes assets from the
          taxable estate.
        </div>
      )}
      {stateTax && estate > stateTax.exemption && (
        <div role="alert" className="rounded-lg border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900">
          <strong className="block">Estate may also exceed {stateCode}'s state estate-tax exemption</strong>
          The projected estate of {wholeDollars(shown(estate))} is above the state exemption of{' '}
          {wholeDollars(shown(stateTax.exemption))} by {wholeDollars(shown(estate - stateTax.exemption))}; the state's
          top rate is {pct(stateTax.topRate)}, separate from, and in addition to, any federal tax.
          {stateTax.notes ? ` ${stateTax.notes}` : ''}
        </div>
      )}
    </>
  );
}

export function HeldInTrusts({ plan, irrevocableValue }: { plan: Plan; irrevocableValue: (id: string) => number }) {
  const core = useCore();
  if (plan.trusts.length === 0) return null;
  const tagged = plan.trusts
    .filter((t) => t.type === 'irrevocable')
    .reduce((s, t) => s + trustTaggedValue(core, plan, t.id), 0);
  return (
    <SectionPanel id="estate-trusts-held" title="Held in trusts" hint="What each trust holds and who it passes to.">
      {tagged > 0 && (
        <p className="m-0 mb-3 rounded bg-amber-50 p-2 text-xs text-amber-900">
          {wholeDollars(tagged)} of assets tagged to irrevocable trusts is treated by the projection as out of the
          household's reach: excluded from the taxable estate, never used for spending, no step-up at death, still
          counted in net worth.
        </p>
      )}
      <div className="flex flex-col gap-3">
        {plan.trusts.map((t) => {
          const irrevocable = t.type === 'irrevocable';
          const value = irrevocable ? irrevocableValue(t.id) : trustTaggedValue(core, plan, t.id);
          return (
            <div key={t.id} className="text-sm" data-testid="trust-held">
              <div className="flex items-baseline justify-between gap-3">
                <span>
                  <strong>{t.name.trim() || 'Unnamed trust'}</strong>{' '}
                  <span className="text-xs text-slate-500">
                    {irrevocable ? 'Irrevocable Trust' : 'Revocable Living Trust'}
                    {t.establishedYear ? ` · established ${t.establishedYear}` : ''}
                  </span>
                </span>
                <span className="tabular-nums">
                  {wholeDollars(value)}
                  {irrevocable ? ' est.' : ''}
                </span>
              </div>
              {t.beneficiaryAllocations.length === 0 ? (
                <p className="m-0 text-xs text-slate-500">No beneficiaries assigned.</p>
              ) : (
                <ul className="m-0 list-none p-0 text-xs text-slate-600">
                  {t.beneficiaryAllocations.map((a, i) => {
                    const h = plan.heirs.find((x) => x.id === a.heirId);
                    return (
                      <li key={i}>
                        {h ? h.name.trim() || 'Unnamed heir' : 'Removed heir'} — {pct(a.percent)} ·{' '}
                        {wholeDollars(value * a.percent)}
                      </li>
                    );
                  })}
                </ul>
              )}
            </div>
          );
        })}
      </div>
    </SectionPanel>
  );
}

const TREATMENT: Partial<Record<Bucket, [string, string]>> = {
  taxable: ['Taxable brokerage', 'Basis steps up at death; the gain history is wiped.'],
  'traditional-ira': [
    'Traditional IRA',
    'Non-spouse heirs drain an inherited IRA within 10 years; every withdrawal is ordinary income.',
  ],
  '401k': ['401(k)', 'The same 10-year drain; withdrawals are ordinary income.'],
  'roth-ira': ['Roth IRA', 'Drained within 10 years; qualified withdrawals are tax-free.'],
  'roth-401k': ['Roth 401(k)', 'Drained within 10 years; tax-free if the account is seasoned.'],
  'annuity-cash-value': ['Annuity (cash value)', 'Depends on the contract; usually ordinary income above the basis.'],
  hsa: ['HSA', 'A spouse rolls it over tax-free; anyone else is taxed on it as ordinary income in the year of death.'],
  '529': ['529 Education Savings', 'Usually outside the taxable estate; control passes to the named successor owner.'],
};

export function AssetBreakdown({ year, shown }: { year: YearResult; shown: (n: number) => number }) {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const rows: Array<{ label: string; value: number; treatment: string }> = (
    Object.entries(year.endingBalances) as Array<[Bucket, number]>
  )
    .filter(([, v]) => v > 0)
    .sort((a, b) => b[1] - a[1])
    .map(([b, v]) => ({ label: TREATMENT[b]?.[0] ?? b, value: v, treatment: TREATMENT[b]?.[1] ?? '—' }));
  if (year.endingHomeValues > 0)
    rows.push({
      label: 'Primary home',
      value: year.endingHomeValues,
      treatment: 'Basis steps up; no gain on the appreciation before death.',
    });
  if (year.endingRentalValues > 0)
    rows.push({
      label: 'Rental properties',
      value: year.endingRentalValues,
      treatment: 'Basis steps up and the depreciation recapture resets.',
    });
  return (
    <SectionPanel
      id="estate-asset-breakdown"
      title="Asset breakdown — tax treatment for heirs"
      collapsed={isCollapsed('estate-asset-breakdown', { defaultCollapsed: true })}
      onToggleCollapse={() => toggleSection('estate-asset-breakdown', { defaultCollapsed: true })}
    >
      <table className="w-full text-sm">
        <tbody>
          {rows.map((r) => (
            <tr key={r.label} className="border-b border-slate-100 align-top">
              <td className="py-1 pr-3 font-semibold">{r.label}</td>
              <td className="py-1 pr-3 text-right tabular-nums">{wholeDollars(shown(r.value))}</td>
              <td className="py-1 text-xs text-slate-600">{r.treatment}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </SectionPanel>
  );
}

export function InheritedDrawdown({
  start,
  year,
  rate,
  onRate,
}: {
  /** The inherited pre-tax balance as the screen displays it. */
  start: number;
  year: number;
  rate: number;
  onRate: (fraction: number) => void;
}) {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  if (start <= 0) return null;
  const rows = tenYearDrawdown(start, rate, year);
  const tax = rows.reduce((s, r) => s + r.tax, 0);
  const chosen = Math.round(rate * 100);
  return (
    <SectionPanel
      id="estate-inherited-drawdown"
      title="Inherited tax-deferred — 10-year drawdown"
      collapsed={isCollapsed('estate-inherited-drawdown', { defaultCollapsed: true })}
      onToggleCollapse={() => toggleSection('estate-inherited-drawdown', { defaultCollapsed: true })}
      action={
        <label className="inline-flex items-center gap-1 text-xs">
          Heir's assumed tax bracket:
          <select
            data-training-id="training-estate-heir-tax-rate"
            className="rounded border border-slate-300 px-1 py-0.5 text-xs"
            value={HEIR_TAX_CHOICES.includes(chosen as (typeof HEIR_TAX_CHOICES)[number]) ? String(chosen) : ''}
            onChange={(e) => e.target.value && onRate(Number(e.target.value) / 100)}
          >
            {!HEIR_TAX_CHOICES.includes(chosen as (typeof HEIR_TAX_CHOICES)[number]) && (
              <option value="">{(rate * 100).toFixed(1)}%</option>
            )}
            {HEIR_TAX_CHOICES.map((c) => (
              <option key={c} value={c}>
                {c}%
              </option>
            ))}
          </select>
        </label>
      }
    >
      <table className="w-full text-sm tabular-nums">
        <thead>
          <tr className="text-left text-xs text-slate-500">
            <th className="font-semibold">Year</th>
            <th className="text-right font-semibold">Withdrawal</th>
            <th className="text-right font-semibold">Tax @{pct(rate)}</th>
            <th className="text-right font-semibold">Net to heir</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((r) => (
            <tr key={r.year}>
              <td>{r.year}</td>
              <td className="text-right">{wholeDollars(r.withdrawal)}</td>
              <td className="text-right">{wholeDollars(r.tax)}</td>
              <td className="text-right">{wholeDollars(r.net)}</td>
            </tr>
          ))}
          <tr className="border-t border-slate-200 font-semibold">
            <td>10-year total</td>
            <td className="text-right">{formatCompactMoney(start)}</td>
            <td className="text-right">{formatCompactMoney(tax)}</td>
            <td className="text-right">{formatCompactMoney(start - tax)}</td>
          </tr>
        </tbody>
      </table>
      <p className="m-0 mt-2 text-xs text-slate-500">
        An even split over ten years at one flat bracket is illustrative: heirs can time withdrawals to their own
        income. A spouse can roll the account into their own IRA instead.
      </p>
    </SectionPanel>
  );
}
