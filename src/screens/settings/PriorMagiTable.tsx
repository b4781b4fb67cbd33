// The modified AGI of the returns filed before retirement, which set the Medicare
// surcharge of the first two retirement years. The core decides the default year,
// whether a year may be added and why not (priorMagiTableView, editPriorMagi).
import { useMemo, useState } from 'react';
import { NumericInput } from '../../components';
import type { PriorYearMagi } from '../../core/generated/plan';
import { editPriorMagi, priorMagiTableView } from '../../core/planSettings';
import { useCore } from '../../state/core';

export function PriorMagiTable({
  rows,
  startYear,
  onChange,
}: {
  rows: PriorYearMagi[];
  startYear: number;
  onChange: (rows: PriorYearMagi[]) => void;
}) {
  const core = useCore();
  const [chosenYear, setChosenYear] = useState<number | null>(null);
  const [amount, setAmount] = useState<number | null>(null);
  const fallback = useMemo(() => priorMagiTableView(core, rows, startYear), [core, rows, startYear]);
  const year = chosenYear ?? fallback.defaultYear;
  const check = useMemo(
    () => priorMagiTableView(core, rows, startYear, year, amount),
    [core, rows, startYear, year, amount],
  );
  const add = () => {
    const next = editPriorMagi(core, rows, startYear, 'add', year, amount);
    onChange(next);
    setAmount(null);
    setChosenYear(null); // the next free default year
  };
  return (
    <div className="space-y-2 text-sm">
      {rows.length === 0 ? (
        <div className="text-slate-600">
          <p className="m-0">No MAGI history entered.</p>
          <p className="m-0">
            {startYear - 2} and {startYear - 1} MAGI set IRMAA for {startYear} and {startYear + 1}.
          </p>
        </div>
      ) : (
        <table className="border-collapse">
          <thead>
            <tr className="text-left text-xs text-slate-500">
              <th className="pr-4 font-medium">Tax year</th>
              <th className="pr-4 font-medium">MAGI (as filed)</th>
              <th />
            </tr>
          </thead>
          <tbody>
            {rows.map((r) => (
              <tr key={r.year}>
                <td className="pr-4 tabular-nums">
                  {r.year}
                  {r.year >= startYear && (
                    <span className="ml-2 rounded bg-amber-100 px-1 text-xs text-amber-800">
                      ignored — ≥ retirement start
                    </span>
                  )}
                </td>
                <td className="pr-4">
                  <NumericInput
                    aria-label={`MAGI for ${r.year}`}
                    value={r.magi}
                    min={0}
                    step={1000}
                    decimals={2}
                    grouping
                    nullable={false}
                    onChange={(v) =>
                      v !== null && onChange(editPriorMagi(core, rows, startYear, 'setAmount', r.year, v))
                    }
                    className="w-32 rounded border border-slate-300 px-1 py-0.5"
                  />
                </td>
                <td>
                  <button
                    type="button"
                    aria-label={`Remove ${r.year}`}
                    onClick={() => onChange(editPriorMagi(core, rows, startYear, 'remove', r.year))}
                    className="cursor-pointer rounded border-0 bg-transparent px-1 text-slate-400 hover:text-red-600"
                  >
                    ✕
                  </button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      <div className="flex flex-wrap items-center gap-2">
        <NumericInput
          aria-label="Tax year to add"
          value={year}
          min={startYear - 10}
          max={startYear - 1}
          step={1}
          decimals={0}
          nullable={false}
          onChange={(v) => v !== null && setChosenYear(v)}
          className="w-20 rounded border border-slate-300 px-1 py-0.5"
        />
        <NumericInput
          aria-label="MAGI to add"
          placeholder="From 1040 line 11"
          value={amount}
          min={0}
          step={1000}
          decimals={2}
          grouping
          onChange={setAmount}
          className="w-40 rounded border border-slate-300 px-1 py-0.5"
        />
        <button
          type="button"
          disabled={!check.add.allowed}
          onClick={add}
          className="cursor-pointer rounded border border-slate-300 bg-white px-2 py-0.5 text-slate-700 disabled:cursor-not-allowed disabled:opacity-50"
        >
          + Add year
        </button>
        {check.add.message && <span className="text-xs text-amber-700">{check.add.message}</span>}
      </div>
    </div>
  );
}
