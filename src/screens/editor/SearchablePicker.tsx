// A button that opens a searchable list beside it: categories, routes and targets in
// the guided course form. The list floats outside the page flow, below the button or
// above it when there is more room there.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';

export interface PickerOption {
  value: string;
  label: string;
  subLabel?: string;
}

export interface PickerGroup {
  label: string;
  options: readonly PickerOption[];
}

export interface SearchablePickerProps {
  value: string;
  displayLabel?: string;
  placeholder: string;
  groups: readonly PickerGroup[];
  onChange: (value: string) => void;
  onClear?: () => void;
  emptyMessage: string;
  allowTyped?: boolean;
  disabled?: boolean;
  testId?: string;
}

export interface ListPlacement {
  top: number;
  left: number;
  width: number;
  maxHeight: number;
}

const GAP = 4;
const EDGE = 8;

/** Where the floating list goes for a button's box, the list's own height and the viewport. */
export function placeList(
  button: { top: number; bottom: number; left: number; width: number },
  listHeight: number,
  viewport: { width: number; height: number },
  rem = 16,
): ListPlacement {
  const below = viewport.height - button.bottom - GAP;
  const above = button.top - GAP;
  const flip = below < listHeight && above > below;
  const width = Math.min(Math.max(button.width, 22 * rem), 28 * rem);
  const left = Math.max(EDGE, Math.min(button.left, viewport.width - EDGE - width));
  const top = flip ? Math.max(EDGE, button.top - listHeight - GAP) : button.bottom + GAP;
  return { top, left, width, maxHeight: (flip ? above : below) - EDGE };
}

/** The groups left by a query (label or value contains it), empty groups dropped. */
export function filterGroups(groups: readonly PickerGroup[], query: string): PickerGroup[] {
  const q = query.trim().toLowerCase();
  return groups
    .map((g) => ({
      ...g,
      options: g.options.filter((o) => !q || o.label.toLowerCase().includes(q) || o.value.toLowerCase().includes(q)),
    }))
    .filter((g) => g.options.length > 0);
}

export function SearchablePicker(p: SearchablePickerProps) {
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState('');
  const [place, setPlace] = useState<ListPlacement | null>(null);
  const button = useRef<HTMLButtonElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const search = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    if (!open || !button.current) return;
    const r = button.current.getBoundingClientRect();
    const rem = parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;
    const h = list.current?.scrollHeight ?? 320;
    setPlace(placeList(r, Math.min(h, 360), { width: window.innerWidth, height: window.innerHeight }, rem));
    search.current?.focus();
  }, [open]);

  useEffect(() => {
    if (!open) return;
    const down = (e: PointerEvent) => {
      const t = e.target as Node;
      if (!button.current?.contains(t) && !list.current?.contains(t)) setOpen(false);
    };
    const key = (e: KeyboardEvent) => e.key === 'Escape' && setOpen(false);
    document.addEventListener('pointerdown', down);
    document.addEventListener('keydown', key);
    return () => {
      document.removeEventListener('pointerdown', down);
      document.removeEventListener('keydown', key);
    };
  }, [open]);

  const choose = (v: string) => {
    setOpen(false);
    p.onChange(v);
  };
  const typed = query.trim();
  const shown = filterGroups(p.groups, query);
  const offerTyped =
    p.allowTyped &&
    typed !== '' &&
    !p.groups.some((g) => g.options.some((o) => o.value.toLowerCase() === typed.toLowerCase()));

  return (
    <>
      <button
        ref={button}
        type="button"
        disabled={p.disabled}
        data-testid={p.testId}
        className="flex w-full items-center justify-between rounded border border-slate-300 bg-white px-2 py-1 text-left text-sm disabled:bg-slate-100"
        onClick={() => {
          setQuery('');
          setPlace(null);
          setOpen((o) => !o);
        }}
      >
        <span className={p.value ? 'truncate text-slate-800' : 'truncate text-slate-400'}>
          {p.value ? p.displayLabel || p.value : p.placeholder}
        </span>
        <span aria-hidden="true" className="ml-2 text-slate-500">
          ▾
        </span>
      </button>
      {open &&
        createPortal(
          <div
            ref={list}
            role="listbox"
            className="fixed z-[70] flex flex-col overflow-hidden rounded-lg border border-slate-300 bg-white shadow-xl"
            style={
              place
                ? { top: place.top, left: place.left, width: place.width, maxHeight: place.maxHeight }
                : { visibility: 'hidden', top: 0, left: 0 }
            }
          >
            <input
              ref={search}
              value={query}
              onChange={(e) => setQuery(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter' && offerTyped) choose(typed);
              }}
              placeholder="Search…"
              aria-label="Search"
              className="m-2 rounded border border-slate-300 px-2 py-1 text-sm"
            />
            <div className="overflow-y-auto pb-2">
              {offerTyped && (
                <button
                  type="button"
                  className="block w-full px-3 py-1.5 text-left text-sm hover:bg-teal-50"
                  onClick={() => choose(typed)}
                >
                  <span className="font-medium">Use "{typed}"</span>
                  <span className="block text-xs text-slate-500">
                    Not in the known list — e.g. a screen's own tab, like /what-if?tab=monteCarlo
                  </span>
                </button>
              )}
              {p.onClear && (
                <button
                  type="button"
                  className="block w-full px-3 py-1.5 text-left text-sm text-slate-600 hover:bg-slate-100"
                  onClick={() => {
                    setOpen(false);
                    p.onClear?.();
                  }}
                >
                  (none)
                </button>
              )}
              {shown.length === 0 && !offerTyped && (
                <p className="m-0 px-3 py-2 text-sm text-slate-500">{p.emptyMessage}</p>
              )}
              {shown.map((g) => (
                <div key={g.label}>
                  <p className="m-0 bg-slate-50 px-3 py-1 text-xs font-semibold uppercase tracking-wide text-slate-500">
                    {g.label}
                  </p>
                  {g.options.map((o) => (
                    <button
                      key={o.value}
                      type="button"
                      role="option"
                      aria-selected={o.value === p.value}
                      className={`block w-full px-3 py-1.5 text-left text-sm hover:bg-teal-50 ${o.value === p.value ? 'bg-teal-100' : ''}`}
                      onClick={() => choose(o.value)}
                    >
                      {o.label}
                      {o.subLabel && <span className="block text-xs text-slate-500">{o.subLabel}</span>}
                    </button>
                  ))}
                </div>
              ))}
            </div>
          </div>,
          document.body,
        )}
    </>
  );
}
