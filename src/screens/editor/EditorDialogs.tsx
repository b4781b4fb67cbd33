// The Course Editor's dialogs: the new course's title, the built-in lesson picker, the
// intro, the help drawer and the Markdown syntax reference.
import { useState, type ReactNode } from 'react';
import { useModalA11y } from '../../components/useModalA11y';
import type { BuiltinLessonEntry } from './editorState';

export function Dialog({
  title,
  onClose,
  children,
  wide,
}: {
  title: string;
  onClose: () => void;
  children: ReactNode;
  wide?: boolean;
}) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-modal="true"
        aria-label={title}
        className={`flex max-h-[90vh] w-full ${wide ? 'max-w-[44rem]' : 'max-w-[30rem]'} flex-col overflow-hidden rounded-xl bg-white shadow-2xl`}
        onClick={(e) => e.stopPropagation()}
      >
        <h2 className="m-0 border-b border-slate-200 px-5 py-3 text-base font-semibold">{title}</h2>
        <div className="min-h-0 overflow-y-auto px-5 py-4 text-sm text-slate-700">{children}</div>
      </div>
    </div>
  );
}

export function TitlePrompt({ onCreate, onCancel }: { onCreate: (title: string) => void; onCancel: () => void }) {
  const [title, setTitle] = useState('');
  return (
    <Dialog title="New course" onClose={onCancel}>
      <label className="block space-y-1">
        <span className="text-xs font-semibold">Course title</span>
        <input
          autoFocus
          className="w-full rounded border border-slate-300 px-2 py-1"
          placeholder="New Course"
          value={title}
          onChange={(e) => setTitle(e.target.value)}
          onKeyDown={(e) => e.key === 'Enter' && onCreate(title)}
          data-testid="new-course-title"
        />
      </label>
      <div className="mt-4 flex justify-end gap-2">
        <button type="button" className="rounded border border-slate-300 px-3 py-1.5" onClick={onCancel}>
          Cancel
        </button>
        <button type="button" className="rounded bg-teal-600 px-3 py-1.5 text-white" onClick={() => onCreate(title)}>
          Create
        </button>
      </div>
    </Dialog>
  );
}

export function CopyPicker(p: {
  lessons: readonly BuiltinLessonEntry[];
  onPick: (id: string) => void;
  onCancel: () => void;
}) {
  const [query, setQuery] = useState('');
  const q = query.trim().toLowerCase();
  const shown = p.lessons.filter((l) => l.title.toLowerCase().includes(q));
  return (
    <Dialog title="Copy from a built-in lesson" onClose={p.onCancel} wide>
      <input
        autoFocus
        className="mb-3 w-full rounded border border-slate-300 px-2 py-1"
        placeholder="Search by title…"
        aria-label="Search lessons"
        value={query}
        onChange={(e) => setQuery(e.target.value)}
      />
      {shown.length === 0 ? (
        <p className="m-0 text-slate-500">No lessons match "{query}".</p>
      ) : (
        <ul className="m-0 list-none space-y-1 p-0">
          {shown.map((l) => (
            <li key={l.id}>
              <button
                type="button"
                className="block w-full rounded px-2 py-1.5 text-left hover:bg-slate-100"
                onClick={() => p.onPick(l.id)}
              >
                <span className="block font-medium">{l.title}</span>
                <span className="block text-xs text-slate-500">
                  {l.stepCount} steps · {l.filename}
                </span>
              </button>
            </li>
          ))}
        </ul>
      )}
      <div className="mt-4 flex justify-end">
        <button type="button" className="rounded border border-slate-300 px-3 py-1.5" onClick={p.onCancel}>
          Cancel
        </button>
      </div>
    </Dialog>
  );
}

export function IntroDialog({ onClose }: { onClose: () => void }) {
  return (
    <Dialog title="About the Course Editor" onClose={onClose} wide>
      <span className="rounded-full bg-purple-100 px-2 py-0.5 text-xs font-semibold text-purple-800">
        Advanced feature
      </span>
      <div className="mt-3 flex flex-col gap-2">
        <p className="m-0">
          Here you write your own training courses: a title, a few details and a list of steps. Each step names a screen
          of the main window, the text the Training Guide shows beside it and, if you like, one element to highlight and
          a floating callout.
        </p>
        <p className="m-0">
          Your courses are saved as Markdown files in your application-data folder, under "My Courses" here. Installed
          App Courses are shown read-only; copy one to My Courses to change it, or start from a copy of a built-in
          lesson.
        </p>
        <p className="m-0">
          Nothing here touches the plan that is open in the main window. "🎓 Preview" plays the course in the Training
          Guide on a sample plan and puts your own plan back when the preview ends.
        </p>
      </div>
      <div className="mt-4 flex justify-end">
        <button type="button" className="rounded bg-teal-600 px-3 py-1.5 text-white" onClick={onClose}>
          Got it
        </button>
      </div>
    </Dialog>
  );
}

export function HelpDrawer(p: {
  onClose: () => void;
  onIntro: () => void;
  onSyntax: () => void;
  /** Whether this build's narration tools are shown (a development build in the desktop app). */
  narration: boolean;
}) {
  const ref = useModalA11y<HTMLDivElement>(p.onClose);
  return (
    <div className="fixed inset-0 z-[60] bg-black/30" onClick={p.onClose}>
      <aside
        ref={ref}
        role="dialog"
        aria-label="Help — Course Editor"
        className="absolute right-0 top-0 flex h-full w-[24rem] max-w-full flex-col bg-white shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="flex items-center justify-between border-b border-slate-200 px-4 py-3">
          <h2 className="m-0 text-base font-semibold">Help — Course Editor</h2>
          <button type="button" aria-label="Close help" onClick={p.onClose}>
            ✕
          </button>
        </div>
        <div className="min-h-0 flex-1 space-y-4 overflow-y-auto px-4 py-3 text-sm text-slate-700">
          <section>
            <h3 className="m-0 text-sm font-semibold">What this tool is</h3>
            <p className="m-0 mt-1">
              A writer for training courses: each course is one Markdown file of steps that the Training Guide plays
              over the main window.
            </p>
          </section>
          <section>
            <h3 className="m-0 text-sm font-semibold">Guided vs. Markdown</h3>
            <p className="m-0 mt-1">
              Both views edit the same file. The guided form offers pickers for screens and targets; the Markdown view
              shows the file itself. A change in the form rewrites the text in its standard form; a typed change in the
              text reaches the form when you switch back, provided the text still reads as a course.
            </p>
          </section>
          <section>
            <h3 className="m-0 text-sm font-semibold">Step tree (left panel)</h3>
            <p className="m-0 mt-1">
              The outline lists the steps. Click one to jump to its card, click a badge to open that part of the step,
              and drag a row onto another to move the step there.
            </p>
          </section>
          <section>
            <h3 className="m-0 text-sm font-semibold">Generate with AI (dev builds only)</h3>
            {p.narration ? (
              <p className="m-0 mt-1">
                Each step's Audio section has 🔊 Generate with AI, which speaks the step's text through the OpenAI
                speech service once the pronunciation catalog has rewritten its acronyms, and 🔤 Check Jargon, which
                lists the glossary terms the text uses and whether the catalog already says how to speak them. 🎛 TTS
                settings holds the voice, the delivery instructions and the catalog: 🔊 Test plays one entry in a short
                sentence, and every change to the catalog is written to src/training/pronunciations.json.
              </p>
            ) : (
              <p className="m-0 mt-1">
                Spoken narration generated from a step's text is a development-build tool and is not part of this build.
              </p>
            )}
          </section>
          <div className="flex flex-col gap-2">
            <button type="button" className="rounded border border-slate-300 px-3 py-1.5" onClick={p.onIntro}>
              Show the full welcome intro again
            </button>
            <button type="button" className="rounded border border-slate-300 px-3 py-1.5" onClick={p.onSyntax}>
              Open the full markdown syntax reference
            </button>
          </div>
        </div>
      </aside>
    </div>
  );
}

const EXAMPLE = `# Reading Your Income
<!-- lesson-id: reading-your-income -->
<!-- category: Review -->
<!-- description: Where the plan's income shows and what it counts. -->
<!-- level: basic -->

## The Income screen
- route: /income
- target: training-income-heading

Everything that arrives on its own schedule is listed here.

## The total
- route: /income
- target: training-income-total
- callout: 2-7
- callout-text: Recurring income, in today's dollars
- completion: timed
- delay: 6

The strip adds up your recurring income each month.`;

const HEADERS: ReadonlyArray<[string, string]> = [
  ['lesson-id', 'letters, digits, "_" and "-"; blank gives one made from the title'],
  ['category', 'the picker\'s topic, e.g. "Set up" or "Review"; "Custom" when absent'],
  ['description', 'one line shown in the picker'],
  ['order', 'a whole number: the place on the recommended path'],
  ['level', 'basic, intermediate or advanced'],
  ['kind', 'how-to, scenario or standard'],
  ['sample-plan', 'the example plan a sample run opens'],
  ['autoplay', 'true to play the course by itself'],
  ['autoplay-pause', 'whole seconds between steps when playing by itself'],
  ['copied-from', 'id@version of the App Course this one was copied from'],
];

const DIRECTIVES: ReadonlyArray<[string, string]> = [
  ['route', 'the screen, e.g. /income or /what-if?tab=monteCarlo (required)'],
  ['target', 'the data-training-id of the element to highlight'],
  ['completion', 'manual (Next), value-present (the target is filled in) or timed'],
  ['delay', 'seconds before a timed step moves on'],
  ['image', 'a picture shown with the callout'],
  ['image-highlight', 'the named part of a built-in diagram to light up'],
  ['image-window', 'main (the default: in the main window with the step) or popout (the Course Diagrams window)'],
  ['image-grid-a / image-grid-b', 'grid cells "row-column" (1 to 9) that place the picture'],
  ['audio', 'a narration clip played with the step'],
  ['callout / callout-b', 'one or two grid cells that place the floating callout'],
  ['callout-text', 'the callout\'s text ("\\n" for a new line)'],
  ['callout-bg / callout-color', 'background and text colours, e.g. #0f172a'],
  ['callout-border', 'true for a border in the text colour'],
  ['callout-font / callout-font-size', 'a font-family list and a size in pixels (6 to 200)'],
  ['callout-align / callout-valign', 'left, center or right; top, middle or bottom'],
  ['autofill / autofill-source', 'a value put into the target; literal, today or sample-default'],
];

export function SyntaxReference({ onClose }: { onClose: () => void }) {
  return (
    <Dialog title="Course markdown syntax" onClose={onClose} wide>
      <div className="flex flex-col gap-3">
        <p className="m-0">
          A course is one text: a "# " title line, header comments with its details, then one "## " section per step.
          Each step starts with its directive lines ("- key: value"), followed by the instruction text the guide shows,
          where ordinary Markdown (bold, lists, links) is allowed.
        </p>
        <pre className="m-0 overflow-x-auto rounded bg-slate-900 p-3 text-xs text-slate-100">{EXAMPLE}</pre>
        <h3 className="m-0 text-sm font-semibold">Header comments</h3>
        <Table rows={HEADERS} />
        <h3 className="m-0 text-sm font-semibold">Step directives</h3>
        <Table rows={DIRECTIVES} />
        <p className="m-0 text-xs text-slate-500">
          The built-in lessons use a few more directives (window, action, wait-for, await, click, waiting-hint) and
          headers (audience, writes, voice, course-number) that drive the program's own windows. The editor cannot keep
          them: Validate lists any it finds, and Save names them and asks before the file is rewritten without them.
        </p>
      </div>
      <div className="mt-4 flex justify-end">
        <button type="button" className="rounded border border-slate-300 px-3 py-1.5" onClick={onClose}>
          Close
        </button>
      </div>
    </Dialog>
  );
}

function Table({ rows }: { rows: ReadonlyArray<[string, string]> }) {
  return (
    <table className="w-full text-left text-xs">
      <tbody>
        {rows.map(([k, v]) => (
          <tr key={k} className="border-t border-slate-100">
            <td className="py-1 pr-3 align-top font-mono">{k}</td>
            <td className="py-1">{v}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
