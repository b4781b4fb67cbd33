// The left column while a course is open: its details, its steps with their badges,
// and drag-and-drop reordering.
import type { CourseDraft } from './draft';
import { featureOf, stepBadges, targetDescription, type StepSection } from './formModel';

export interface CourseOutlineProps {
  draft: CourseDraft;
  onDetails: () => void;
  onSteps: () => void;
  onStep: (position: number) => void;
  onSection: (position: number, section: StepSection) => void;
  onMove: (from: number, to: number) => void;
  readOnly: boolean;
}

export function CourseOutline(p: CourseOutlineProps) {
  const { draft } = p;
  return (
    <nav className="flex flex-col gap-2" aria-label="Course outline" data-testid="course-outline">
      <p className="m-0 truncate text-sm font-semibold text-slate-800">
        📚 {draft.title.trim() || '(untitled course)'}
      </p>
      <button
        type="button"
        className="block w-full rounded px-2 py-1 text-left text-sm hover:bg-slate-100"
        onClick={p.onDetails}
      >
        📋 Course details
      </button>
      <button
        type="button"
        className="block w-full rounded px-2 py-1 text-left text-sm hover:bg-slate-100"
        onClick={p.onSteps}
      >
        📑 Steps
      </button>
      {draft.steps.length === 0 ? (
        <p className="m-0 px-2 text-sm text-slate-500">No steps yet.</p>
      ) : (
        <ol className="m-0 list-none space-y-1 p-0">
          {draft.steps.map((s, i) => {
            const feature = featureOf(s.route);
            const target = s.targetId ? targetDescription(s.route, s.targetId) : undefined;
            const where = feature?.label || s.route.trim() || 'No route set';
            return (
              <li
                key={i}
                draggable={!p.readOnly}
                onDragStart={(e) => e.dataTransfer.setData('text/plain', String(i))}
                onDragOver={(e) => e.preventDefault()}
                onDrop={(e) => {
                  e.preventDefault();
                  const from = Number.parseInt(e.dataTransfer.getData('text/plain'), 10);
                  if (Number.isInteger(from) && from !== i && from >= 0 && from < draft.steps.length) p.onMove(from, i);
                }}
                className="rounded border border-transparent hover:border-slate-200"
                data-testid={`outline-step-${i}`}
              >
                <button
                  type="button"
                  className="flex w-full items-start gap-1 px-1 py-1 text-left text-sm"
                  onClick={() => p.onStep(i)}
                >
                  <span aria-hidden="true" className="cursor-grab text-slate-400">
                    ⋮⋮
                  </span>
                  <span title={target ? `${where} → ${target}` : where}>{feature?.icon ?? '•'}</span>
                  <span className="min-w-0 flex-1 truncate">
                    {i + 1}. {s.title.trim() || '(untitled step)'}
                  </span>
                </button>
                {stepBadges(s).length > 0 && (
                  <div className="flex flex-wrap gap-1 pb-1 pl-7">
                    {stepBadges(s).map((b) => (
                      <button
                        key={b.label}
                        type="button"
                        className="rounded-full bg-slate-100 px-1.5 text-[11px] text-slate-700 hover:bg-teal-100"
                        onClick={() => p.onSection(i, b.section)}
                      >
                        {b.icon} {b.label}
                      </button>
                    ))}
                  </div>
                )}
              </li>
            );
          })}
        </ol>
      )}
    </nav>
  );
}
