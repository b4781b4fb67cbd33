// Small pieces the timing workrooms share: a headline figure, a calendar-year field and
// a scan's progress.
import type { ReactNode } from 'react';
import { NumericInput } from '../../components';
import type { StrategyConfidence } from '../../core/timing';
import { compactBalance } from './claimCheck';

export function Figure({ label, value, line }: { label: string; value: ReactNode; line?: ReactNode }) {
  return (
    <div className="rounded-lg border border-slate-200 p-3" data-figure={label}>
      <div className="text-xs text-slate-500">{label}</div>
      <div className="mt-1 text-lg font-semibold tabular-nums">{value}</div>
      {line && <div className="mt-1 text-xs text-slate-600">{line}</div>}
    </div>
  );
}

/** A whole calendar year, labelled; a cleared field reports null for the caller to fill. */
export function YearField({
  label,
  value,
  onChange,
}: {
  label: string;
  value: number;
  onChange: (v: number | null) => void;
}) {
  return (
    <label className="flex flex-col gap-1 text-xs text-slate-600">
      {label}
      <NumericInput
        aria-label={label}
        className="w-24 rounded-md border border-slate-300 px-2 py-1 text-sm text-slate-900"
        value={value}
        onChange={onChange}
        decimals={0}
        grouping={false}
      />
    </label>
  );
}

/** A running scan's bar and count of projected scenarios. */
export function ScanProgress({ done, total, testId }: { done: number; total: number; testId?: string }) {
  return (
    <div className="mt-2" data-testid={testId}>
      <progress className="w-full" max={total} value={done} />
      <div className="text-xs text-slate-500">
        {done} / {total} scenarios
      </div>
    </div>
  );
}

/** A table cell of compact money, right-aligned: $1.23M, $412K, $950. */
export function CompactCell({ value }: { value: number }) {
  return <td className="py-1 pr-3 text-right tabular-nums">{compactBalance(value)}</td>;
}

/** One figure of a paired stress check, read from either side's summary. */
export type PairedStressRow = [string, (s: StrategyConfidence['current']) => string];

/** The paired stress check's table: the plan as it stands against the recommendation, path for path. */
export function PairedStressTable({
  c,
  rows,
  currentLabel,
}: {
  c: StrategyConfidence;
  rows: PairedStressRow[];
  currentLabel: string;
}) {
  return (
    <table className="w-full text-sm">
      <thead className="text-left text-xs text-slate-600">
        <tr>
          <th className="py-1">Across {c.nPaths} market histories</th>
          <th className="py-1 text-right">{currentLabel}</th>
          <th className="py-1 text-right">Recommended</th>
        </tr>
      </thead>
      <tbody>
        {rows.map(([label, value]) => (
          <tr key={label} className="border-t border-slate-100">
            <td className="py-1">{label}</td>
            <td className="py-1 text-right">{value(c.current)}</td>
            <td className="py-1 text-right">{value(c.candidate)}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
