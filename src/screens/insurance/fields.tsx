// The labelled field the insurance rooms' forms are built from.
import type { ReactNode } from 'react';

export const INPUT_CLASS = 'w-full rounded border border-slate-300 px-2 py-1 text-sm';

export function Field({ label, children, note }: { label: string; children: ReactNode; note?: ReactNode }) {
  return (
    <label className="flex flex-col gap-1 text-xs text-slate-600">
      <span className="font-medium text-slate-700">{label}</span>
      {children}
      {note && <span className="text-[11px] text-slate-500">{note}</span>}
    </label>
  );
}
