// The Income screen's amber warning when a Social Security claim before full retirement
// age overlaps earned income: who, at what ages, from which work, and the annual limit
// above which SSA holds back $1 of benefit for every $2 earned (SSA Pub. 05-10069).
import { HoverTip, NumericInput } from '../../components';
import type { EarningsTestConflict } from '../../core/health';
import { useCore } from '../../state/core';
import { INPUT_CLASS } from './CatalogPicker';
import { wholeDollars } from './format';
import { formatClaimAge } from './householdCore';
import { earningsTestLine } from './income';

const SSA_WHILE_WORKING_URL = 'https://www.ssa.gov/benefits/retirement/planner/whileworking.html';

export function EarningsTestWarning({
  conflicts,
  annualLimit,
  onLimitChange,
}: {
  conflicts: readonly EarningsTestConflict[];
  annualLimit: number;
  onLimitChange: (limit: number) => void;
}) {
  const core = useCore();
  return (
    <section
      aria-label="SSA earnings test"
      className="rounded-md border border-amber-300 bg-amber-50 px-3 py-2 text-sm text-amber-900"
    >
      <div className="font-semibold">SSA earnings test is reducing Social Security benefits in this plan</div>
      <ul className="m-0 mt-1 list-disc pl-5">
        {conflicts.map((c, i) => (
          <li key={i}>{earningsTestLine(c, (age) => formatClaimAge(core, age))}</li>
        ))}
      </ul>
      <p className="m-0 mt-1">
        <HoverTip text="Until full retirement age SSA holds back benefit months to cover $1 for every $2 of earnings above the limit. The months held back are not lost: from full retirement age the benefit is raised to credit them back.">
          <span className="cursor-help underline decoration-dotted">
            $1 withheld per $2 earned above {wholeDollars(annualLimit)}
          </span>
        </HoverTip>
      </p>
      <div className="mt-1 flex flex-wrap items-start gap-4">
        <details>
          <summary className="cursor-pointer">Adjust the annual limit</summary>
          <label className="mt-1 flex items-center gap-2 whitespace-nowrap">
            Annual earnings limit ($):
            <NumericInput
              className={`${INPUT_CLASS} max-w-40`}
              min={0}
              step={100}
              decimals={2}
              nullable={false}
              value={annualLimit}
              onChange={(v) => {
                if (v !== null && v !== annualLimit) onLimitChange(v);
              }}
            />
          </label>
        </details>
        <a href={SSA_WHILE_WORKING_URL} target="_blank" rel="noopener noreferrer" className="text-amber-900 underline">
          SSA reference →
        </a>
      </div>
    </section>
  );
}
