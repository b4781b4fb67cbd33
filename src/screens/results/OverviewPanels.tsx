// The overview: a small financials chart beside the plan's top findings.
import { Link } from 'react-router';
import type { YearResult } from '../../core/engine';
import type { Finding } from '../../core/health';
import type { ChartTabId } from './charts';
import { FinancialsPlot } from './FinancialsChart';

function ChartCard({
  title,
  hint,
  open,
  children,
}: {
  title: string;
  hint: string;
  open: React.ReactNode;
  children: React.ReactNode;
}) {
  return (
    <div className="min-w-0 rounded-lg border border-slate-200 bg-white p-3">
      <div className="mb-2 flex items-start justify-between gap-2">
        <div>
          <h3 className="m-0 text-sm font-semibold text-slate-800">{title}</h3>
          <p className="m-0 text-xs text-slate-500">{hint}</p>
        </div>
        {open}
      </div>
      {children}
    </div>
  );
}

export function OverviewPanels({
  years,
  findings,
  onOpenTab,
}: {
  years: readonly YearResult[];
  findings: readonly Finding[];
  onOpenTab: (id: ChartTabId) => void;
}) {
  const critical = findings.filter((f) => f.severity === 'critical');
  const warnings = findings.filter((f) => f.severity === 'warning');
  const listed = [...critical, ...warnings];
  const title = 'Top findings';
  const openCls = 'shrink-0 rounded border border-slate-300 px-2 py-0.5 text-xs text-slate-700 hover:bg-slate-50';
  return (
    <div className="grid gap-4 md:grid-cols-2">
      <ChartCard
        title="Retirement Financials"
        hint="Net worth trajectory · annual income vs spending"
        open={
          <button
            type="button"
            className={openCls}
            aria-label="Open Retirement Financials full view"
            onClick={() => onOpenTab('financials')}
          >
            Open →
          </button>
        }
      >
        <FinancialsPlot years={years} height={220} mini />
      </ChartCard>
      <ChartCard
        title={`${title} (${critical.length} critical · ${warnings.length} warnings)`}
        hint="Issues the engine flagged for your attention"
        open={
          <Link to="/plan-health" className={openCls} aria-label={`Open ${title} full view`}>
            Open →
          </Link>
        }
      >
        <div className="h-[220px] space-y-1.5 overflow-y-auto">
          {listed.length === 0 && <p className="m-0 text-sm text-green-700">✓ No critical issues or warnings.</p>}
          {listed.slice(0, 6).map((f) => (
            <div
              key={f.code}
              className={`rounded p-2 text-xs ${f.severity === 'critical' ? 'bg-red-50 text-red-900' : 'bg-amber-50 text-amber-900'}`}
            >
              <div className="font-semibold">{f.title}</div>
              <div>{f.message}</div>
            </div>
          ))}
          {listed.length > 6 && (
            <p className="m-0 text-xs text-slate-600">…and {listed.length - 6} more — see Plan Health for full list.</p>
          )}
        </div>
      </ChartCard>
    </div>
  );
}
