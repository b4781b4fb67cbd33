// The add-item catalogue dialog: tiles in groups with a search, then a short
// details form for the chosen tile.
import { useMemo, useState, type FormEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useNavigate } from 'react-router';
import { Button, SearchBox, useModalA11y } from '../../components';
import { filterCatalog, soleTile, type CatalogGroup, type CatalogTile, type ChipKind } from './catalog';

const CHIP_CLASS: Record<ChipKind, string> = {
  tax: 'bg-violet-50 text-violet-700 border-violet-200',
  esc: 'bg-blue-50 text-blue-700 border-blue-200',
  warn: 'bg-amber-50 text-amber-800 border-amber-200',
  ok: 'bg-emerald-50 text-emerald-700 border-emerald-200',
  plain: 'bg-slate-50 text-slate-600 border-slate-200',
};

export interface CatalogPickerProps<P> {
  title: string;
  subtitle: string;
  searchPlaceholder?: string;
  groups: Array<CatalogGroup<P>>;
  headerBadge?: string;
  onClose: () => void;
  onPick?: (tile: CatalogTile<P>) => void;
  renderDetails?: (a: { tile: CatalogTile<P>; back: () => void }) => ReactNode;
  'data-training-id'?: string;
}

export function CatalogPicker<P>(props: CatalogPickerProps<P>) {
  const { groups, onClose, renderDetails } = props;
  const navigate = useNavigate();
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const single = useMemo(() => soleTile(groups), [groups]);
  const [chosen, setChosen] = useState<CatalogTile<P> | null>(single);
  const [query, setQuery] = useState('');
  const shown = useMemo(() => filterCatalog(groups, query), [groups, query]);
  const details = chosen && renderDetails;

  const choose = (tile: CatalogTile<P>) => {
    if (tile.availability && !tile.availability.enabled) return;
    if (tile.redirect) {
      if (tile.redirect.route) {
        onClose();
        void navigate(tile.redirect.route);
      }
      return;
    }
    props.onPick?.(tile);
    setChosen(tile);
  };
  const back = () => (single ? onClose() : setChosen(null));

  return createPortal(
    <div className="fixed inset-0 z-[60] flex items-start justify-center bg-black/50 p-4 pt-[6vh]" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-label={details ? `${props.title} — details` : props.title}
        data-training-id={props['data-training-id']}
        className="flex max-h-[86vh] w-full max-w-[42rem] flex-col overflow-hidden rounded-xl bg-white shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="flex items-start gap-3 border-b border-slate-200 px-5 py-3">
          <div className="min-w-0 flex-1">
            <h2 className="m-0 text-base font-semibold text-slate-800">
              {details ? `${props.title} — details` : props.title}
            </h2>
            <p className="m-0 mt-0.5 text-xs text-slate-500">
              {details ? 'Just the essentials. Everything else is editable on the row afterward.' : props.subtitle}
            </p>
          </div>
          {!details && props.headerBadge && (
            <span className="rounded-full bg-emerald-100 px-2 py-0.5 text-xs text-emerald-800">
              {props.headerBadge}
            </span>
          )}
          <button
            type="button"
            aria-label="Close"
            className="rounded px-1 text-lg leading-none text-slate-500 hover:text-slate-800"
            onClick={onClose}
          >
            ×
          </button>
        </div>
        {details ? (
          <div className="overflow-y-auto px-5 py-4">{renderDetails({ tile: chosen, back })}</div>
        ) : (
          <>
            <div className="border-b border-slate-100 px-5 py-2">
              <SearchBox
                className="w-full rounded-md border border-slate-200 px-3 py-1.5 text-sm focus:ring-2 focus:ring-blue-500 focus:outline-none"
                aria-label="Search the catalog"
                placeholder={props.searchPlaceholder ?? 'Search…'}
                value={query}
                onValueChange={setQuery}
              />
            </div>
            <div className="flex flex-col gap-3 overflow-y-auto px-5 py-3">
              {shown.length === 0 && <p className="m-0 text-sm text-slate-500">Nothing matches “{query.trim()}”.</p>}
              {shown.map((g) => (
                <div key={g.label} className="rounded-lg border border-slate-200 p-3">
                  <div className="text-xs font-bold text-slate-600 uppercase">{g.label}</div>
                  {g.hint && <div className="text-xs text-slate-500">{g.hint}</div>}
                  <div className="mt-2 grid grid-cols-1 gap-2 sm:grid-cols-2">
                    {g.tiles.map((t) => (
                      <TileButton key={t.id} tile={t} onChoose={() => choose(t)} />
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

function TileButton<P>({ tile, onChoose }: { tile: CatalogTile<P>; onChoose: () => void }) {
  const disabled = tile.availability !== undefined && !tile.availability.enabled;
  const explainOnly = tile.redirect !== undefined && !tile.redirect.route;
  return (
    <button
      type="button"
      data-tile-id={tile.id}
      aria-disabled={disabled || explainOnly || undefined}
      className={`flex items-start gap-2 rounded-md border p-2 text-left ${tile.redirect ? 'border-dashed' : ''} ${
        disabled
          ? 'cursor-not-allowed border-slate-200 opacity-50'
          : 'border-slate-200 hover:border-blue-400 hover:bg-blue-50'
      }`}
      onClick={onChoose}
    >
      <span className="catalog-tile-icon text-xl leading-none" aria-hidden>
        {tile.icon}
      </span>
      <span className="min-w-0 flex-1">
        <span className="block text-sm font-semibold text-slate-800">
          {tile.label}
          {tile.redirect && ' →'}
          {tile.badge && (
            <span className="ml-1 rounded-full bg-slate-100 px-1.5 text-[0.65rem] font-normal text-slate-600">
              {tile.badge}
            </span>
          )}
        </span>
        <span className="block text-xs text-slate-500">{disabled ? tile.availability!.reason : tile.hint}</span>
        {!disabled && tile.chips && tile.chips.length > 0 && (
          <span className="mt-1 flex flex-wrap gap-1">
            {tile.chips.map((c) => (
              <span key={c.text} className={`rounded border px-1.5 text-[0.65rem] ${CHIP_CLASS[c.kind]}`}>
                {c.text}
              </span>
            ))}
          </span>
        )}
      </span>
    </button>
  );
}

export function PresetSummary({ label, summary }: { label: string; summary: string }) {
  return (
    <div className="mb-3 rounded-md border border-blue-100 bg-blue-50 px-3 py-2 text-sm text-slate-700">
      <strong className="font-semibold text-slate-900">{label}</strong> — {summary}
    </div>
  );
}

export function CatalogField({ label, hint, children }: { label: string; hint?: string; children: ReactNode }) {
  return (
    <label className="mb-3 block text-sm">
      <span className="font-semibold text-slate-700">{label}</span>
      {hint && <span className="ml-1 text-xs text-slate-500">{hint}</span>}
      <div className="mt-1">{children}</div>
    </label>
  );
}

/** The details form: Enter submits while the submit button is enabled. */
export function CatalogForm({
  onBack,
  onSubmit,
  submitLabel = 'Add to plan',
  submitDisabled = false,
  children,
  'data-training-id': trainingId,
}: {
  onBack: () => void;
  onSubmit: () => void;
  submitLabel?: string;
  submitDisabled?: boolean;
  children: ReactNode;
  'data-training-id'?: string;
}) {
  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (!submitDisabled) onSubmit();
  };
  return (
    <form onSubmit={submit}>
      {children}
      <div className="mt-4 flex items-center justify-between">
        <button type="button" className="text-sm text-slate-600 hover:text-slate-900" onClick={onBack}>
          ← Back
        </button>
        <Button type="submit" disabled={submitDisabled} data-training-id={trainingId}>
          {submitLabel}
        </Button>
      </div>
    </form>
  );
}

export function OptionToggle<T extends string>({
  options,
  value,
  onChange,
  'aria-label': ariaLabel,
}: {
  options: Array<{ value: T; label: string }>;
  value: T;
  onChange: (v: T) => void;
  'aria-label': string;
}) {
  return (
    <div role="group" aria-label={ariaLabel} className="flex w-full overflow-hidden rounded-md border border-slate-300">
      {options.map((o) => (
        <button
          key={o.value}
          type="button"
          aria-pressed={o.value === value}
          className={`flex-1 px-3 py-1.5 text-sm ${o.value === value ? 'bg-blue-50 font-semibold text-blue-700' : 'bg-white text-slate-700 hover:bg-slate-50'}`}
          onClick={() => onChange(o.value)}
        >
          {o.label}
        </button>
      ))}
    </div>
  );
}

export const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

export function MonthSelect({
  value,
  onChange,
  anyLabel = '— any —',
  disabled,
  'aria-label': ariaLabel,
  className,
}: {
  value: number | null | undefined;
  onChange: (m: number | null) => void;
  anyLabel?: string;
  disabled?: boolean;
  'aria-label'?: string;
  className?: string;
}) {
  return (
    <select
      aria-label={ariaLabel}
      disabled={disabled}
      className={className ?? INPUT_CLASS}
      value={value ?? ''}
      onChange={(e) => onChange(e.target.value === '' ? null : Number(e.target.value))}
    >
      <option value="">{anyLabel}</option>
      {MONTHS.map((m, i) => (
        <option key={m} value={i + 1}>
          {m}
        </option>
      ))}
    </select>
  );
}

export const INPUT_CLASS =
  'w-full rounded-md border border-slate-300 bg-white px-2 py-1 text-sm focus:ring-2 focus:ring-emerald-500 focus:outline-none disabled:bg-slate-100 disabled:text-slate-400';
