// The strategy hub's page: where the working plan stands, the six kinds of decision
// that shape it, how a decision becomes advice, and every strategy tool folded below.
import type { ReactNode } from 'react';
import { Link } from 'react-router';
import type { Feature } from '../../app/featureCatalog';
import { CommonScreenHeader } from '../../components';
import type { Plan } from '../../core/plan';
import type { SimulationResult } from '../../core/generated/projection';
import { StrategyCards } from './StrategyCards';

/** The strip's working-plan figure: the last projected year, else the retirement start year. */
export function workingPlanText(plan: Pick<Plan, 'retirement'>, result: SimulationResult | null): string {
  if (!result) return 'Projection needs attention';
  const last = result.yearResults.at(-1)?.year;
  return `Projection through ${last ?? plan.retirement.startYear}`;
}

const STEPS: ReadonlyArray<[title: string, link?: [label: string, to: string]]> = [
  ['Understand the baseline', ['Open ZazEraz', '/zazeraz']],
  ['Compare the choices'],
  ['Build the client question', ['Open Scenario Builder', '/but-what-if']],
  ['Use it in the meeting', ['Open Meeting', '/agency/meeting']],
];

export function StrategyWorkroomIndex({
  features,
  plan,
  result,
  findingCount,
  toolCount,
  children,
}: {
  features: readonly Feature[];
  plan: Plan;
  result: SimulationResult | null;
  findingCount: number;
  /** The number of strategy tools listed in the folded section (`children`). */
  toolCount: number;
  children: ReactNode;
}) {
  return (
    <div className="space-y-5" data-testid="strategy-index">
      <CommonScreenHeader
        eyebrow="Plan / Strategy workrooms"
        heading="Make the decisions that shape the plan"
        summary="Begin with the client question, compare the real alternatives, then carry the chosen approach into a reusable scenario."
        actions={
          <Link to="/but-what-if" className="take2-secondary-command">
            Build a scenario
          </Link>
        }
        metrics={[
          { label: 'Working plan', value: workingPlanText(plan, result) },
          { label: 'Saved questions', value: plan.whatIfs.length },
          { label: 'Items needing attention', value: findingCount },
        ]}
      />
      <section aria-label="Choose the decision" className="space-y-3">
        <div className="flex flex-wrap items-end justify-between gap-2">
          <div>
            <p className="m-0 text-[11px] font-bold tracking-[0.08em] text-emerald-700 uppercase">
              Choose the decision
            </p>
            <h2 className="m-0 text-base font-semibold text-slate-800">What could materially change the plan?</h2>
          </div>
          <Link to="/agency/plan" className="text-sm font-semibold text-blue-600 hover:underline">
            Return to plan overview
          </Link>
        </div>
        <StrategyCards features={features} plan={plan} result={result} />
      </section>
      <section aria-label="From idea to advice" className="space-y-3">
        <div>
          <p className="m-0 text-[11px] font-bold tracking-[0.08em] text-emerald-700 uppercase">From idea to advice</p>
          <h2 className="m-0 text-base font-semibold text-slate-800">Keep the decision connected to its evidence</h2>
        </div>
        <ol className="m-0 grid list-none gap-2 p-0 sm:grid-cols-2 xl:grid-cols-4">
          {STEPS.map(([title, link], i) => (
            <li key={title} className="rounded-lg border border-slate-200 bg-white p-3">
              <span className="block text-xs font-bold text-emerald-700">{i + 1}</span>
              <span className="block text-sm font-semibold text-slate-900">{title}</span>
              {link && (
                <Link to={link[1]} className="text-xs font-semibold text-blue-600 hover:underline">
                  {link[0]}
                </Link>
              )}
            </li>
          ))}
        </ol>
      </section>
      <details className="rounded-lg border border-slate-200 bg-white p-3">
        <summary className="cursor-pointer">
          <span className="text-[11px] font-bold tracking-[0.08em] text-emerald-700 uppercase">
            Specialist workrooms
          </span>{' '}
          <span className="text-sm font-semibold text-slate-800">All available strategy tools ({toolCount})</span>
        </summary>
        <div className="mt-3">{children}</div>
      </details>
    </div>
  );
}
