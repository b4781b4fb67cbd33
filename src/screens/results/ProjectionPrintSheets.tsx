// The retirement table on paper: column groups of five, each sheet with Year and Age,
// shown only when the page is printed.
import type { YearResult } from '../../core/engine';
import { printCellText, printSheetColumns, type ColumnHeader } from './projection';

export function ProjectionPrintSheets({
  headers,
  rows,
  adjustments,
}: {
  headers: readonly ColumnHeader[];
  rows: readonly YearResult[];
  adjustments: ReadonlyMap<number, number>;
}) {
  const sheets = printSheetColumns(headers);
  return (
    <div className="vel-projection-print" aria-hidden="true">
      {sheets.map((cols, i) => (
        <section key={i} className="vel-projection-print-sheet">
          {sheets.length > 1 && (
            <p className="m-0 mb-1 text-xs text-slate-600">
              Projection — columns {i + 1} of {sheets.length}. Year and age repeat on every sheet.
            </p>
          )}
          <table className="w-full border-collapse text-xs">
            <thead>
              <tr>
                {cols.map((h) => (
                  <th key={h} className="border-b border-slate-400 px-1 py-0.5 text-right first:text-left">
                    {h}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {rows.map((y) => (
                <tr key={y.year} style={{ breakInside: 'avoid' }}>
                  {cols.map((h) => (
                    <td
                      key={h}
                      className="border-b border-slate-200 px-1 py-0.5 text-right tabular-nums first:text-left"
                    >
                      {printCellText(h, y, adjustments.get(y.year) ?? 0)}
                    </td>
                  ))}
                </tr>
              ))}
            </tbody>
          </table>
        </section>
      ))}
    </div>
  );
}
