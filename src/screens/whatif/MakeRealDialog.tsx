// The confirmation before a question's changes are written into the plan for real.
import { useModalA11y } from '../../components';
import type { WhatIfRefusal } from '../../core/whatif';
import { useKindTable } from './kindTable';
import type { PlacedChange } from './WhatIfTimeline';
import { ChangeLines } from './parts';

export type MakeRealStage =
  { stage: 'confirm' } | { stage: 'refused'; refusals: WhatIfRefusal[] } | { stage: 'noBackup' };

export function MakeRealDialog({
  placed,
  describe,
  stage,
  onCancel,
  onConfirm,
  onWriteWithoutBackup,
}: {
  placed: PlacedChange[];
  describe: (p: PlacedChange) => string;
  stage: MakeRealStage;
  onCancel: () => void;
  onConfirm: () => void;
  onWriteWithoutBackup: () => void;
}) {
  const ref = useModalA11y<HTMLDivElement>(onCancel);
  const kinds = useKindTable();
  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4" onClick={onCancel}>
      <div
        ref={ref}
        role="dialog"
        aria-modal="true"
        aria-label="Make this what-if real"
        className="w-full max-w-[34rem] overflow-hidden rounded-xl bg-white shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="bg-amber-50 px-5 py-3">
          <h2 className="m-0 text-base font-semibold text-amber-900">Write these changes into your plan?</h2>
        </div>
        <div className="space-y-3 px-5 py-4 text-sm text-slate-700">
          <p className="m-0">
            Everything below becomes part of your plan for real, exactly as the answer shows it. This is the only thing
            on this screen that changes your plan.
          </p>
          <ChangeLines items={placed.map((p) => ({ key: p.id, kind: p.change.kind, text: describe(p) }))} />
          <p className="m-0 text-xs text-slate-500">
            Your saved what-ifs are kept. Undo by editing the plan back, or by reopening a saved copy of it — this does
            not create a restore point of its own.
          </p>
          {stage.stage === 'refused' && (
            <div role="alert" className="rounded border border-amber-300 bg-amber-50 p-3 text-amber-900">
              <p className="m-0 font-semibold">Nothing was written: these changes no longer fit your plan.</p>
              <ul className="m-0 mt-1 list-disc pl-5">
                {stage.refusals.map((r, i) => (
                  <li key={i}>
                    {kinds.of(r.change.kind).label}: {r.reason}
                  </li>
                ))}
              </ul>
            </div>
          )}
          {stage.stage === 'noBackup' && (
            <div role="alert" className="rounded border border-red-300 bg-red-50 p-3 text-red-900">
              <p className="m-0 font-semibold">The plan as it is now could not be kept as a backup.</p>
              <p className="m-0 mt-1">
                Writing the changes anyway leaves no copy of the earlier plan to go back to. Save the plan to a file
                first if you may want it back.
              </p>
            </div>
          )}
        </div>
        <div className="flex justify-end gap-2 px-5 pb-4">
          <button
            type="button"
            className="rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50"
            onClick={onCancel}
          >
            Cancel
          </button>
          {stage.stage === 'confirm' && (
            <button
              type="button"
              className="rounded-md bg-amber-600 px-3 py-1.5 text-sm text-white hover:bg-amber-700"
              onClick={onConfirm}
            >
              Write them into my plan
            </button>
          )}
          {stage.stage === 'noBackup' && (
            <button
              type="button"
              className="rounded-md bg-red-600 px-3 py-1.5 text-sm text-white hover:bg-red-700"
              onClick={onWriteWithoutBackup}
            >
              Write them without a backup
            </button>
          )}
        </div>
      </div>
    </div>
  );
}
