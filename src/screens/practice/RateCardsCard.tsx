// The practice's long-term-care rate cards on Firm & Practice: what its carriers charge,
// entered once (row by row or as a pasted grid) and priced from on every client's
// long-term-care comparison. Until the practice files a card of its own, two
// industry-average starter cards show what a card looks like; nothing prices from them.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { DeleteButton, LearnMore } from '../../components';
import { logRecovered } from '../../app/diagnostics';
import type {
  LtcApplicant,
  LtcHealthClass,
  LtcInflationOption,
  LtcRateCard,
  LtcRateCardKind,
  LtcRateGridRow,
} from '../../core/generated/refdata';
import { checkNewRateCard, firmRateCards, rateCardReadiness, starterRateCards } from '../../core/refdata';
import { isInHost } from '../../host/host';
import { useCore } from '../../state/core';
import {
  FIRM_DEFAULTS_CHANGED_EVENT,
  readFirmSettings,
  saveFirmRateCards,
  saveFirmSetting,
} from '../../storage/firmDefaults';
import { ALL_STATES } from '../nav/states';
import { SetupCard } from './SetupCard';

const APPLICANTS: [LtcApplicant, string][] = [
  ['male', 'Male'],
  ['female', 'Female'],
  ['coupleBoth', 'Couple (both)'],
];
const HEALTH: [LtcHealthClass, string][] = [
  ['preferred', 'Preferred'],
  ['select', 'Select'],
  ['standard', 'Standard'],
  ['class1', 'Class 1'],
  ['class2', 'Class 2'],
];
const RIDERS: [LtcInflationOption, string][] = [
  ['none', 'None'],
  ['simple3', 'Simple 3%'],
  ['compound1', 'Compound 1%'],
  ['compound2', 'Compound 2%'],
  ['compound3', 'Compound 3%'],
  ['compound5', 'Compound 5%'],
];
const KINDS: [LtcRateCardKind, string][] = [
  ['traditional', 'Traditional'],
  ['hybrid', 'Hybrid / linked benefit'],
  ['annuity', 'Long-term care annuity'],
];
const labelOf = <T extends string>(table: [T, string][], value: T) => table.find(([v]) => v === value)?.[1] ?? value;

const NO_FOLDER = 'No agency workspace is open, so there is nowhere to record a rate card.';
const SAVE_FAILED_DESKTOP = 'Could not save the rate card.';
const SAVE_FAILED_BROWSER =
  'Rate cards are written to your Agency Root folder, which needs the desktop app. The paste itself was fine — nothing is wrong with the grid.';
const NO_PREMIUM = 'Give the annual premium for this rate before adding it.';
const PASTE_PLACEHOLDER = [
  'issueAge,applicant,healthClass,inflation,annualPremium',
  '55,male,standard,compound3,2140',
  '55,female,standard,compound3,3310',
  '60,male,standard,compound3,2790',
  '60,female,standard,compound3,4260',
].join('\n');

const BTN =
  'rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50 disabled:opacity-50';
const INPUT = 'rounded-md border border-slate-300 px-2 py-1 text-sm';

interface RowDraft {
  issueAge: number;
  applicant: LtcApplicant;
  healthClass: LtcHealthClass;
  inflation: LtcInflationOption;
  premium: string;
}
const FIRST_ROW: RowDraft = {
  issueAge: 55,
  applicant: 'male',
  healthClass: 'standard',
  inflation: 'compound3',
  premium: '',
};
const draftOf = (r: LtcRateGridRow): RowDraft => ({ ...r, premium: String(r.annualPremium) });
/** The next row the editor proposes: same applicant, class and rider, five years older. */
const nextDraft = (r: LtcRateGridRow): RowDraft => ({
  ...r,
  issueAge: Math.min(90, r.issueAge + 5),
  premium: '',
});

/** Whole dollars as they are; a premium with cents always shows both digits ($5,220.30). */
const dollars = (n: number) =>
  `$${n.toLocaleString('en-US', { minimumFractionDigits: Number.isInteger(n) ? 0 : 2, maximumFractionDigits: 2 })}`;
const sortedRows = (grid: LtcRateGridRow[]) =>
  grid
    .map((row, index) => ({ row, index }))
    .sort(
      (a, b) =>
        a.row.issueAge - b.row.issueAge ||
        APPLICANTS.findIndex(([v]) => v === a.row.applicant) - APPLICANTS.findIndex(([v]) => v === b.row.applicant),
    );

/** A labelled select over a table of values and their labels. */
function LabelledSelect<T extends string>(p: {
  label: string;
  options: [T, string][];
  value: T;
  onChange: (value: T) => void;
}) {
  return (
    <label className="flex flex-col text-xs">
      {p.label}
      <select className={INPUT} value={p.value} onChange={(e) => p.onChange(e.target.value as T)}>
        {p.options.map(([v, t]) => (
          <option key={v} value={v}>
            {t}
          </option>
        ))}
      </select>
    </label>
  );
}

/** The row editor: issue age, applicant, health class, rider and premium. */
function RowEditor(p: {
  draft: RowDraft;
  onChange: (d: RowDraft) => void;
  submitLabel: string;
  onSubmit: () => void;
  onCancel?: () => void;
}) {
  const d = p.draft;
  return (
    <div className="flex flex-wrap items-end gap-2" role="group" aria-label="Rate row">
      <label className="flex flex-col text-xs">
        Issue age
        <input
          type="number"
          min={18}
          max={90}
          step={1}
          className={`${INPUT} w-20`}
          value={d.issueAge}
          onChange={(e) =>
            p.onChange({ ...d, issueAge: Math.max(18, Math.min(90, Math.round(Number(e.target.value) || 18))) })
          }
        />
      </label>
      <LabelledSelect
        label="Applicant"
        options={APPLICANTS}
        value={d.applicant}
        onChange={(applicant) => p.onChange({ ...d, applicant })}
      />
      <LabelledSelect
        label="Health class"
        options={HEALTH}
        value={d.healthClass}
        onChange={(healthClass) => p.onChange({ ...d, healthClass })}
      />
      <LabelledSelect
        label="Inflation"
        options={RIDERS}
        value={d.inflation}
        onChange={(inflation) => p.onChange({ ...d, inflation })}
      />
      <label className="flex flex-col text-xs">
        Annual premium
        <input
          type="number"
          min={0}
          step={50}
          placeholder="$"
          className={`${INPUT} w-28`}
          value={d.premium}
          onChange={(e) => p.onChange({ ...d, premium: e.target.value })}
        />
      </label>
      <button type="button" className={BTN} onClick={p.onSubmit}>
        {p.submitLabel}
      </button>
      {p.onCancel && (
        <button type="button" className={BTN} onClick={p.onCancel}>
          Cancel
        </button>
      )}
    </div>
  );
}

/** The row a draft gives, or null (with the sentence shown) when its premium is not above 0. */
function rowOf(d: RowDraft): LtcRateGridRow | null {
  const premium = Number(d.premium);
  if (d.premium.trim() === '' || !Number.isFinite(premium) || premium <= 0) return null;
  return {
    issueAge: d.issueAge,
    applicant: d.applicant,
    healthClass: d.healthClass,
    inflation: d.inflation,
    annualPremium: premium,
  };
}

function RatesTable(p: {
  grid: LtcRateGridRow[];
  onEdit?: (index: number) => void;
  onDelete?: (index: number) => void;
  deleteLabel?: string;
}) {
  return (
    <table className="w-full text-left text-xs">
      <thead className="text-slate-500">
        <tr>
          <th className="py-1 font-medium">Issue age</th>
          <th className="py-1 font-medium">Applicant</th>
          <th className="py-1 font-medium">Health class</th>
          <th className="py-1 font-medium">Inflation</th>
          <th className="py-1 text-right font-medium">Annual premium</th>
          {p.onEdit && <th className="py-1 font-medium">Edit</th>}
          {p.onDelete && <th className="py-1 font-medium">{p.deleteLabel ?? 'Delete'}</th>}
        </tr>
      </thead>
      <tbody>
        {sortedRows(p.grid).map(({ row, index }) => (
          <tr key={index} className="border-t border-slate-100">
            <td className="py-1">{row.issueAge}</td>
            <td className="py-1">{labelOf(APPLICANTS, row.applicant)}</td>
            <td className="py-1">{labelOf(HEALTH, row.healthClass)}</td>
            <td className="py-1">{labelOf(RIDERS, row.inflation)}</td>
            <td className="py-1 text-right tabular-nums">{dollars(row.annualPremium)}</td>
            {p.onEdit && (
              <td className="py-1">
                <button type="button" className="text-emerald-800 hover:underline" onClick={() => p.onEdit!(index)}>
                  Edit
                </button>
              </td>
            )}
            {p.onDelete && (
              <td className="py-1">
                <button type="button" className="text-red-700 hover:underline" onClick={() => p.onDelete!(index)}>
                  {p.deleteLabel ?? 'Delete'}
                </button>
              </td>
            )}
          </tr>
        ))}
      </tbody>
    </table>
  );
}

interface CardForm {
  carrier: string;
  product: string;
  kind: LtcRateCardKind;
  monthlyBenefit: string;
  effectiveDate: string;
  approvedStates: string;
  source: string;
  rows: LtcRateGridRow[];
  pasted: string;
}
const EMPTY_FORM: CardForm = {
  carrier: '',
  product: '',
  kind: 'traditional',
  monthlyBenefit: '',
  effectiveDate: '',
  approvedStates: '',
  source: '',
  rows: [],
  pasted: '',
};

export function RateCardsCard({ firmFolder }: { firmFolder: string | null }) {
  const core = useCore();
  const desktop = isInHost();
  const starters = useMemo(() => starterRateCards(core), [core]);
  const [own, setOwn] = useState<LtcRateCard[]>([]);
  const [showStarters, setShowStarters] = useState(true);
  const [expanded, setExpanded] = useState<string[]>([]);
  const [success, setSuccess] = useState<string | null>(null);
  const [problems, setProblems] = useState<string[]>([]);
  // The row editor of a saved card: which card, which row (null = a new row) and the draft.
  const [editing, setEditing] = useState<{ cardId: string; index: number | null; draft: RowDraft } | null>(null);
  const [adding, setAdding] = useState(false);
  const [form, setForm] = useState<CardForm>(EMPTY_FORM);
  const [formDraft, setFormDraft] = useState<{ index: number | null; draft: RowDraft }>({
    index: null,
    draft: FIRST_ROW,
  });

  const load = useCallback(async () => {
    try {
      const settings = await readFirmSettings(firmFolder);
      const read = firmRateCards(core, settings?.ltcRateCards ?? []);
      if (read.recovered) logRecovered('ltcRateCards.read', new Error(read.recovered));
      setOwn(read.value as LtcRateCard[]);
      setShowStarters(settings?.ltcShowStarterRateCards !== false);
    } catch (e) {
      logRecovered('ltcRateCards.read', e);
    }
  }, [core, firmFolder]);

  useEffect(() => {
    const start = window.setTimeout(() => void load(), 0);
    const reload = () => void load();
    window.addEventListener(FIRM_DEFAULTS_CHANGED_EVENT, reload);
    return () => {
      window.clearTimeout(start);
      window.removeEventListener(FIRM_DEFAULTS_CHANGED_EVENT, reload);
    };
  }, [load]);

  const usingStarters = own.length === 0 && starters.length > 0;
  const shown = [...own, ...(showStarters ? starters : [])];

  /** Saves the whole list (merged by id into what firm.json holds); false when nothing was saved. */
  const saveList = async (next: LtcRateCard[], recordAs: string): Promise<boolean> => {
    if (!firmFolder) {
      setProblems([NO_FOLDER]);
      return false;
    }
    try {
      await saveFirmRateCards(core, firmFolder, next, { basis: own });
      setOwn(next);
      return true;
    } catch (e) {
      logRecovered(recordAs, e);
      setProblems([desktop ? SAVE_FAILED_DESKTOP : SAVE_FAILED_BROWSER]);
      return false;
    }
  };

  const replaceCard = (card: LtcRateCard) => own.map((c) => (c.id === card.id ? card : c));

  const submitRow = async (card: LtcRateCard, edit: { index: number | null; draft: RowDraft }) => {
    const row = rowOf(edit.draft);
    if (!row) return setProblems([NO_PREMIUM]);
    setProblems([]);
    const grid = edit.index === null ? [...card.grid, row] : card.grid.map((r, i) => (i === edit.index ? row : r));
    if (await saveList(replaceCard({ ...card, grid }), 'ltcRateCards.editRow'))
      setEditing(edit.index === null ? { cardId: card.id, index: null, draft: nextDraft(row) } : null);
  };

  const deleteRow = async (card: LtcRateCard, index: number) => {
    setProblems([]);
    const grid = card.grid.filter((_, i) => i !== index);
    // A card keeps at least one row; its last row goes with the card itself.
    const next = grid.length ? replaceCard({ ...card, grid }) : own.filter((c) => c.id !== card.id);
    await saveList(next, 'ltcRateCards.delete');
  };

  const deleteCard = async (card: LtcRateCard) => {
    setProblems([]);
    setSuccess(null);
    await saveList(
      own.filter((c) => c.id !== card.id),
      'ltcRateCards.delete',
    );
  };

  const toggleStarters = async (show: boolean) => {
    setShowStarters(show);
    if (!firmFolder) return;
    try {
      await saveFirmSetting(firmFolder, 'ltcShowStarterRateCards', show);
    } catch (e) {
      logRecovered('ltcRateCards.toggleStarters', e);
      setProblems([
        'Could not record whether to keep the sample cards. They are hidden for now and will be back next time.',
      ]);
    }
  };

  const addFormRow = () => {
    const row = rowOf(formDraft.draft);
    if (!row) return setProblems([NO_PREMIUM]);
    setProblems([]);
    setForm((f) => ({
      ...f,
      rows: formDraft.index === null ? [...f.rows, row] : f.rows.map((r, i) => (i === formDraft.index ? row : r)),
    }));
    setFormDraft({ index: null, draft: nextDraft(row) });
  };

  const saveNewCard = async () => {
    setSuccess(null);
    const benefit = Number(form.monthlyBenefit);
    const check = checkNewRateCard(
      core,
      {
        carrier: form.carrier,
        product: form.product,
        kind: form.kind,
        monthlyBenefit: form.monthlyBenefit.trim() === '' || !Number.isFinite(benefit) ? null : benefit,
        effectiveDate: form.effectiveDate,
        approvedStates: form.approvedStates,
        source: form.source,
        rows: form.rows,
        pasted: form.pasted,
      },
      Date.now(),
    );
    if (!check.card) return setProblems(check.pasteNote ? [...check.problems, check.pasteNote] : check.problems);
    setProblems([]);
    if (!(await saveList([...own, check.card], 'ltcRateCards.save'))) return;
    setForm(EMPTY_FORM);
    setFormDraft({ index: null, draft: FIRST_ROW });
    setAdding(false);
    setSuccess(check.added);
  };

  const toggleExpanded = (id: string) =>
    setExpanded((open) => (open.includes(id) ? open.filter((x) => x !== id) : [...open, id]));

  const field = (key: keyof CardForm, label: string, props: Record<string, unknown> = {}) => (
    <label className="flex flex-col text-xs">
      {label}
      <input
        className={INPUT}
        value={form[key] as string}
        onChange={(e) => setForm((f) => ({ ...f, [key]: e.target.value }))}
        {...props}
      />
    </label>
  );

  return (
    <SetupCard
      id="ltc-rate-cards"
      title="Long-term care rate cards"
      hint={
        usingStarters
          ? 'Starter data only — replace it before pricing anything for a client.'
          : 'What your carriers charge, entered once and used for every client.'
      }
      open={false}
    >
      <div className="flex items-center gap-1">
        <span className="text-xs text-slate-500">Where a rate card legitimately comes from</span>
        <LearnMore title="Where a rate card legitimately comes from">
          <p>
            Carriers do not publish their long-term-care premium tables, so Vel ships none. What a carrier charges is
            still public: every premium schedule is filed with the state insurance department before it can be sold, and
            those rate filings can be read. An illustration or rate sheet from the carrier works as well.
          </p>
          <p>
            Each card prices one reference design — the monthly benefit its grid is written for. The client comparison
            scales that design to the benefit the household wants, and says so beside the figure.
          </p>
          <p>A real quote for the household always wins over a card.</p>
        </LearnMore>
      </div>

      {usingStarters && !adding && (
        <div role="alert" className="rounded-md border border-red-300 bg-red-50 px-3 py-2 text-sm text-red-900">
          <p className="m-0 font-semibold">Replace these before quoting anyone</p>
          <p className="m-0">
            The two cards below are starter data from a published industry average, not any carrier’s rates, and cannot
            be quoted. Carriers’ prices for one and the same profile spread by about a third, so an average says little
            about what your carrier charges. The client comparison never prices from them.
          </p>
        </div>
      )}

      {!showStarters && starters.length > 0 && (
        <label className="flex items-center gap-2 text-xs">
          <input type="checkbox" checked={false} onChange={() => void toggleStarters(true)} />
          Industry-average sample cards are hidden. They are a market benchmark, never priced for a client.
        </label>
      )}

      <ul className="m-0 flex list-none flex-col gap-2 p-0">
        {shown.map((card) => {
          const starter = card.isStarter === true;
          const open = expanded.includes(card.id);
          const states = [...card.approvedStates].sort();
          const missing = ALL_STATES.map((s) => s.code).filter((c) => !card.approvedStates.includes(c));
          const rowEditing = editing?.cardId === card.id ? editing : null;
          return (
            <li
              key={card.id}
              className="rounded-md border border-slate-200 px-3 py-2"
              data-rate-card={card.id}
              aria-label={`${card.carrier} — ${card.product}`}
            >
              <div className="flex flex-wrap items-center gap-2">
                <span className="font-semibold text-slate-900">
                  {card.carrier} — {card.product} ({card.kind})
                </span>
                {starter && (
                  <span className="rounded-full bg-amber-100 px-2 py-0.5 text-[11px] font-medium text-amber-900">
                    Starter
                  </span>
                )}
                <span className="ml-auto flex items-center gap-2">
                  {starter ? (
                    <label className="flex items-center gap-1 text-xs">
                      <input type="checkbox" checked onChange={() => void toggleStarters(false)} />
                      Show samples
                    </label>
                  ) : (
                    <DeleteButton
                      label={`the ${card.carrier} ${card.product} rate card`}
                      detail="Any comparison column priced from it goes with it."
                      title="Delete this rate card"
                      onDelete={() => void deleteCard(card)}
                    />
                  )}
                </span>
              </div>
              <p className="m-0 text-xs text-slate-600">
                {card.grid.length} rows at {dollars(card.reference.monthlyBenefit)}/month · effective{' '}
                {card.effectiveDate} · {card.source}
              </p>
              <p className="m-0 flex items-center gap-3 text-xs">
                <button
                  type="button"
                  className="text-emerald-800 hover:underline"
                  aria-expanded={open}
                  onClick={() => toggleExpanded(card.id)}
                >
                  {open ? 'Hide the rates' : 'View the rates'}
                </button>
                <span className="text-slate-500">
                  {states.length === 0
                    ? 'No states recorded'
                    : states.length === 1
                      ? 'Approved in 1 state'
                      : `Approved in ${states.length} states`}
                </span>
              </p>
              {open && (
                <div className="mt-2 flex flex-col gap-2">
                  {states.length > 0 && (
                    <div className="text-xs">
                      <p className="m-0 font-semibold text-slate-900">Approved states</p>
                      <p className="m-0 text-slate-500">
                        Where this product is filed for sale. A household in a state not on this list cannot be quoted
                        from this card — nothing to click; it is what the carrier told you.
                      </p>
                      <p className="m-0 font-mono">{states.join(' ')}</p>
                    </div>
                  )}
                  {states.length > 0 && (
                    <div className="text-xs">
                      {missing.length > 0 ? (
                        <>
                          <p className="m-0 font-semibold text-slate-900">Not approved ({missing.length})</p>
                          <p className="m-0 font-mono">{missing.join(' ')}</p>
                        </>
                      ) : (
                        <>
                          <p className="m-0 font-semibold text-slate-900">Not approved</p>
                          <p className="m-0">None — this card covers every state and the District of Columbia.</p>
                        </>
                      )}
                    </div>
                  )}
                  <p className="m-0 text-xs font-semibold text-slate-900">
                    Annual premium at {dollars(card.reference.monthlyBenefit)}/month
                  </p>
                  <p className="m-0 text-xs" data-testid="rate-card-readiness">
                    {rateCardReadiness(core, card)}
                  </p>
                  {starter ? (
                    <p className="m-0 text-xs text-slate-600">
                      Starter rates, shown until your practice files its own card. Nothing here can be edited, because
                      nothing here was ever saved.
                    </p>
                  ) : (
                    <div className="flex flex-col gap-1">
                      <p className="m-0 text-xs font-semibold text-slate-900">
                        {rowEditing?.index != null ? 'Correct this rate' : 'Add a rate'}
                      </p>
                      <RowEditor
                        draft={rowEditing?.draft ?? FIRST_ROW}
                        onChange={(draft) => setEditing({ cardId: card.id, index: rowEditing?.index ?? null, draft })}
                        submitLabel={rowEditing?.index != null ? 'Save this rate' : 'Add to this card'}
                        onSubmit={() => void submitRow(card, rowEditing ?? { index: null, draft: FIRST_ROW })}
                        onCancel={rowEditing ? () => setEditing(null) : undefined}
                      />
                    </div>
                  )}
                  <RatesTable
                    grid={card.grid}
                    onEdit={
                      starter
                        ? undefined
                        : (index) => setEditing({ cardId: card.id, index, draft: draftOf(card.grid[index]) })
                    }
                    onDelete={starter ? undefined : (index) => void deleteRow(card, index)}
                  />
                  {card.notes && <p className="m-0 text-xs text-slate-600">{card.notes}</p>}
                </div>
              )}
            </li>
          );
        })}
      </ul>

      {success && (
        <p role="status" className="m-0 text-sm text-emerald-800">
          {success}
        </p>
      )}
      {problems.length > 0 && (
        <ul role="alert" className="m-0 list-disc pl-5 text-sm text-red-800">
          {problems.map((p) => (
            <li key={p}>{p}</li>
          ))}
        </ul>
      )}

      {!adding ? (
        <button type="button" className={`${BTN} self-start`} onClick={() => setAdding(true)}>
          Add a rate card
        </button>
      ) : (
        <section aria-label="New rate card" className="flex flex-col gap-2 rounded-md border border-slate-200 p-3">
          <h3 className="m-0 text-sm font-semibold text-slate-900">New rate card</h3>
          <p className="m-0 text-xs text-slate-600">Nothing below is saved until you press Save rate card.</p>
          <div className="grid gap-2 md:grid-cols-2">
            {field('carrier', 'Carrier')}
            {field('product', 'Product')}
            <LabelledSelect
              label="Kind"
              options={KINDS}
              value={form.kind}
              onChange={(kind) => setForm((f) => ({ ...f, kind }))}
            />
            {field('monthlyBenefit', 'Monthly benefit the grid is priced at', { type: 'number', min: 0, step: 100 })}
            {field('effectiveDate', 'Effective date', { placeholder: '2026-01-01' })}
            {field('approvedStates', 'Approved states (two-letter codes)', { placeholder: 'CO TX AZ' })}
          </div>
          {field('source', 'Where the grid came from — printed beside every figure it produces', {
            placeholder: 'SERFF filing ACME-131234567, or illustration dated 2026-03-02',
          })}
          <h4 className="m-0 text-sm font-semibold text-slate-900">The rates on this card</h4>
          <p className="m-0 text-xs text-slate-600">
            One row per cell of the carrier’s grid — the premium for that age, applicant and rider. Add as many as you
            price from.
          </p>
          <RowEditor
            draft={formDraft.draft}
            onChange={(draft) => setFormDraft((d) => ({ ...d, draft }))}
            submitLabel={formDraft.index === null ? 'Add this rate' : 'Save this rate'}
            onSubmit={addFormRow}
          />
          {form.rows.length > 0 && (
            <RatesTable
              grid={form.rows}
              onEdit={(index) => setFormDraft({ index, draft: draftOf(form.rows[index]) })}
              onDelete={(index) => {
                setForm((f) => ({ ...f, rows: f.rows.filter((_, j) => j !== index) }));
                setFormDraft({ index: null, draft: FIRST_ROW });
              }}
              deleteLabel="Remove"
            />
          )}
          <label className="flex flex-col text-xs">
            Or paste a grid, if the carrier gave you one — a header row, then one line per cell
            <textarea
              rows={7}
              className={`${INPUT} font-mono`}
              placeholder={PASTE_PLACEHOLDER}
              value={form.pasted}
              onChange={(e) => setForm((f) => ({ ...f, pasted: e.target.value }))}
            />
          </label>
          <p className="m-0 text-xs text-slate-500">
            Commas or tabs. Columns: issueAge, applicant (male / female / coupleBoth), healthClass (preferred / select /
            standard / class1 / class2), inflation (none / simple3 / compound1 / compound2 / compound3 / compound5),
            annualPremium. Anything it cannot read is listed back rather than dropped.
          </p>
          <div className="flex gap-2">
            <button type="button" className={BTN} onClick={() => void saveNewCard()}>
              Save rate card
            </button>
            <button
              type="button"
              className={BTN}
              onClick={() => {
                setForm(EMPTY_FORM);
                setFormDraft({ index: null, draft: FIRST_ROW });
                setProblems([]);
                setAdding(false);
              }}
            >
              Cancel
            </button>
          </div>
        </section>
      )}
    </SetupCard>
  );
}
