// Where a projected year's taxable income lands in the federal or the state brackets,
// and the room left before the next rate. It reads the same reference data as the
// Taxes screen's header (the data in force with the plan's own overrides), so a year
// shows one marginal rate wherever it is read.
import { useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { LearnMore, SectionPanel, useCollapsedSections, useModalA11y } from '../../components';
import type { RefData, TaxBracket } from '../../core/generated/refdata';
import { usePlanStore } from '../../state/PlanProvider';
import { formatWholeDollars } from './budgetModel';
import type { BracketReading } from '../../core/engine';
import { bracketPosition, bracketPositionInYear, filingBlock, stateCondition, type BracketBar } from './taxesModel';

export type Jurisdiction = 'federal' | 'state';

const TONES: Record<BracketBar['tone'], string> = { below: '#94a3b8', current: '#fbbf24', above: '#e2e8f0' };
const rate3 = (r: number) => `${(r * 100).toFixed(3)}%`;

/** The schedule a jurisdiction places the income in; none when it has no brackets. */
function schedule(merged: RefData, state: string, status: Parameters<typeof filingBlock>[1], j: Jurisdiction) {
  if (j === 'federal') {
    const block = filingBlock(merged.federal, status);
    return block && block.brackets.length > 0 ? { title: 'Federal', brackets: block.brackets } : null;
  }
  if (stateCondition(merged, state) !== 'taxed') return null;
  const rules = merged.states.states[state];
  const block = filingBlock(rules, status);
  return block && block.brackets.length > 0 ? { title: `State — ${rules.name}`, brackets: block.brackets } : null;
}

/** The chosen projected year, held to the years the projection has. */
function useBracketYear() {
  const { result } = usePlanStore();
  const years = result?.yearResults ?? [];
  const [chosen, setChosen] = useState<number | null>(null);
  const row = years.find((y) => y.year === chosen) ?? years[0] ?? null;
  const picker =
    years.length > 1 ? (
      <label className="flex items-center gap-1 text-xs text-slate-600">
        Year:
        <select
          aria-label="Bracket-visualizer year"
          className="rounded border border-slate-300 bg-white px-1 py-0.5 text-xs"
          value={row?.year}
          onChange={(e) => setChosen(Number(e.target.value))}
        >
          {years.map((y) => (
            <option key={y.year} value={y.year}>
              {y.year}
            </option>
          ))}
        </select>
      </label>
    ) : null;
  return { row, picker };
}

const hintFor = (year: number | null) =>
  `Where ${year ?? 'this year'}'s taxable income lands, and the headroom above it.`;

function BracketBody({
  jurisdiction,
  brackets,
  year,
  income,
  reading,
  conversion,
}: {
  jurisdiction: Jurisdiction;
  brackets: readonly TaxBracket[];
  year: number | null;
  income: number;
  /** The engine's federal reading of the year, in that year's indexed brackets. */
  reading: BracketReading | null;
  conversion: number;
}) {
  const pos = reading ? bracketPositionInYear(brackets, income, reading) : bracketPosition(brackets, income);
  const bound = (b: TaxBracket) =>
    b.max === null ? `${formatWholeDollars(b.min)}+` : `${formatWholeDollars(b.min)} – ${formatWholeDollars(b.max)}`;
  return (
    <div className="space-y-3 text-sm text-slate-700">
      <ul className="m-0 list-none space-y-1 p-0" aria-label="Brackets">
        {pos.bars.map((bar) => (
          <li key={bar.bracket.min} className="flex items-center gap-2">
            <span className="w-16 shrink-0 text-right font-mono text-xs">{rate3(bar.bracket.rate)}</span>
            <span className="relative h-4 flex-1 rounded bg-slate-50">
              <span
                className="absolute inset-y-0 left-0 overflow-hidden rounded"
                style={{ width: `${bar.width * 100}%`, background: TONES[bar.tone] }}
              >
                {bar.used !== null && (
                  <span
                    className="absolute inset-y-0 left-0 bg-amber-600/60"
                    style={{ width: `${bar.used * 100}%` }}
                    aria-hidden
                  />
                )}
              </span>
            </span>
            <span className="w-44 shrink-0 font-mono text-xs text-slate-500">{bound(bar.bracket)}</span>
          </li>
        ))}
      </ul>
      <dl className="m-0 grid grid-cols-3 gap-3 pt-1">
        <Figure label={`Taxable income — ${year ?? '—'}`} value={formatWholeDollars(income)} />
        <Figure label="Marginal rate" value={pos.current ? rate3(pos.current.rate) : '—'} />
        <Figure
          label="Room before next bracket"
          value={
            pos.room === null
              ? 'Top bracket'
              : `${formatWholeDollars(pos.room)}${pos.next ? ` to ${rate3(pos.next.rate)}` : ''}`
          }
        />
      </dl>
      {conversion > 0 && year !== null && (
        <p className="m-0 text-xs">
          <strong>
            Includes Roth conversion of {formatWholeDollars(conversion)} for {year}.
          </strong>{' '}
          Conversions are added to ordinary income and can push the year into a higher bracket; a different taxable
          income on the Projection screen means a different year is being looked at.
        </p>
      )}
      <p className="m-0 text-xs text-slate-500">
        Tip: the room shown is the headroom for ordinary income — converting up to this amount keeps you out of the next
        bracket (Roth conversion sizing, gain harvesting, RMD planning).
        {jurisdiction === 'state' && (
          <em>
            {' '}
            State taxable income is approximated from the federal figure; actual state-specific deductions/add-backs may
            shift bracket position by a few thousand dollars.
          </em>
        )}
      </p>
    </div>
  );
}

function Figure({ label, value }: { label: string; value: ReactNode }) {
  return (
    <div>
      <dt className="text-xs text-slate-500">{label}</dt>
      <dd className="m-0 font-semibold">{value}</dd>
    </div>
  );
}

/** The bracket read-out for one jurisdiction: bare (inside a dialog) or framed as a section. */
export function BracketPositionPanel({
  jurisdiction,
  merged,
  bare = false,
}: {
  jurisdiction: Jurisdiction;
  merged: RefData;
  bare?: boolean;
}) {
  const { plan } = usePlanStore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const { row, picker } = useBracketYear();
  const found = schedule(merged, plan.taxes.state, plan.taxes.filingStatus, jurisdiction);
  if (!found) return null;
  const body = (
    <BracketBody
      jurisdiction={jurisdiction}
      brackets={found.brackets}
      year={row?.year ?? null}
      income={row?.taxableIncome ?? 0}
      reading={jurisdiction === 'federal' ? (row?.bracketReading ?? null) : null}
      conversion={row?.rothConversionAmount ?? 0}
    />
  );
  if (bare)
    return (
      <div className="space-y-3">
        <div className="flex items-center gap-3">
          <p className="m-0 flex-1 text-xs text-slate-500">{hintFor(row?.year ?? null)}</p>
          {picker}
        </div>
        {body}
      </div>
    );
  const id = `taxes-bracket-${jurisdiction}`;
  const opts = { defaultCollapsed: true };
  return (
    <SectionPanel
      id={id}
      data-training-id={`training-taxes-bracket-${jurisdiction}`}
      title={`${found.title} tax bracket position`}
      hint={hintFor(row?.year ?? null)}
      action={picker}
      help={
        <LearnMore title="What a bracket position does and does not tell you">
          <p>It shows where the year&apos;s taxable income sits and how much room remains before the next rate.</p>
          <p>The rate is marginal — what the next dollar costs — not the average rate on all of the income.</p>
          <p>
            Crossing a Medicare surcharge threshold, changing the taxable share of Social Security or losing an
            income-tested benefit can cost more than the bracket itself.
          </p>
        </LearnMore>
      }
      collapsed={isCollapsed(id, opts)}
      onToggleCollapse={() => toggleSection(id, opts)}
    >
      {body}
    </SectionPanel>
  );
}

export function BracketPositionDialog({
  jurisdiction,
  merged,
  onClose,
}: {
  jurisdiction: Jurisdiction;
  merged: RefData;
  onClose: () => void;
}) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const title = `${jurisdiction === 'federal' ? 'Federal' : 'State'} tax bracket position`;
  return createPortal(
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/45 p-4" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-label={title}
        className="max-h-[90vh] w-full max-w-3xl overflow-auto rounded-xl bg-white p-5 shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="mb-3 flex items-center">
          <h2 className="m-0 flex-1 text-base font-semibold text-slate-900">{title}</h2>
          <button
            type="button"
            className="rounded border border-slate-300 px-3 py-1 text-sm text-slate-700 hover:bg-slate-50"
            onClick={onClose}
          >
            Close
          </button>
        </div>
        <BracketPositionPanel jurisdiction={jurisdiction} merged={merged} bare />
      </div>
    </div>,
    document.body,
  );
}
