// The "✓ Saved" flag of the entry screens: shown for a moment after each change.
import { useCallback, useEffect, useRef, useState } from 'react';

export function useSavedFlash(ms = 1500): { saved: boolean; flash: () => void } {
  const [saved, setSaved] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => void (timer.current && clearTimeout(timer.current)), []);
  const flash = useCallback(() => {
    setSaved(true);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setSaved(false), ms);
  }, [ms]);
  return { saved, flash };
}

export function SavedFlag({ saved }: { saved: boolean }) {
  return (
    <span
      role="status"
      aria-live="polite"
      className={`text-xs font-semibold text-emerald-700 transition-opacity ${saved ? 'opacity-100' : 'opacity-0'}`}
    >
      {saved ? '✓ Saved' : ''}
    </span>
  );
}

/** The record just added: its id for a while, so its card can be scrolled to and outlined. */
export function useJustAdded(ms = 2400): { justAdded: string | null; mark: (id: string) => void } {
  const [justAdded, setJustAdded] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => void (timer.current && clearTimeout(timer.current)), []);
  const mark = useCallback(
    (id: string) => {
      setJustAdded(id);
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(() => setJustAdded(null), ms);
    },
    [ms],
  );
  return { justAdded, mark };
}

/** Scrolls the element with this id into view once it is drawn. */
export function scrollToElement(id: string, block: ScrollLogicalPosition = 'start'): void {
  requestAnimationFrame(() =>
    requestAnimationFrame(() => document.getElementById(id)?.scrollIntoView({ behavior: 'smooth', block })),
  );
}
