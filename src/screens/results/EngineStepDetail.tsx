// One step's table of intermediate values for a year, then its worked arithmetic.
// Every text is the core's; this only lays the rows out.
import type { StepRow, TraceSection } from '../../core/reports';

function Row({ row }: { row: StepRow }) {
  switch (row.kind) {
    case 'rule':
      return (
        <tr aria-hidden>
          <td colSpan={2} className="py-1">
            <hr className="m-0 border-slate-200" />
          </td>
        </tr>
      );
    case 'note':
      return (
        <tr>
          <td colSpan={2} className="py-1 text-slate-500 italic">
            {row.label}
          </td>
        </tr>
      );
    case 'heading':
      return (
        <tr>
          <th colSpan={2} scope="colgroup" className="pt-2 pb-1 text-left font-semibold text-slate-700">
            {row.label}
          </th>
        </tr>
      );
    case 'table':
      return (
        <tr>
          <td colSpan={2} className="py-1">
            <div className="text-slate-700">{row.label}</div>
            {row.table && (
              <table className="mt-1 ml-4 text-xs">
                <thead>
                  <tr>
                    {row.table.columns.map((c) => (
                      <th key={c} scope="col" className="pr-4 text-left font-medium text-slate-500">
                        {c}
                      </th>
                    ))}
                  </tr>
                </thead>
                <tbody>
                  {row.table.rows.map((cells, i) => (
                    <tr key={i}>
                      {cells.map((c, j) => (
                        <td key={j} className="pr-4 tabular-nums">
                          {c}
                        </td>
                      ))}
                    </tr>
                  ))}
                </tbody>
              </table>
            )}
          </td>
        </tr>
      );
    default:
      return (
        <tr data-step-row={row.label}>
          <td className="py-0.5 pr-4 text-slate-700">
            {row.label}
            {row.hint && <span className="text-slate-400"> ({row.hint})</span>}
          </td>
          <td
            className={`py-0.5 text-right tabular-nums ${row.bold ? 'font-semibold text-slate-900' : 'text-slate-800'}`}
          >
            {row.value}
          </td>
        </tr>
      );
  }
}

function Section({ section }: { section: TraceSection }) {
  return (
    <div className="mt-3">
      <h4 className="m-0 mb-1 text-xs font-semibold tracking-wide text-slate-500 uppercase">{section.heading}</h4>
      <table className="w-full text-sm">
        <tbody>
          {section.lines.map((line, i) => (
            <tr key={i}>
              <td className="py-0.5 pr-4 align-top whitespace-pre text-slate-700">
                {line.label}
                {line.hint && <span className="whitespace-normal text-slate-400"> ({line.hint})</span>}
              </td>
              <td
                className={`py-0.5 text-right font-mono text-xs ${line.bold ? 'font-semibold text-slate-900' : 'text-slate-800'}`}
              >
                {line.value}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

export function StepDetail({ rows, sections }: { rows: StepRow[]; sections: TraceSection[] }) {
  return (
    <div>
      {rows.length > 0 && (
        <table className="w-full max-w-2xl text-sm">
          <tbody>
            {rows.map((row, i) => (
              <Row key={i} row={row} />
            ))}
          </tbody>
        </table>
      )}
      {sections.map((s, i) => (
        <Section key={i} section={s} />
      ))}
    </div>
  );
}
