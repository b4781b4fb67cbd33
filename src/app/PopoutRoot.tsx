// A pop-out window whose own screen has not been built yet: it names itself and
// offers its own text size.
import { lazy, useState } from 'react';

// Windows that have their own screen; the others show the placeholder below.
const WINDOWS: Record<string, ReturnType<typeof lazy>> = {
  notes: lazy(() => import('../screens/nav/NotesWindow')),
  calculators: lazy(() => import('../screens/nav/CalculatorsWindow')),
  'training-guide': lazy(() => import('../screens/training/TrainingGuideWindow')),
  search: lazy(() => import('../screens/help/SearchWindow')),
  'help-guide': lazy(() => import('../screens/help/HelpGuideWindow')),
  'training-editor': lazy(() => import('../screens/editor/CourseEditorWindow')),
  'training-diagrams': lazy(() => import('../screens/training/DiagramWindow')),
  handrail: lazy(() => import('../handrail/HandrailWindow')),
};
import { FONT_SIZE_LABELS, nextFontSize, readPopoutFontSize, writePopoutFontSize } from './windowAppearance';

const TITLES: Record<string, string> = {
  'training-guide': 'Training Guide',
  'training-editor': 'Course Editor',
  'training-diagrams': 'Course Diagrams',
  notes: 'Notes',
  calculators: 'Calculators',
  handrail: 'Handrail',
  'help-guide': 'Help & Guide',
  search: 'Search',
};

export function PopoutFontSizeButton({ windowId, className = '' }: { windowId: string; className?: string }) {
  const [size, setSize] = useState(() => readPopoutFontSize(windowId));
  const label = FONT_SIZE_LABELS[size];
  return (
    <button
      type="button"
      className={`rounded border border-slate-300 bg-white px-2 py-1 text-sm ${className}`}
      title={`Text size: ${label} — click to cycle (this window only)`}
      aria-label={`Text size: ${label}. Click to cycle. Applies to this window only.`}
      onClick={() => {
        const next = nextFontSize(size);
        writePopoutFontSize(windowId, next);
        setSize(next);
      }}
    >
      Aa
    </button>
  );
}

export default function PopoutRoot({ label }: { label: string }) {
  const Own = WINDOWS[label];
  if (Own) return <Own />;
  return (
    <div className="flex h-full flex-col bg-slate-50" data-testid="popout-root">
      <header className="flex items-center justify-between border-b border-slate-200 bg-white px-4 py-3">
        <h1 className="m-0 text-lg font-semibold text-slate-800">Vel · {label}</h1>
        <PopoutFontSizeButton windowId={label} />
      </header>
      <div className="p-4 text-sm text-slate-600">
        <p className="m-0">
          The {TITLES[label] ?? label} window arrives in a coming version of Vel. Everything it will show is in the main
          window meanwhile.
        </p>
        <span hidden data-testid="window-label">
          {label}
        </span>
      </div>
    </div>
  );
}
