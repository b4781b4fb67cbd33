// The charitable giving screen: how to fund the same yearly gift — cash, cash claimed
// as an itemized deduction, or a qualified charitable distribution — compared by
// projecting the whole plan once per way. Nothing here is written to the plan.
import { useState } from 'react';
import { Link } from 'react-router';
import { CommonScreenHeader, EntryViewControls, SectionPanel, SegmentedToggle } from '../../components';
import type { Plan } from '../../core/generated/plan';
import { currentRefDataFingerprint } from '../../core/refdata';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { compareFunding, initialGift, type FundingComparison, type ProjectedTaxCost } from './charitable';
import { Field, NumberField } from './fields';
import { wholeDollars } from './format';

type Area = 'setup' | 'comparison' | 'roth' | 'limits';

export default function CharitableScreen() {
  const core = useCore();
  const { plan, refData } = usePlanStore();
  const [gift, setGift] = useState(() => initialGift(plan));
  const [result, setResult] = useState<FundingComparison | null>(null);
  const [area, setArea] = useState<Area>('setup');

  const run = () => {
    const fingerprint = currentRefDataFingerprint();
    const project = (p: Plan) =>
      core.call<ProjectedTaxCost>('projectedTaxCost', {
        plan: p,
        currentYear,
        ...(fingerprint ? { refData: fingerprint } : {}),
      });
    const ageIn = (dateOfBirth: string, year: number) => core.call<number>('ageInYear', { dateOfBirth, year });
    setResult(compareFunding(core, plan, refData, gift, currentYear, project, ageIn));
    setArea('comparison');
  };

  return (
    <div className="take2-workspace-screen" data-route="/charitable">
      <CommonScreenHeader
        eyebrow="Plan / Charitable strategy"
        heading={<span data-training-id="training-charitable-heading">Charitable giving</span>}
        question="How should the household fund the same annual gift, without letting tax treatment decide how much it gives?"
        summary="Hold the amount delivered to charity constant and compare cash, appreciated assets, and qualified charitable distributions through the household's full tax, Medicare, and subsidy projection."
        actions={
          <>
            <Link
              className="text-xs font-semibold text-emerald-800"
              to="/roth-conversion"
              data-training-id="training-charitable-to-roth"
            >
              Coordinate Roth timing
            </Link>
            <Link className="text-xs font-semibold text-emerald-800" to="/taxes?tab=deductions">
              Edit deductions
            </Link>
            <EntryViewControls
              sectionsLabel="Charitable giving view"
              sectionsControl={
                <SegmentedToggle
                  aria-label="Charitable giving view"
                  value={area}
                  options={[
                    { value: 'setup', label: 'Gift setup' },
                    { value: 'comparison', label: 'Funding comparison' },
                    { value: 'roth', label: 'Roth coordination' },
                    { value: 'limits', label: 'Model limits' },
                  ]}
                  onChange={setArea}
                />
              }
            />
          </>
        }
        metrics={[
          { label: 'Annual gift', value: wholeDollars(gift), detail: "today's dollars" },
          {
            label: 'Delivered over the plan',
            value: result && result.results.length ? wholeDollars(result.annualGift * result.years) : '—',
            detail: result ? `${result.years} years, identical in every row` : 'compare to see',
          },
        ]}
      />
      <div className="mt-3 flex flex-col gap-3">
        {area === 'setup' && (
          <SectionPanel
            title="What you give"
            hint="A typical year's giving, in today's dollars."
            data-training-id="training-charitable-amount"
          >
            <div className="flex items-end gap-3">
              <Field label="Annual giving" className="w-56">
                <NumberField value={gift} min={0} step={500} decimals={0} blank={0} onCommit={(v) => setGift(v ?? 0)} />
              </Field>
              <button
                type="button"
                data-training-id="training-charitable-run"
                className="rounded-md bg-emerald-700 px-4 py-1.5 text-sm font-semibold text-white hover:bg-emerald-800"
                onClick={run}
              >
                Compare ways to fund it
              </button>
            </div>
            <p className="m-0 mt-3 text-xs text-slate-500">
              Every row gives the same money over the same years, so the comparison cannot favour giving less: it only
              shows which way of paying costs the household the least tax.
            </p>
          </SectionPanel>
        )}
        {area === 'comparison' && (
          <SectionPanel
            title="What each way of funding it costs"
            hint="Each option re-runs your whole projection. The gift is identical in all of them."
            data-training-id="training-charitable-compare"
          >
            {!result ? (
              <div className="text-sm text-slate-600">
                <p className="m-0">
                  Set the annual gift first, then compare the available funding methods against writing a check.
                </p>
                <button
                  type="button"
                  className="mt-2 rounded-md border border-slate-300 px-3 py-1 text-xs font-semibold"
                  onClick={() => setArea('setup')}
                >
                  Set annual gift
                </button>
              </div>
            ) : (
              <ComparisonTable result={result} />
            )}
          </SectionPanel>
        )}
        {area === 'roth' && (
          <SectionPanel title="Roth coordination" data-training-id="training-charitable-roth-note">
            <div className="flex flex-col gap-2 text-sm text-slate-700">
              <p className="m-0">
                A QCD lowers the same income figure a Roth conversion raises. In a year with both, the QCD reduces the
                required-distribution income first, which can open room for a larger conversion within the same bracket.
              </p>
              <p className="m-0">
                Set the giving here first, then check the conversion headroom on the{' '}
                <Link to="/roth-conversion" className="font-semibold text-emerald-800">
                  Roth Conversion
                </Link>{' '}
                screen.
              </p>
            </div>
          </SectionPanel>
        )}
        {area === 'limits' && (
          <SectionPanel title="Model limits" data-training-id="training-charitable-limits">
            <ul className="m-0 flex list-disc flex-col gap-1 pl-5 text-sm text-slate-700">
              <li>
                Donating appreciated shares is not modelled: the plan keeps no per-lot basis and no separate limit for
                gifts of property.
              </li>
              <li>
                Bunching several years of giving into one is not compared: the plan holds one constant annual figure.
              </li>
              <li>A charitable bequest is a goal for the estate, not a tax event in the projection.</li>
            </ul>
          </SectionPanel>
        )}
      </div>
    </div>
  );
}

function ComparisonTable({ result }: { result: FundingComparison }) {
  if (result.unavailableReason) return <p className="m-0 text-sm text-slate-600">{result.unavailableReason}</p>;
  return (
    <>
      <table className="w-full text-sm" data-testid="charitable-rows">
        <thead>
          <tr className="border-b border-slate-200 text-left text-xs text-slate-500">
            <th className="py-1 font-semibold">How you fund it</th>
            <th className="py-1 text-right font-semibold">Plan-wide cost vs. cash</th>
            <th className="py-1 text-right font-semibold">Total delivered over plan</th>
          </tr>
        </thead>
        <tbody>
          {result.results.map((r) => {
            const plain = r.kind === 'cashStandardDeduction' || r.unavailable;
            return (
              <tr key={r.kind} className="border-b border-slate-100 align-top">
                <td className="py-2 pr-3">
                  <div className="font-semibold">{r.label}</div>
                  <div className="text-xs text-slate-500">{r.rationale}</div>
                  {r.unavailable && (
                    <div className="mt-1 text-xs text-amber-800">Not available for this plan — {r.unavailable}</div>
                  )}
                  {r.itemizedVsStandard &&
                    r.itemizedVsStandard.itemizedTotal < r.itemizedVsStandard.standardDeduction && (
                      <div className="mt-1 text-xs text-amber-800">
                        Claiming the gift changes nothing here: the standard deduction of{' '}
                        {wholeDollars(r.itemizedVsStandard.standardDeduction)} exceeds the itemized total of{' '}
                        {wholeDollars(r.itemizedVsStandard.itemizedTotal)}.
                      </div>
                    )}
                  {r.kind === 'qcd' &&
                    !r.unavailable &&
                    r.qcdAmountApplied !== undefined &&
                    r.qcdAmountApplied < result.annualGift &&
                    result.qcdCapPerPerson !== null && (
                      <div className="mt-1 text-xs text-amber-800">
                        The law caps a QCD at {wholeDollars(result.qcdCapPerPerson)} a person, so only{' '}
                        {wholeDollars(r.qcdAmountApplied)} can go this way; the rest comes out of spending.
                      </div>
                    )}
                </td>
                <td className="py-2 pr-3 text-right tabular-nums">
                  {plain ? (
                    '—'
                  ) : r.costVsBaseline < 0 ? (
                    <span className="text-emerald-700">−{wholeDollars(-r.costVsBaseline)}</span>
                  ) : (
                    `+${wholeDollars(r.costVsBaseline)}`
                  )}
                </td>
                <td className="py-2 text-right tabular-nums">{wholeDollars(r.deliveredToCharity)}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
      <p className="m-0 mt-2 text-xs text-slate-500">
        Every row delivers the same plan-wide total. That column confirms the comparison is about funding and tax
        treatment, not giving less.
      </p>
    </>
  );
}
