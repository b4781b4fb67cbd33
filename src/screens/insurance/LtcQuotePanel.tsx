// "A real quote, if you have one": the figures on the front of a carrier's illustration,
// kept with the plan as `ltcQuote`. The funding comparison runs it as one more column;
// the projection itself does not charge its premium.
import { useState } from 'react';
import {
  DeleteButton,
  LearnMore,
  NumericInput,
  PercentInput,
  SectionPanel,
  useCollapsedSections,
} from '../../components';
import type { LtcQuote } from '../../core/generated/plan';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { Field, INPUT_CLASS } from './fields';
import { todayIsoDate } from '../../app/dates';

const nonNegativeOrNull = (v: number | null) => (v === null ? null : Math.max(0, v));

export function LtcQuotePanel() {
  const core = useCore();
  const { plan, updatePlan } = usePlanStore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const quote = plan.ltcQuote;
  const blank = () => core.call<LtcQuote>('blankLtcQuote', { today: todayIsoDate() });
  // One plan edit per change, merged into the stored quote (or a new one).
  const edit = (patch: Partial<LtcQuote>) =>
    updatePlan((p) => ({ ...p, ltcQuote: { ...(p.ltcQuote ?? blank()), ...patch } }));
  // Closed by default while there is no quote, open when there is one: judged when the
  // panel opens, so entering a quote does not flip the panel shut under the adviser.
  const [collapseOptions] = useState(() => ({ defaultCollapsed: quote === null }));
  return (
    <div data-training-id="training-ltc-quote" data-testid="ltc-quote-panel">
      <SectionPanel
        title="A real quote, if you have one"
        help={
          <LearnMore title="Why a real quote beats the illustrative pricing">
            <p>
              The comparison’s premiums come from a published price index that is thin where it matters: traditional
              pricing stops at 65, and linked-benefit pricing exists at one published point, so the hybrid option is
              often left out. A quote the household was actually given is not an estimate.
            </p>
            <p>
              No figure here is checked with a carrier. Reimbursement against indemnity is recorded and printed but not
              modelled.
            </p>
          </LearnMore>
        }
        collapsed={isCollapsed('ltc-quote', collapseOptions)}
        onToggleCollapse={() => toggleSection('ltc-quote', collapseOptions)}
      >
        {!quote ? (
          <div className="flex flex-wrap items-center gap-3 text-sm">
            <button
              type="button"
              className="rounded bg-blue-600 px-3 py-1 text-white"
              onClick={() => updatePlan((p) => ({ ...p, ltcQuote: blank() }))}
            >
              Enter a quote
            </button>
            <span className="text-slate-600">
              Carrier, benefit, premium and waiting period — the figures on the front of an illustration. The comparison
              below then runs it against this plan as one more option.
            </span>
          </div>
        ) : (
          <div className="space-y-3">
            <div className="grid grid-cols-2 gap-3 md:grid-cols-3">
              <Field label="Carrier">
                <input
                  className={INPUT_CLASS}
                  value={quote.carrier}
                  onChange={(e) => edit({ carrier: e.target.value })}
                />
              </Field>
              <Field label="Product">
                <input
                  className={INPUT_CLASS}
                  value={quote.product}
                  onChange={(e) => edit({ product: e.target.value })}
                />
              </Field>
              <Field label="Kind of contract">
                <select
                  className={INPUT_CLASS}
                  value={quote.kind}
                  onChange={(e) => {
                    const kind = e.target.value as LtcQuote['kind'];
                    edit({
                      kind,
                      ...(kind === 'traditional' ? { deathBenefit: null } : {}),
                      ...(kind !== 'annuity' ? { lumpSumFromPortfolio: null } : {}),
                    });
                  }}
                >
                  <option value="traditional">Traditional long-term care</option>
                  <option value="hybrid">Hybrid / linked benefit</option>
                  <option value="annuity">Long-term care annuity</option>
                </select>
              </Field>
              <Field label="Monthly benefit ($)">
                <NumericInput
                  className={INPUT_CLASS}
                  aria-label="Monthly benefit ($)"
                  value={quote.monthlyBenefit}
                  decimals={2}
                  grouping
                  onChange={(v) => edit({ monthlyBenefit: Math.max(0, v ?? 0) })}
                />
              </Field>
              <Field label="Total benefit pool ($) — blank for unlimited">
                <NumericInput
                  className={INPUT_CLASS}
                  aria-label="Total benefit pool ($)"
                  placeholder="Unlimited"
                  value={quote.benefitPool}
                  grouping
                  onChange={(v) => edit({ benefitPool: nonNegativeOrNull(v) })}
                />
              </Field>
              <Field label="Inflation rider (%) — blank for level">
                <PercentInput
                  className={INPUT_CLASS}
                  aria-label="Inflation rider (%)"
                  placeholder="Level"
                  decimals={1}
                  value={quote.benefitInflationRider}
                  onChange={(v) => edit({ benefitInflationRider: v === null ? null : Math.min(0.1, Math.max(0, v)) })}
                />
              </Field>
              <Field label="Waiting period (days)">
                <NumericInput
                  className={INPUT_CLASS}
                  aria-label="Waiting period (days)"
                  value={quote.eliminationPeriodDays}
                  decimals={0}
                  onChange={(v) =>
                    edit({ eliminationPeriodDays: v === null ? 0 : Math.min(730, Math.max(0, Math.round(v))) })
                  }
                />
              </Field>
              <Field label="Premium ($)">
                <div className="flex gap-1">
                  <NumericInput
                    className={INPUT_CLASS}
                    aria-label="Premium ($)"
                    value={quote.premiumAmount}
                    decimals={2}
                    grouping
                    onChange={(v) => edit({ premiumAmount: Math.max(0, v ?? 0) })}
                  />
                  <select
                    className="rounded border border-slate-300 px-1 text-sm"
                    aria-label="Premium frequency"
                    value={quote.premiumFrequency}
                    onChange={(e) => edit({ premiumFrequency: e.target.value as LtcQuote['premiumFrequency'] })}
                  >
                    <option value="annual">a year</option>
                    <option value="semiAnnual">twice a year</option>
                    <option value="quarterly">quarterly</option>
                    <option value="monthly">a month</option>
                  </select>
                </div>
              </Field>
              <Field label="Paid for how long?">
                <select
                  className={INPUT_CLASS}
                  value={quote.premiumYears ?? ''}
                  onChange={(e) => edit({ premiumYears: e.target.value === '' ? null : Number(e.target.value) })}
                >
                  <option value="">For life</option>
                  <option value="1">Single pay</option>
                  <option value="5">5-pay</option>
                  <option value="10">10-pay</option>
                  <option value="20">20-pay</option>
                </select>
              </Field>
              {quote.kind === 'annuity' && (
                <Field
                  label="Lump sum moved from your portfolio ($)"
                  note="Paid from your taxable investments and cash, pro rata, with the gain on shares sold taxed that year: the tax-free care benefit of an LTC annuity needs after-tax money, so retirement accounts are left as they are. When those accounts fall short the comparison says by how much. The interest the contract itself credits is not modeled, which understates this option."
                >
                  <NumericInput
                    className={INPUT_CLASS}
                    aria-label="Lump sum moved from your portfolio ($)"
                    placeholder="None"
                    value={quote.lumpSumFromPortfolio}
                    grouping
                    onChange={(v) => edit({ lumpSumFromPortfolio: nonNegativeOrNull(v) })}
                  />
                </Field>
              )}
              {quote.kind !== 'traditional' && (
                <Field label="Death benefit if never claimed ($)">
                  <NumericInput
                    className={INPUT_CLASS}
                    aria-label="Death benefit if never claimed ($)"
                    placeholder="None"
                    value={quote.deathBenefit}
                    grouping
                    onChange={(v) => edit({ deathBenefit: nonNegativeOrNull(v) })}
                  />
                </Field>
              )}
              <Field
                label="How benefits are paid"
                note="Recorded and printed, not modeled — the projection offsets the care cost by the benefit either way."
              >
                <select
                  className={INPUT_CLASS}
                  value={quote.payoutBasis}
                  onChange={(e) => edit({ payoutBasis: e.target.value as LtcQuote['payoutBasis'] })}
                >
                  <option value="reimbursement">Reimbursement — pays qualified expenses</option>
                  <option value="indemnity">Indemnity — pays cash</option>
                </select>
              </Field>
              <Field label="Illustrated on">
                <input
                  type="date"
                  className={INPUT_CLASS}
                  value={quote.quotedOn ?? ''}
                  onChange={(e) => edit({ quotedOn: e.target.value === '' ? null : e.target.value })}
                />
              </Field>
            </div>
            {quote.kind !== 'traditional' && (
              <label className="flex items-start gap-2 text-sm">
                <input
                  type="checkbox"
                  className="mt-1"
                  checked={quote.deathBenefitReducedByCare}
                  onChange={(e) => edit({ deathBenefitReducedByCare: e.target.checked })}
                />
                <span>
                  Claiming for care reduces the death benefit
                  <span className="block text-xs text-slate-500">
                    True on most linked-benefit contracts, where the care benefit is an advance on the death benefit.
                    Untick it only if the illustration shows two independent pools.
                  </span>
                </span>
              </label>
            )}
            <Field label="Notes — riders, underwriting class, anything excluded">
              <textarea
                rows={2}
                className={INPUT_CLASS}
                value={quote.notes}
                onChange={(e) => edit({ notes: e.target.value })}
              />
            </Field>
            <div className="flex items-start justify-between gap-3 text-xs text-slate-600">
              <p className="m-0">
                This is what you typed off an illustration. The app does not check it with the carrier, and entering it
                does not mean the policy is in force — if you buy it, add it on the Assets screen so the projection
                itself carries the premium.
              </p>
              <DeleteButton
                title="Remove this quote"
                label="quote"
                onDelete={() => updatePlan((p) => ({ ...p, ltcQuote: null }))}
              />
            </div>
          </div>
        )}
      </SectionPanel>
    </div>
  );
}
