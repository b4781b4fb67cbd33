// Cash flows: where each year's money came from against its need, and what entered
// and left the investment accounts.
import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import {
  Area,
  Bar,
  CartesianGrid,
  ComposedChart,
  Legend,
  Line,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from 'recharts';
import { formatAxisDollars, TabStrip } from '../../components';
import { accountProfile, type Bucket, type YearResult } from '../../core/engine';
import { useCore } from '../../state/core';
import {
  CASH_FLOW_TAX_CLASSES,
  cashFlowRows,
  fundedGlance,
  INCOME_STREAMS,
  NO_GUARDRAILS_REASON,
  portfolioFlowRows,
  RAIL_STRIP_HEIGHT,
  RAIL_STRIP_WIDTH,
  railStripLayout,
  type CashFlowRow,
  type GuardrailReading,
  type ClassOf,
  type TaxClass,
} from './charts';

export type CashFlowView = 'sourcing' | 'flows';

/** The tax class of every bucket the years touch, asked of the core once per list of years. */
function useClassOf(years: readonly YearResult[]): ClassOf {
  const core = useCore();
  return useMemo(() => {
    const map = new Map<string, TaxClass>();
    for (const y of years)
      for (const b of [...Object.keys(y.withdrawalsByBucket ?? {}), ...Object.keys(y.endingBalances ?? {})])
        if (!map.has(b)) map.set(b, accountProfile(core, b as Bucket).taxClass);
    return (b: Bucket) => map.get(b) ?? 'taxable';
  }, [core, years]);
}

const money = (v: unknown) => formatAxisDollars(Number(v));

export function CashFlowChart({
  years,
  compact = false,
  view,
  onChangeView,
}: {
  years: readonly YearResult[];
  compact?: boolean;
  view?: CashFlowView;
  onChangeView?: (v: CashFlowView) => void;
}) {
  const [own, setOwn] = useState<CashFlowView>('sourcing');
  const active = view ?? own;
  const setView = onChangeView ?? setOwn;
  return (
    <div className="space-y-3">
      {!compact && (
        <div className="flex flex-wrap items-center justify-between gap-2">
          <TabStrip
            tabs={[
              {
                id: 'sourcing',
                label: 'Where the Money Comes From',
                title: "Each year's funding stacked against the spending + taxes need",
              },
              {
                id: 'flows',
                label: 'Portfolio Flows',
                title: 'What enters and leaves the investment accounts each year',
              },
            ]}
            active={active}
            onChange={(id) => setView(id as CashFlowView)}
          />
          <Link to="/withdrawal-strategy?tab=spending" className="text-sm text-teal-700 hover:underline">
            Change guardrails →
          </Link>
        </div>
      )}
      {active === 'sourcing' ? <MoneySourcesChart years={years} /> : <PortfolioFlowsChart years={years} />}
    </div>
  );
}

function MoneySourcesChart({ years }: { years: readonly YearResult[] }) {
  const core = useCore();
  const classOf = useClassOf(years);
  const rows = useMemo(() => cashFlowRows(core, years, classOf), [core, years, classOf]);
  const [showRails, setShowRails] = useState(false);
  const [clickedHidden, setClickedHidden] = useState(false);
  const [openYear, setOpenYear] = useState<number | null>(null);
  const withReading = rows.filter((r) => r.guardrails);
  const stated = withReading.filter((r) => r.guardrails?.outcomes.kind === 'stated');
  const unavailable = withReading.find((r) => r.guardrails?.outcomes.kind === 'unavailable')?.guardrails?.outcomes;
  const reason =
    withReading.length === 0
      ? NO_GUARDRAILS_REASON
      : unavailable && unavailable.kind === 'unavailable'
        ? unavailable.reason
        : '';
  const shown = showRails && withReading.length > 0;
  const band = shown && stated.length > 0;
  const streams = INCOME_STREAMS.filter((s) => rows.some((r) => r.income[s.id] > 0));
  const classes = CASH_FLOW_TAX_CLASSES.filter((c) => rows.some((r) => r.withdrawals[c.id] > 0));
  const short = rows.some((r) => r.shortfall > 0);
  const data = rows.map((r) => {
    const g = r.guardrails;
    const p: Record<string, number | number[] | null> = {
      year: r.year,
      'Need (spending + taxes)': Math.round(r.need),
      Unfunded: Math.round(r.shortfall),
      'of which reinvested': r.reinvested > 0 ? Math.round(r.reinvested) : null,
      'Planned spending': shown && g ? Math.round(g.planned) : null,
    };
    for (const s of INCOME_STREAMS) p[s.name] = Math.round(r.income[s.id]);
    for (const c of CASH_FLOW_TAX_CLASSES) p[c.label] = Math.round(r.withdrawals[c.id]);
    if (band && g?.outcomes.kind === 'stated') {
      p['Guardrail band'] = [Math.round(g.outcomes.cut), Math.round(g.outcomes.raised)];
      p['If preservation fires'] = Math.round(g.outcomes.cut);
      p['If prosperity fires'] = Math.round(g.outcomes.raised);
    }
    return p;
  });
  if (streams.length === 0 && classes.length === 0)
    return (
      <div>
        <h2 className="m-0 text-base font-semibold text-slate-800">Where the Money Comes From</h2>
        <p className="m-0 mt-2 text-sm text-slate-500">
          No income streams or withdrawals in the projection yet. Add income under Income, or accounts under Assets.
        </p>
      </div>
    );
  const open = shown && openYear != null ? rows.find((r) => r.year === openYear) : undefined;
  return (
    <div className="space-y-2">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h2 className="m-0 text-base font-semibold text-slate-800">Where the Money Comes From</h2>
          <p className="m-0 text-xs text-slate-500">
            Each year's funding, stacked against the spending + taxes need (dark line). A stack over the line is an
            overfunded year; a hatched red cap is need the plan could not fund.
            {band &&
              ' The shaded band is the spending your guardrails allow without firing; taxes sit between it and the need line.'}
            {shown && ' Click a year for its guardrail detail.'}
          </p>
        </div>
        <label
          className="inline-flex items-center gap-1.5 text-sm text-slate-700"
          title={
            withReading.length === 0
              ? `No guardrails to draw — ${reason}.`
              : 'Shade the spending your guardrails allow without firing, and open any year for its detail.'
          }
        >
          <input
            type="checkbox"
            checked={showRails}
            disabled={withReading.length === 0}
            onChange={(e) => setShowRails(e.target.checked)}
          />
          Show guardrails
        </label>
      </div>
      <ResponsiveContainer width="100%" height={340}>
        <ComposedChart
          data={data}
          stackOffset="sign"
          margin={{ top: 8, right: 8, bottom: 0, left: 0 }}
          onClick={(e) => {
            const y = Number((e as { activeLabel?: unknown } | null)?.activeLabel);
            if (!shown) return setClickedHidden(true);
            setClickedHidden(false);
            if (Number.isFinite(y)) setOpenYear((o) => (o === y ? null : y));
          }}
        >
          <defs>
            <pattern
              id="vel-unfunded-hatch"
              width="6"
              height="6"
              patternUnits="userSpaceOnUse"
              patternTransform="rotate(45)"
            >
              <line x1="0" y1="0" x2="0" y2="6" stroke="#dc2626" strokeWidth="2" />
            </pattern>
          </defs>
          <CartesianGrid stroke="var(--chart-grid, #e2e8f0)" vertical={false} />
          <XAxis dataKey="year" tick={{ fontSize: 11 }} />
          <YAxis tickFormatter={money} tick={{ fontSize: 11 }} width={64} />
          <Tooltip
            formatter={(v, name) =>
              Array.isArray(v) ? `${money(v[0])} – ${money(v[1])}` : name === 'Guardrail band' ? '' : money(v)
            }
          />
          <Legend />
          {band && (
            <Area dataKey="Guardrail band" fill="#059669" fillOpacity={0.14} stroke="none" isAnimationActive={false} />
          )}
          {streams.map((s) => (
            <Bar key={s.id} dataKey={s.name} stackId="fund" fill={s.color} isAnimationActive={false} />
          ))}
          {classes.map((c) => (
            <Bar key={c.id} dataKey={c.label} stackId="fund" fill={c.color} isAnimationActive={false} />
          ))}
          {short && (
            <Bar
              dataKey="Unfunded"
              stackId="fund"
              fill="url(#vel-unfunded-hatch)"
              stroke="#dc2626"
              isAnimationActive={false}
            />
          )}
          {band && (
            <Line
              dataKey="If prosperity fires"
              type="step"
              stroke="#059669"
              strokeDasharray="4 3"
              strokeWidth={1.5}
              dot={false}
              isAnimationActive={false}
            />
          )}
          {band && (
            <Line
              dataKey="If preservation fires"
              type="step"
              stroke="#d97706"
              strokeDasharray="4 3"
              strokeWidth={1.5}
              dot={false}
              isAnimationActive={false}
            />
          )}
          {shown && (
            <Line
              dataKey="Planned spending"
              type="step"
              stroke="#475569"
              strokeWidth={1.5}
              dot={false}
              isAnimationActive={false}
            />
          )}
          <Line
            dataKey="Need (spending + taxes)"
            type="step"
            stroke="#1e293b"
            strokeWidth={2.2}
            dot={false}
            isAnimationActive={false}
          />
          <Line dataKey="of which reinvested" stroke="none" dot={false} legendType="none" isAnimationActive={false} />
        </ComposedChart>
      </ResponsiveContainer>
      {clickedHidden && !shown && (
        <p className="m-0 text-sm text-slate-600">
          {withReading.length === 0
            ? `Nothing to open for that year — ${reason}.`
            : 'Tick Show guardrails to open a year’s detail.'}
        </p>
      )}
      {shown && !band && unavailable && (
        <p className="m-0 text-sm text-slate-600">Rails only — {reason}, so no band is shaded.</p>
      )}
      <FundedGlanceStrip
        rows={rows}
        clickable={shown}
        openYear={openYear}
        onOpen={(y) => setOpenYear((o) => (o === y ? null : y))}
      />
      {open?.guardrails && <GuardrailYearDetail row={open} onClose={() => setOpenYear(null)} />}
      <CashFlowTable rows={rows} streams={streams} classes={classes} />
    </div>
  );
}

const TONES: Record<string, string> = {
  red: 'bg-red-100 text-red-700',
  amber: 'bg-amber-100 text-amber-800',
  emerald: 'bg-emerald-100 text-emerald-800',
  green: 'bg-green-100 text-green-800',
  slate: 'bg-slate-100 text-slate-600',
};

function FundedGlanceStrip({
  rows,
  clickable,
  openYear,
  onOpen,
}: {
  rows: CashFlowRow[];
  clickable: boolean;
  openYear: number | null;
  onOpen: (y: number) => void;
}) {
  return (
    <div>
      <div className="flex flex-wrap gap-0.5" data-testid="funded-glance">
        {rows.map((r) => {
          const g = fundedGlance(r);
          const words = `${r.year}: ${g.text.replace(/\d+(\.\d+)?/g, (n) => money(Number(n)))}${g.suffix}`;
          const cls = `flex h-6 w-5 items-center justify-center rounded text-xs font-semibold ${TONES[g.tone]} ${openYear === r.year ? 'ring-2 ring-teal-600' : ''}`;
          return clickable ? (
            <button
              key={r.year}
              type="button"
              className={cls}
              data-year={r.year}
              data-short={r.shortfall > 0 ? 'true' : undefined}
              aria-label={`${words} — open this year`}
              title={`${words} — click to open this year`}
              onClick={() => onOpen(r.year)}
            >
              {g.glyph}
            </button>
          ) : (
            <span
              key={r.year}
              className={cls}
              title={words}
              data-year={r.year}
              data-short={r.shortfall > 0 ? 'true' : undefined}
            >
              {g.glyph}
            </span>
          );
        })}
      </div>
      <p className="m-0 mt-1 text-xs text-slate-500">
        Funded at a glance: + overfunded · = covered · − shortfall{clickable && ' · ▴ raise · ▾ cut — click a year'}
      </p>
    </div>
  );
}

const US = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });
const usd = (v: number) => `$${US.format(Math.round(v))}`;
const level = (v: number) => `${usd(v / 12)}/mo (${usd(v)}/yr)`;

function GuardrailYearDetail({ row, onClose }: { row: CashFlowRow; onClose: () => void }) {
  const g = row.guardrails!;
  const headroom = g.portfolio - g.lowerRail;
  const below = headroom < 0;
  const months = g.planned > 0 ? headroom / (g.planned / 12) : null;
  const dropToCut = g.portfolio > 0 ? 1 - g.lowerRail / g.portfolio : null;
  const riseToRaise = g.portfolio > 0 ? g.upperRail / g.portfolio - 1 : null;
  const pct = (v: number) => `${Math.round(Math.abs(v) * 100)}%`;
  const tiles: Array<[string, string, string, string?]> = [
    below
      ? [
          'Below the cut rail by',
          usd(-headroom),
          g.fired === 'preservation'
            ? 'the portfolio is under the rail, and preservation fired this year'
            : 'the portfolio sits under the cut rail this year',
          'text-amber-700',
        ]
      : [
          'Headroom to the cut rail',
          usd(headroom),
          months == null
            ? 'no spending this year to measure against'
            : `about ${Math.round(months)} months of this year's spending`,
        ],
    dropToCut == null
      ? [
          below ? 'Rise that would clear the rail' : 'Fall that would trip the cut',
          '—',
          'the portfolio is empty, so there is no distance to measure',
        ]
      : below
        ? [
            'Rise that would clear the rail',
            `+${pct(dropToCut)}`,
            'portfolio gain that would put you back inside the band',
          ]
        : [
            'Fall that would trip the cut',
            `−${pct(dropToCut)}`,
            riseToRaise == null ? '' : `a ${pct(riseToRaise)} rise would trip the raise instead`,
          ],
    ['Planned spending', `${usd(g.planned / 12)}/mo`, `${usd(g.planned)} for the year, before taxes`],
  ];
  let outcome: string;
  if (g.outcomes.kind === 'unavailable')
    outcome = `What a firing would spend is not stated for this policy — ${g.outcomes.reason}.`;
  else if (g.fired === 'preservation') outcome = `Spending was cut to ${level(g.planned)}.`;
  else if (g.fired === 'prosperity') outcome = `Spending was raised to ${level(g.planned)}.`;
  else {
    const cutDiffers = g.outcomes.cut < g.planned - 1;
    const raiseDiffers = g.outcomes.raised > g.planned + 1;
    outcome =
      !cutDiffers && !raiseDiffers
        ? `Neither rule would change spending at this year's balance — planned stays ${level(g.planned)}.`
        : `${cutDiffers ? `If preservation fired, spending would fall to ${level(g.outcomes.cut)}. ` : ''}${raiseDiffers ? `If prosperity fired, it would rise to ${level(g.outcomes.raised)}.` : ''}`;
  }
  return (
    <div className="rounded-lg border border-slate-200 bg-slate-50 p-3 text-sm">
      <div className="flex items-center gap-2">
        <h3 className="m-0 text-sm font-semibold text-slate-800">{row.year} — the year in detail</h3>
        {g.fired === 'preservation' ? (
          <span className="rounded bg-amber-100 px-1.5 text-xs text-amber-800">Preservation fired</span>
        ) : g.fired === 'prosperity' ? (
          <span className="rounded bg-emerald-100 px-1.5 text-xs text-emerald-800">Prosperity fired</span>
        ) : (
          <span className="rounded bg-slate-200 px-1.5 text-xs text-slate-700">No rule fired</span>
        )}
        {g.inflationFrozen && (
          <span className="rounded bg-amber-100 px-1.5 text-xs text-amber-800">Inflation frozen</span>
        )}
        <button type="button" aria-label="Close this year" className="ml-auto px-1 text-slate-500" onClick={onClose}>
          ✕
        </button>
      </div>
      <div className="mt-2 grid grid-cols-3 gap-2">
        {tiles.map(([label, value, note, color]) => (
          <div key={label} className="rounded border border-slate-200 bg-white p-2">
            <div className="text-xs text-slate-500">{label}</div>
            <div className={`text-lg font-semibold ${color ?? 'text-slate-800'}`}>{value}</div>
            <div className="text-xs text-slate-500">{note}</div>
          </div>
        ))}
      </div>
      <p className="m-0 mt-2">{outcome}</p>
      {g.inflationFrozen && (
        <p className="m-0 mt-1">
          Inflation was frozen this year. No headline cut, but spending did not keep pace with prices — a step down in
          real terms.
        </p>
      )}
      {g.note && <p className="m-0 mt-1 italic">{g.note}</p>}
      <RailStrip g={g} />
      <Link to="/spending-guardrails" className="mt-2 inline-block text-teal-700 hover:underline">
        Full policy, and every year a rule fires →
      </Link>
    </div>
  );
}

/** The year's portfolio between its cut and raise rails. */
function RailStrip({ g }: { g: GuardrailReading }) {
  const at = railStripLayout(g);
  if (!at) return null;
  const mid = 30;
  return (
    <svg
      viewBox={`0 0 ${RAIL_STRIP_WIDTH} ${RAIL_STRIP_HEIGHT}`}
      width="100%"
      className="mt-2 block"
      role="img"
      aria-label={`Portfolio ${formatAxisDollars(g.portfolio)}, cut rail ${formatAxisDollars(g.lowerRail)}, raise rail ${formatAxisDollars(g.upperRail)}`}
      data-testid="rail-strip"
    >
      <text x={16} y={12} fontSize={11} fill="#d97706">
        cut rail — portfolio {formatAxisDollars(g.lowerRail)}
      </text>
      <text x={884} y={12} fontSize={11} fill="#059669" textAnchor="end">
        raise rail — portfolio {formatAxisDollars(g.upperRail)}
      </text>
      <rect
        x={Math.min(at.lower, at.upper)}
        y={mid - 7}
        width={Math.abs(at.upper - at.lower)}
        height={14}
        rx={4}
        fill="#059669"
        fillOpacity={0.15}
      />
      <line x1={16} x2={884} y1={mid} y2={mid} stroke="#cbd5e1" />
      <line x1={at.lower} x2={at.lower} y1={mid - 10} y2={mid + 10} stroke="#d97706" strokeWidth={2} />
      <line x1={at.upper} x2={at.upper} y1={mid - 10} y2={mid + 10} stroke="#059669" strokeWidth={2} />
      <circle cx={at.portfolio} cy={mid} r={6} fill={at.inside ? '#2563eb' : '#d97706'} />
      <text x={at.labelX} y={58} fontSize={11} fill="#334155" textAnchor="middle">
        portfolio today {formatAxisDollars(g.portfolio)}
      </text>
    </svg>
  );
}

function CashFlowTable({
  rows,
  streams,
  classes,
}: {
  rows: CashFlowRow[];
  streams: typeof INCOME_STREAMS;
  classes: typeof CASH_FLOW_TAX_CLASSES;
}) {
  const reinvested = rows.some((r) => r.reinvested > 0);
  const short = rows.some((r) => r.shortfall > 0);
  const dash = (v: number) => (Math.round(v) === 0 ? '—' : money(Math.round(v)));
  return (
    <details className="rounded border border-slate-200 bg-white">
      <summary className="cursor-pointer px-3 py-2 text-sm font-semibold text-slate-700">Table view</summary>
      <div className="overflow-x-auto">
        <table className="w-full text-xs">
          <thead className="bg-slate-50">
            <tr>
              {[
                'Year',
                ...streams.map((s) => s.name),
                ...classes.map((c) => c.label),
                'Need',
                ...(reinvested ? ['Reinvested'] : []),
                ...(short ? ['Unfunded'] : []),
              ].map((h) => (
                <th
                  key={h}
                  className={`px-2 py-1 text-right first:text-left ${h === 'Unfunded' ? 'text-red-700' : ''}`}
                >
                  {h}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {rows.map((r) => (
              <tr key={r.year} className="border-t border-slate-100">
                <td className="px-2 py-0.5">{r.year}</td>
                {streams.map((s) => (
                  <td key={s.id} className="px-2 py-0.5 text-right tabular-nums">
                    {money(Math.round(r.income[s.id]))}
                  </td>
                ))}
                {classes.map((c) => (
                  <td key={c.id} className="px-2 py-0.5 text-right tabular-nums">
                    {money(Math.round(r.withdrawals[c.id]))}
                  </td>
                ))}
                <td className="px-2 py-0.5 text-right tabular-nums">{money(Math.round(r.need))}</td>
                {reinvested && <td className="px-2 py-0.5 text-right tabular-nums">{dash(r.reinvested)}</td>}
                {short && <td className="px-2 py-0.5 text-right tabular-nums text-red-700">{dash(r.shortfall)}</td>}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </details>
  );
}

function PortfolioFlowsChart({ years }: { years: readonly YearResult[] }) {
  const classOf = useClassOf(years);
  const rows = useMemo(() => portfolioFlowRows(years, classOf), [years, classOf]);
  const outs = CASH_FLOW_TAX_CLASSES.filter((c) => rows.some((r) => r.out[c.id] > 0));
  const ins = [
    { key: 'Contributions in', get: (r: (typeof rows)[number]) => r.contributionsIn, color: '#94a3b8' },
    { key: 'Reinvested into taxable', get: (r: (typeof rows)[number]) => r.reinvestedIn, color: '#b45309' },
    { key: 'Conversion into Roth', get: (r: (typeof rows)[number]) => r.conversion, color: '#6d28d9' },
  ].filter((s) => rows.some((r) => s.get(r) > 0));
  const converts = rows.some((r) => r.conversion > 0);
  if (outs.length === 0 && ins.length === 0)
    return (
      <div>
        <h2 className="m-0 text-base font-semibold text-slate-800">Portfolio Flows</h2>
        <p className="m-0 mt-2 text-sm text-slate-500">
          Nothing moves in or out of investment accounts in this projection yet.
        </p>
      </div>
    );
  const data = rows.map((r) => {
    const p: Record<string, number> = { year: r.year };
    for (const s of ins) p[s.key] = Math.round(s.get(r));
    for (const c of outs) p[`${c.label} out`] = -Math.round(r.out[c.id]);
    if (converts) p['Conversion out of pre-tax'] = -Math.round(r.conversion);
    return p;
  });
  const abs = (v: unknown) => money(Math.abs(Number(v)));
  return (
    <div>
      <h2 className="m-0 text-base font-semibold text-slate-800">Portfolio Flows</h2>
      <p className="m-0 mb-2 text-xs text-slate-500">
        Money entering accounts above the line (textured), money leaving below (solid). A Roth conversion shows on both
        sides — out of pre-tax, into Roth.
      </p>
      <ResponsiveContainer width="100%" height={340}>
        <ComposedChart data={data} stackOffset="sign" margin={{ top: 8, right: 8, bottom: 0, left: 0 }}>
          <defs>
            {ins.map((s, i) => (
              <pattern
                key={s.key}
                id={`vel-flow-in-${i}`}
                width="6"
                height="6"
                patternUnits="userSpaceOnUse"
                patternTransform="rotate(45)"
              >
                <rect width="6" height="6" fill={s.color} fillOpacity={0.25} />
                <line x1="0" y1="0" x2="0" y2="6" stroke={s.color} strokeWidth="2" />
              </pattern>
            ))}
          </defs>
          <CartesianGrid stroke="var(--chart-grid, #e2e8f0)" vertical={false} />
          <XAxis dataKey="year" tick={{ fontSize: 11 }} />
          <YAxis tickFormatter={abs} tick={{ fontSize: 11 }} width={64} />
          <Tooltip formatter={(v) => abs(v)} />
          <Legend />
          {ins.map((s, i) => (
            <Bar
              key={s.key}
              dataKey={s.key}
              stackId="flow"
              fill={`url(#vel-flow-in-${i})`}
              stroke={s.color}
              isAnimationActive={false}
            />
          ))}
          {outs.map((c) => (
            <Bar key={c.id} dataKey={`${c.label} out`} stackId="flow" fill={c.color} isAnimationActive={false} />
          ))}
          {converts && (
            <Bar
              dataKey="Conversion out of pre-tax"
              stackId="flow"
              fill="#db2777"
              fillOpacity={0.55}
              isAnimationActive={false}
            />
          )}
        </ComposedChart>
      </ResponsiveContainer>
    </div>
  );
}
