// The catalogue's question picker: a button showing the chosen question, opening a
// searchable list by group with each question's readiness dot and answer pattern.
import { useEffect, useRef, useState } from 'react';
import type { ScenarioCatalogue } from '../../core/questions';
import { answerPattern } from '../../core/questions';
import { useCore } from '../../state/core';
import { matchingGroups } from './scenarioCheck';

const LEGEND_PATTERNS: [string, string][] = [
  ['🎓', ' How-to'],
  ['🛠', ' Tool'],
  ['💬', ' Guided'],
  ['📋', ' Explainer'],
  ['📊', ' Odds of success'],
];

function Dot({ ready }: { ready: boolean }) {
  return (
    <span
      aria-hidden="true"
      title={ready ? 'Enough is entered to answer this' : 'Some required data is still missing'}
      className={`inline-block h-2 w-2 shrink-0 rounded-full ${ready ? 'bg-emerald-500' : 'bg-amber-400'}`}
    />
  );
}

export function QuestionSelector({
  catalogue,
  selectedId,
  readiness,
  onSelect,
}: {
  catalogue: ScenarioCatalogue;
  selectedId: string;
  readiness: Record<string, boolean>;
  onSelect: (id: string) => void;
}) {
  const core = useCore();
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  const box = useRef<HTMLDivElement>(null);
  const searchBox = useRef<HTMLInputElement>(null);
  const selected = catalogue.questions.find((q) => q.id === selectedId) ?? catalogue.questions[0];
  const pattern = answerPattern(core, selected.id);

  useEffect(() => {
    if (!open) return;
    searchBox.current?.focus();
    const onDown = (e: MouseEvent) => {
      if (box.current && !box.current.contains(e.target as Node)) setOpen(false);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') setOpen(false);
    };
    document.addEventListener('mousedown', onDown);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onDown);
      document.removeEventListener('keydown', onKey);
    };
  }, [open]);

  const groups = matchingGroups(catalogue.groups, catalogue.questions, search);

  return (
    <div ref={box} className="relative" data-training-id="training-scenariocheck-selector">
      <button
        type="button"
        className="flex w-full items-center gap-2 rounded-md border border-slate-300 bg-white px-3 py-2 text-left text-sm hover:border-slate-400"
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => {
          if (!open) setSearch('');
          setOpen(!open);
        }}
      >
        <span title={pattern.label}>{pattern.icon}</span>
        <span className="min-w-0 flex-1 truncate">{selected.label}</span>
        <span aria-hidden="true">▾</span>
      </button>
      {open && (
        <div className="absolute z-20 mt-1 w-full rounded-md border border-slate-200 bg-white shadow-lg">
          <div className="border-b border-slate-100 p-2">
            <input
              ref={searchBox}
              type="search"
              className="w-full rounded border border-slate-300 px-2 py-1 text-sm"
              placeholder="Search scenarios…"
              aria-label="Search scenarios"
              value={search}
              onChange={(e) => setSearch(e.target.value)}
            />
          </div>
          <div role="listbox" aria-label="Client questions" className="max-h-96 overflow-y-auto">
            {groups.length === 0 && (
              <p className="px-3 py-2 text-sm text-slate-500">{`No scenarios match "${search}".`}</p>
            )}
            {groups.map((g) => (
              <div key={g.label}>
                <div className="sticky top-0 bg-slate-50 px-3 py-1 text-xs font-semibold uppercase tracking-wide text-slate-500">
                  {g.label}
                </div>
                {g.questions.map((q) => {
                  const p = answerPattern(core, q.id);
                  const isSelected = q.id === selected.id;
                  return (
                    <button
                      key={q.id}
                      type="button"
                      role="option"
                      aria-selected={isSelected}
                      className={`flex w-full items-center gap-2 px-3 py-1.5 text-left text-sm hover:bg-slate-100 ${
                        isSelected ? 'bg-sky-50 font-medium' : ''
                      }`}
                      onClick={() => {
                        onSelect(q.id);
                        setOpen(false);
                      }}
                    >
                      <Dot ready={readiness[q.id] === true} />
                      <span className="min-w-0 flex-1">{q.label}</span>
                      <span title={p.label}>{p.icon}</span>
                    </button>
                  );
                })}
              </div>
            ))}
          </div>
          <div className="flex flex-wrap items-center gap-3 border-t border-slate-100 px-3 py-2 text-xs text-slate-500">
            <span className="inline-flex items-center gap-1">
              <Dot ready />
              {' Ready'}
            </span>
            <span className="inline-flex items-center gap-1">
              <Dot ready={false} />
              {' Missing data'}
            </span>
            {LEGEND_PATTERNS.map(([icon, label]) => (
              <span key={label}>
                {icon}
                {label}
              </span>
            ))}
          </div>
        </div>
      )}
    </div>
  );
}
