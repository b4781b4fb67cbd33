// "Add expense": the searchable catalogue of ready-made lines, the one-time tile, a
// line of the user's own, and tiles that send the user to where a cost is modelled.
import { useMemo, useRef, useState, type FormEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useNavigate } from 'react-router';
import { NumericInput, SearchBox, useModalA11y } from '../../components';
import type { Frequency, OneTimeEventCategory } from '../../core/generated/plan';
import {
  CATALOG_FREQUENCIES,
  MONTH_NAMES,
  ONE_TIME_EVENT_CATEGORIES,
  filterCatalog,
  type CatalogGroup,
  type CatalogTile,
} from './budgetModel';

export interface CatalogSubmit {
  description: string;
  category: string;
  amount: number;
  frequency: Frequency;
  startYear: number | null;
  startMonth: number | null;
  stopYear: number | null;
  stopMonth: number | null;
  year: number;
  month: number | null;
  oneTimeCategory: OneTimeEventCategory;
}

const CHIP = {
  plain: 'bg-slate-100 text-slate-700',
  warn: 'bg-amber-100 text-amber-800',
  esc: 'bg-sky-50 text-sky-700',
};
const INPUT = 'w-full rounded border border-slate-300 bg-white px-2 py-1 text-sm';

export function AddExpenseCatalog({
  groups,
  headerBadge,
  categoryChoices,
  defaultYear,
  onClose,
  onSubmit,
}: {
  groups: CatalogGroup[];
  headerBadge: string;
  categoryChoices: string[];
  defaultYear: number;
  onClose: () => void;
  onSubmit: (tile: CatalogTile, values: CatalogSubmit) => void;
}) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const navigate = useNavigate();
  const [search, setSearch] = useState('');
  const [tile, setTile] = useState<CatalogTile | null>(null);
  const shown = useMemo(() => filterCatalog(groups, search), [groups, search]);

  const choose = (t: CatalogTile) => {
    if (t.redirect) {
      if (!t.redirect.route) return;
      onClose();
      void navigate(t.redirect.route);
      return;
    }
    setTile(t);
  };

  return createPortal(
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/45 p-4" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-label="Add expense"
        data-training-id="training-budget-catalog-modal"
        className="flex max-h-[88vh] w-full max-w-[52rem] flex-col overflow-hidden rounded-xl bg-white shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="flex items-start gap-3 border-b border-slate-200 px-5 py-3">
          <div className="min-w-0 flex-1">
            <h2 className="m-0 text-base font-semibold text-slate-900">Add expense</h2>
            <p className="m-0 text-xs text-slate-500">
              Pick the expense. Category, frequency, inflation, and Essentials/Discretionary come with it. ✓ = already
              budgeted.
            </p>
          </div>
          <span className="rounded-full bg-emerald-50 px-2 py-0.5 text-xs text-emerald-800">{headerBadge}</span>
          <button type="button" aria-label="Close" className="px-1 text-slate-500" onClick={onClose}>
            ✕
          </button>
        </div>
        {tile ? (
          <CatalogForm
            tile={tile}
            categoryChoices={categoryChoices}
            defaultYear={defaultYear}
            onBack={() => setTile(null)}
            onSubmit={(v) => onSubmit(tile, v)}
          />
        ) : (
          <>
            <div className="border-b border-slate-100 px-5 py-2">
              <SearchBox
                aria-label="Search expenses"
                className="w-full rounded-md border border-slate-200 px-3 py-1.5 text-sm"
                placeholder="Search — try “pet”, “haircut”, or “roof”…"
                value={search}
                onValueChange={setSearch}
                autoFocus
              />
            </div>
            <div className="overflow-y-auto px-5 py-3">
              {shown.length === 0 && <p className="text-sm text-slate-500">Nothing matches “{search}”</p>}
              {shown.map((g) => (
                <div key={g.label} className="mb-4">
                  <h3 className="m-0 text-sm font-semibold text-slate-800">{g.label}</h3>
                  {g.hint && <p className="m-0 mb-1 text-xs text-slate-500">{g.hint}</p>}
                  <div className="grid grid-cols-3 gap-2">
                    {g.tiles.map((t) => (
                      <button
                        key={t.id}
                        type="button"
                        title={t.hint}
                        disabled={t.redirect !== undefined && !t.redirect.route}
                        className="flex flex-col items-start gap-1 rounded-lg border border-slate-200 p-2 text-left hover:border-emerald-400 hover:bg-emerald-50 disabled:cursor-default disabled:opacity-60 disabled:hover:border-slate-200 disabled:hover:bg-transparent"
                        onClick={() => choose(t)}
                      >
                        <span className="flex w-full items-center gap-1 text-sm text-slate-800">
                          <span aria-hidden>{t.icon}</span>
                          <span className="min-w-0 flex-1 truncate">{t.label}</span>
                          {t.badge && <span className="text-[0.68rem] text-emerald-700">{t.badge}</span>}
                        </span>
                        {t.redirect && t.hint && <span className="text-[0.68rem] text-slate-500">{t.hint}</span>}
                        {t.chips.length > 0 && (
                          <span className="flex flex-wrap gap-1">
                            {t.chips.map((c) => (
                              <span key={c.text} className={`rounded px-1 text-[0.65rem] ${CHIP[c.kind]}`}>
                                {c.text}
                              </span>
                            ))}
                          </span>
                        )}
                      </button>
                    ))}
                  </div>
                </div>
              ))}
            </div>
          </>
        )}
      </div>
    </div>,
    document.body,
  );
}

function CatalogForm({
  tile,
  categoryChoices,
  defaultYear,
  onBack,
  onSubmit,
}: {
  tile: CatalogTile;
  categoryChoices: string[];
  defaultYear: number;
  onBack: () => void;
  onSubmit: (values: CatalogSubmit) => void;
}) {
  const preset = tile.preset;
  const oneTime = preset?.kind === 'oneTime';
  const custom = preset?.kind === 'custom';
  const [description, setDescription] = useState(oneTime ? tile.label : '');
  // Numeric fields report on Enter just before the form submits: the submit reads the
  // latest reports from here rather than from the previous render.
  const numbers = useRef<{
    amount: number | null;
    year: number | null;
    startYear: number | null;
    stopYear: number | null;
  }>({ amount: null, year: defaultYear, startYear: null, stopYear: null });
  const [amount, setAmountState] = useState<number | null>(null);
  const [year, setYearState] = useState<number | null>(defaultYear);
  const setAmount = (v: number | null) => {
    numbers.current.amount = v;
    setAmountState(v);
  };
  const setYear = (v: number | null) => {
    numbers.current.year = v;
    setYearState(v);
  };
  const [month, setMonth] = useState<number | null>(null);
  const [oneTimeCategory, setOneTimeCategory] = useState<OneTimeEventCategory>(
    preset?.kind === 'oneTime' ? preset.defaultCategory : 'other',
  );
  const [category, setCategory] = useState(preset && preset.kind !== 'oneTime' ? preset.category : 'Miscellaneous');
  const [frequency, setFrequency] = useState<Frequency>(
    preset && preset.kind !== 'oneTime' ? preset.frequency : 'monthly',
  );
  const [windowOpen, setWindowOpen] = useState(false);
  const [startMonth, setStartMonth] = useState<number | null>(null);
  const [startYear, setStartYearState] = useState<number | null>(null);
  const [stopMonth, setStopMonth] = useState<number | null>(null);
  const [stopYear, setStopYearState] = useState<number | null>(null);
  const setStartYear = (v: number | null) => {
    numbers.current.startYear = v;
    setStartYearState(v);
  };
  const setStopYear = (v: number | null) => {
    numbers.current.stopYear = v;
    setStopYearState(v);
  };

  const submit = (e: FormEvent) => {
    e.preventDefault();
    const n = numbers.current;
    onSubmit({
      description: description.trim(),
      category,
      amount: n.amount ?? 0,
      frequency,
      startYear: n.startYear,
      startMonth,
      stopYear: n.stopYear,
      stopMonth,
      year: n.year ?? defaultYear,
      month,
      oneTimeCategory,
    });
  };
  const monthSelect = (label: string, value: number | null, set: (m: number | null) => void, blank: string) => (
    <select
      aria-label={label}
      className={INPUT}
      value={value ?? ''}
      onChange={(e) => set(e.target.value === '' ? null : Number(e.target.value))}
    >
      <option value="">{blank}</option>
      {MONTH_NAMES.map((m, i) => (
        <option key={m} value={i + 1}>
          {m}
        </option>
      ))}
    </select>
  );
  const field = (label: string, control: ReactNode, note?: string) => (
    <label className="block text-xs text-slate-600">
      <span className="mb-0.5 block font-semibold">
        {label}
        {note && <span className="ml-1 font-normal text-slate-400">{note}</span>}
      </span>
      {control}
    </label>
  );

  return (
    <form className="flex flex-col overflow-y-auto" onSubmit={submit}>
      <div className="space-y-3 px-5 py-3">
        <div className="rounded-md bg-slate-50 px-3 py-2">
          <div className="text-sm font-semibold text-slate-800">
            <span aria-hidden>{tile.icon}</span> {tile.label}
          </div>
          {preset && <div className="text-xs text-slate-500">{preset.presetSummary}</div>}
        </div>
        {(oneTime || custom) &&
          field(
            'Description',
            <input
              className={INPUT}
              placeholder={oneTime ? 'e.g. Roof replacement' : 'e.g. Pet boarding'}
              value={description}
              onChange={(e) => setDescription(e.target.value)}
            />,
          )}
        {custom &&
          field(
            'Category',
            <select className={INPUT} value={category} onChange={(e) => setCategory(e.target.value)}>
              {categoryChoices.map((c) => (
                <option key={c} value={c}>
                  {c}
                </option>
              ))}
            </select>,
          )}
        <div className="grid grid-cols-2 gap-3">
          {field(
            "Amount (today's $)",
            <NumericInput
              className={INPUT}
              placeholder={oneTime ? 'e.g. 15,000' : 'e.g. 120'}
              data-training-id="training-budget-catalog-amount"
              value={amount}
              min={0}
              step={0.01}
              decimals={2}
              grouping
              onChange={setAmount}
            />,
          )}
          {oneTime
            ? field(
                'Year',
                <NumericInput
                  className={INPUT}
                  value={year}
                  min={2000}
                  max={2100}
                  step={1}
                  decimals={0}
                  nullable={false}
                  onChange={setYear}
                />,
              )
            : field(
                'How often',
                <select className={INPUT} value={frequency} onChange={(e) => setFrequency(e.target.value as Frequency)}>
                  {CATALOG_FREQUENCIES.map((f) => (
                    <option key={f.value} value={f.value}>
                      {f.label}
                    </option>
                  ))}
                </select>,
              )}
        </div>
        {oneTime && (
          <div className="grid grid-cols-2 gap-3">
            {field('Month', monthSelect('Month', month, setMonth, '— unspecified —'), '(optional)')}
            {field(
              'Category',
              <select
                className={INPUT}
                value={oneTimeCategory}
                onChange={(e) => setOneTimeCategory(e.target.value as OneTimeEventCategory)}
              >
                {ONE_TIME_EVENT_CATEGORIES.map((c) => (
                  <option key={c.value} value={c.value}>
                    {c.label}
                  </option>
                ))}
              </select>,
            )}
          </div>
        )}
        {!oneTime && (
          <>
            <details open={windowOpen} onToggle={(e) => setWindowOpen((e.target as HTMLDetailsElement).open)}>
              <summary className="cursor-pointer text-xs text-slate-600">
                Active window <span className="text-slate-400">— leave closed for &quot;always&quot; (most lines)</span>
              </summary>
              <div className="mt-2 grid grid-cols-4 gap-2">
                {field('Start month', monthSelect('Start month', startMonth, setStartMonth, '—'))}
                {field(
                  'Start year',
                  <NumericInput
                    className={INPUT}
                    placeholder="e.g. 2027"
                    value={startYear}
                    min={1900}
                    max={2200}
                    step={1}
                    decimals={0}
                    onChange={setStartYear}
                  />,
                )}
                {field('Stop month', monthSelect('Stop month', stopMonth, setStopMonth, '—'))}
                {field(
                  'Stop year',
                  <NumericInput
                    className={INPUT}
                    placeholder="e.g. 2036"
                    value={stopYear}
                    min={1900}
                    max={2200}
                    step={1}
                    decimals={0}
                    onChange={setStopYear}
                  />,
                )}
              </div>
            </details>
            <p className="m-0 text-xs text-slate-500">
              Payment method, timing within the month, a loan/debt flag, and a foreign-currency note are all on the row
              after it&apos;s added.
            </p>
          </>
        )}
      </div>
      <div className="flex justify-between border-t border-slate-200 px-5 py-3">
        <button
          type="button"
          className="rounded-md border border-slate-300 px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50"
          onClick={onBack}
        >
          Back
        </button>
        <button
          type="submit"
          data-training-id="training-budget-catalog-submit"
          className="rounded-md bg-emerald-700 px-3 py-1.5 text-sm text-white hover:bg-emerald-800"
        >
          {oneTime ? 'Add to plan' : 'Add to budget'}
        </button>
      </div>
    </form>
  );
}
