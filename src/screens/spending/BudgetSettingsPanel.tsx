// "How the budget behaves": the retirement spending shape, the biggest optional
// expenses and the inflation mode — settings about the whole budget.
import { useState } from 'react';
import { LearnMore, NumericInput, SectionPanel, useCollapsedSections } from '../../components';
import type { SpendingPhasePoint } from '../../core/generated/plan';
import { usePlanStore } from '../../state/PlanProvider';
import { compactDollars, sectionShown } from './budgetModel';
import type { BudgetOverview } from './spendingCore';

export const DEFAULT_SPENDING_SHAPE: readonly SpendingPhasePoint[] = [
  { yearsIntoRetirement: 0, multiplier: 1.15 },
  { yearsIntoRetirement: 10, multiplier: 1.0 },
  { yearsIntoRetirement: 20, multiplier: 0.85 },
];

const PANEL_ID = 'budget-household-settings';
const INPUT = 'w-16 rounded border border-slate-300 bg-white px-1 py-0.5 text-xs';

export function BudgetSettingsPanel({
  prefs,
  overview,
  onSaved,
}: {
  prefs: Record<string, boolean>;
  overview: BudgetOverview | null;
  onSaved: () => void;
}) {
  const { plan, updatePlan } = usePlanStore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const [rankingOpen, setRankingOpen] = useState(false);
  const curve = plan.retirement.spendingPhaseCurve ?? null;
  const enabled = curve?.enabled ?? false;
  const points = curve?.points ?? [];
  const setRetirement = (patch: Partial<typeof plan.retirement>) => {
    updatePlan((p) => ({ ...p, retirement: { ...p.retirement, ...patch } }));
    onSaved();
  };
  const setPoints = (next: SpendingPhasePoint[]) =>
    setRetirement({ spendingPhaseCurve: { enabled: true, points: next } });
  const ranked = (overview?.optionalRanked ?? []).slice(0, 10);
  const byId = new Map(plan.budget.map((l) => [l.id, l]));

  return (
    <SectionPanel
      id={PANEL_ID}
      title="How the budget behaves"
      hint="Retirement spending shape, biggest optional expenses, and inflation mode — settings about the whole budget rather than any one line."
      collapsed={isCollapsed(PANEL_ID, { defaultCollapsed: true })}
      onToggleCollapse={() => toggleSection(PANEL_ID, { defaultCollapsed: true })}
    >
      <div className="space-y-5 text-sm">
        {sectionShown(prefs, 'spending-shape') && (
          <div>
            <div className="flex items-center gap-1">
              <h3 className="m-0 text-sm font-semibold text-slate-800">Retirement Spending Shape</h3>
              <LearnMore title="Retirement Spending Shape">
                <p>
                  Many retirees spend more in the active early years (go-go), less as travel slows (slow-go), and less
                  again late in life (no-go).
                </p>
                <p>The shape scales only the lines tagged Discretionary; Essentials stay as entered.</p>
                <p>
                  Each point is a percentage of the normal amount at so many years into retirement. Between points the
                  percentage moves in a straight line; before the first and after the last it is held flat.
                </p>
              </LearnMore>
            </div>
            <p className="m-0 text-xs text-slate-500">
              {enabled
                ? `${points.length} custom point${points.length > 1 ? 's' : ''} shaping Discretionary-tagged spending across retirement.`
                : "Discretionary-tagged lines stay flat across retirement (today's amount, escalated normally) unless you enable a shape."}
            </p>
            <label className="mt-2 flex items-center gap-2 text-sm">
              <input
                type="checkbox"
                checked={enabled}
                onChange={(e) =>
                  setRetirement({
                    spendingPhaseCurve: e.target.checked
                      ? { enabled: true, points: [...DEFAULT_SPENDING_SHAPE] }
                      : { enabled: false, points: [] },
                  })
                }
              />
              Go-go / slow-go / no-go
            </label>
            {enabled && (
              <div className="mt-2 space-y-1">
                {points.map((pt, i) => (
                  <div key={i} className="flex items-center gap-2 text-xs text-slate-600">
                    <span>Years into retirement</span>
                    <NumericInput
                      aria-label="Years into retirement"
                      className={INPUT}
                      value={pt.yearsIntoRetirement}
                      min={0}
                      max={60}
                      step={1}
                      decimals={0}
                      onChange={(v) =>
                        setPoints(points.map((q, j) => (j === i ? { ...q, yearsIntoRetirement: v ?? 0 } : q)))
                      }
                    />
                    <span>% of normal</span>
                    <NumericInput
                      aria-label="% of normal"
                      className={INPUT}
                      value={Math.round(pt.multiplier * 100)}
                      min={0}
                      max={300}
                      step={1}
                      decimals={0}
                      onChange={(v) =>
                        setPoints(points.map((q, j) => (j === i ? { ...q, multiplier: (v ?? 0) / 100 } : q)))
                      }
                    />
                    {points.length > 1 && (
                      <button
                        type="button"
                        aria-label="Remove point"
                        className="rounded px-1 text-slate-400 hover:text-red-600"
                        onClick={() => setPoints(points.filter((_, j) => j !== i))}
                      >
                        ✕
                      </button>
                    )}
                  </div>
                ))}
                <div className="flex gap-3 text-xs">
                  <button
                    type="button"
                    className="text-emerald-700 underline"
                    onClick={() =>
                      setPoints([
                        ...points,
                        {
                          yearsIntoRetirement:
                            points.length > 0 ? Math.max(...points.map((q) => q.yearsIntoRetirement)) + 5 : 5,
                          multiplier: 1,
                        },
                      ])
                    }
                  >
                    + Add point
                  </button>
                  <button
                    type="button"
                    className="text-emerald-700 underline"
                    onClick={() => setPoints([...DEFAULT_SPENDING_SHAPE])}
                  >
                    Reset to default (115% → 85% over 20 years)
                  </button>
                </div>
              </div>
            )}
          </div>
        )}
        {sectionShown(prefs, 'optional-ranking') && ranked.length > 0 && (
          <div>
            <div className="flex items-center gap-1">
              <label className="flex items-center gap-2 font-semibold text-slate-800">
                <input
                  type="checkbox"
                  data-training-id="training-budget-optional-ranking-toggle"
                  checked={rankingOpen}
                  onChange={(e) => setRankingOpen(e.target.checked)}
                />
                Biggest optional expenses
              </label>
              <LearnMore title="Biggest discretionary expenses">
                <p>
                  The lines tagged Discretionary with the largest yearly amounts: the first places to look if spending
                  ever has to come down.
                </p>
              </LearnMore>
            </div>
            <p className="m-0 text-xs text-slate-500">
              Quick candidates if you ever need to trim spending — largest Discretionary-tagged lines first.
            </p>
            {rankingOpen && (
              <ol className="mt-2 space-y-0.5 text-xs text-slate-700">
                {ranked.map((r) => {
                  const l = byId.get(r.id);
                  return (
                    <li key={r.id} className="flex justify-between gap-2">
                      <span>
                        {l?.category} — {l?.description || '(untitled)'}
                      </span>
                      <span className="font-mono">{compactDollars(r.annual)}/yr</span>
                    </li>
                  );
                })}
              </ol>
            )}
          </div>
        )}
        {sectionShown(prefs, 'inflation-mode') && (
          <div>
            <div className="flex items-center gap-1">
              <h3 className="m-0 text-sm font-semibold text-slate-800">Inflation Mode</h3>
              <LearnMore title="Inflation Mode">
                <p>
                  All lines: every budget line rises with the plan&apos;s inflation, whatever its own CPI/Flat setting.
                </p>
                <p>Per line: only the lines set to CPI rise; lines set to Flat stay at today&apos;s amount.</p>
              </LearnMore>
            </div>
            <p className="m-0 text-xs text-slate-500">
              {plan.retirement.budgetInflationMode === 'uniform'
                ? 'All lines escalate at the plan inflation rate (matches the original workbook)'
                : 'Each line escalates only if the CPI toggle (blue) is on'}
            </p>
            <div className="mt-1 flex gap-4 text-sm">
              {(
                [
                  ['uniform', 'All lines'],
                  ['perLine', 'Per line'],
                ] as const
              ).map(([value, label]) => (
                <label key={value} className="flex items-center gap-1">
                  <input
                    type="radio"
                    name="budget-inflation-mode"
                    checked={plan.retirement.budgetInflationMode === value}
                    onChange={() => setRetirement({ budgetInflationMode: value })}
                  />
                  {label}
                </label>
              ))}
            </div>
          </div>
        )}
      </div>
    </SectionPanel>
  );
}
