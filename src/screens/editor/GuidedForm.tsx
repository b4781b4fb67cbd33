// The guided view of a course: its details and one card per step, each with collapsible
// sections. Every change hands a new draft to the editor, which rewrites the Markdown.
import type { ReactNode } from 'react';
import type { StepCompletion } from '../../core/generated/guidance';
import { CalloutDesigner } from './CalloutDesigner';
import { newStepDraft, type CourseDraft, type MediaAddresses, type StepDraft } from './draft';
import {
  featureOf,
  moveStep,
  routeGroups,
  stepSectionKey,
  targetDescription,
  targetGroups,
  type StepSection,
} from './formModel';
import { staleNarrationText } from './narration';
import { SearchablePicker } from './SearchablePicker';
import { AudioSection, ImageSection, type StepMediaActions } from './StepMedia';

const PICK_TITLE =
  "Click an element in the main window to capture it as this step's target — adds a data-training-id to its real source line if it doesn't already have one (you'll see a preview and confirm before anything is written).";

const CATEGORIES = ['Set up', 'Review', 'Explore', 'Decide', 'Understand'];
const TYPE_HINTS: Record<string, string> = {
  'how-to': 'A detailed walkthrough of doing one specific thing',
  scenario: 'The steps to accomplish a particular goal or situation',
  standard: 'Neither of the above',
};
const COMPLETIONS: ReadonlyArray<[StepCompletion, string]> = [
  ['manual', 'Manual — user clicks Next'],
  ['value-present', 'Value present — field must be filled in'],
  ['timed', 'Timed — auto-advances after a delay'],
];
const input = 'w-full rounded border border-slate-300 px-2 py-1 text-sm disabled:bg-slate-100';
const label = 'block text-xs font-semibold text-slate-700';
const note = 'ml-1 font-normal text-slate-500';

export interface GuidedFormProps {
  draft: CourseDraft;
  onChange: (d: CourseDraft) => void;
  readOnly: boolean;
  examplePlans: ReadonlyArray<{ id: string; title: string }>;
  collapsed: ReadonlySet<string>;
  onToggle: (key: string) => void;
  highlighted: number | null;
  /** The two-cell grid choice after a click on `cell` (the core's rule). */
  toggleCells: (a: string, b: string, cell: string) => { a: string; b: string };
  /** "Test" of a step's target or callout on the main window; absent where the main window cannot be reached. */
  onTest?: (position: number, test: 'target' | 'callout') => void;
  /** The steps whose test readout is shown, and the readout's ✕. */
  tested?: Readonly<Record<number, true>>;
  onHideReadout?: (position: number) => void;
  /** The page addresses of the draft's pictures and clips. */
  addresses?: MediaAddresses;
  /** Uploading, removing and reusing media; absent where there is no disk (outside the desktop app). */
  media?: StepMediaActions;
  /** Picking a step's target by clicking it in the main window. */
  pick?: {
    picking: number | null;
    flash: { position: number; id: string } | null;
    start: (position: number) => void;
    cancel: () => void;
  };
  /** The steps whose narration clip no longer matches its text, voice or settings. */
  narrationStale?: ReadonlySet<number>;
  /** Narration can be generated here (development builds only). */
  narrationAvailable?: boolean;
  /** Development builds: the Audio section's narration controls of one step. */
  narrationControls?: (position: number) => ReactNode;
}

function TestButton({ title, onClick }: { title: string; onClick: () => void }) {
  return (
    <button
      type="button"
      title={title}
      className="rounded border border-slate-300 bg-white px-2 py-0.5 text-xs hover:bg-slate-50"
      onClick={onClick}
    >
      Test
    </button>
  );
}

function Field({ title, hint, children }: { title: string; hint?: string; children: ReactNode }) {
  return (
    <label className="block space-y-1">
      <span className={label}>
        {title}
        {hint && <span className={note}>{hint}</span>}
      </span>
      {children}
    </label>
  );
}

function Section(p: {
  id: string;
  sectionKey: string;
  title: string;
  hint?: string;
  collapsed: boolean;
  onToggle: (key: string) => void;
  dashed?: boolean;
  children: ReactNode;
}) {
  return (
    <section
      id={p.id}
      className={`rounded-lg border ${p.dashed ? 'border-dashed border-slate-300 opacity-70' : 'border-slate-200'} bg-white`}
    >
      <button
        type="button"
        className="flex w-full items-center justify-between px-3 py-2 text-left"
        aria-expanded={!p.collapsed}
        onClick={() => p.onToggle(p.sectionKey)}
      >
        <span className="text-sm font-semibold text-slate-800">
          {p.title}
          {p.hint && <span className="ml-2 text-xs font-normal text-slate-500">{p.hint}</span>}
        </span>
        <span aria-hidden="true" className="text-slate-500">
          {p.collapsed ? '▸' : '▾'}
        </span>
      </button>
      {!p.collapsed && <div className="flex flex-col gap-3 border-t border-slate-100 px-3 py-3">{p.children}</div>}
    </section>
  );
}

/** A 9 by 9 grid of cells with the two-cell choice. */
function CellGrid({
  a,
  b,
  onChange,
  disabled,
  toggle,
}: {
  a: string;
  b: string;
  onChange: (a: string, b: string) => void;
  disabled: boolean;
  toggle: GuidedFormProps['toggleCells'];
}) {
  const cells: string[] = [];
  for (let r = 1; r <= 9; r++) for (let c = 1; c <= 9; c++) cells.push(`${r}-${c}`);
  return (
    <div className="grid w-fit grid-cols-9 gap-0.5">
      {cells.map((cell) => (
        <button
          key={cell}
          type="button"
          title={cell}
          aria-label={cell}
          aria-pressed={cell === a || cell === b}
          disabled={disabled}
          className={`h-4 w-4 rounded-sm border ${cell === a || cell === b ? 'border-teal-700 bg-teal-600' : 'border-slate-300 bg-slate-50 hover:bg-teal-100'}`}
          onClick={() => {
            const next = toggle(a, b, cell);
            onChange(next.a, next.b);
          }}
        />
      ))}
    </div>
  );
}

export function GuidedForm(p: GuidedFormProps) {
  const { draft, readOnly } = p;
  const set = (patch: Partial<CourseDraft>) => p.onChange({ ...draft, ...patch });
  const setStep = (i: number, patch: Partial<StepDraft>) =>
    set({ steps: draft.steps.map((s, j) => (j === i ? { ...s, ...patch } : s)) });
  const isCollapsed = (key: string) => p.collapsed.has(key);
  const routes = routeGroups();

  return (
    <fieldset disabled={readOnly} className="m-0 min-w-0 space-y-4 border-0 p-0" data-testid="guided-form">
      <Section
        id="ce-details"
        sectionKey="details"
        title="Course details"
        collapsed={isCollapsed('details')}
        onToggle={p.onToggle}
      >
        <Field title="Course title">
          <input
            className={input}
            value={draft.title}
            onChange={(e) => set({ title: e.target.value })}
            data-testid="course-title"
          />
        </Field>
        <div className="space-y-1">
          <span className={label}>
            Category<span className={note}>(groups lessons in the picker's Topic filter)</span>
          </span>
          <SearchablePicker
            value={draft.category}
            placeholder="Pick or type a category…"
            groups={[{ label: 'Categories', options: CATEGORIES.map((c) => ({ value: c, label: c })) }]}
            onChange={(category) => set({ category })}
            emptyMessage="No matching category — pick Use ‹text› above to add a new one."
            allowTyped
            disabled={readOnly}
          />
        </div>
        <Field
          title="Sample plan"
          hint="(blank = the default; set it when this course needs data the default plan doesn't have)"
        >
          <select className={input} value={draft.samplePlanId} onChange={(e) => set({ samplePlanId: e.target.value })}>
            <option value="">Default sample plan</option>
            {p.examplePlans.map((m) => (
              <option key={m.id} value={m.id}>
                {m.title}
              </option>
            ))}
          </select>
        </Field>
        <Field title="Description (one line, shown in the picker)">
          <input className={input} value={draft.description} onChange={(e) => set({ description: e.target.value })} />
        </Field>
        <div className="grid grid-cols-2 gap-3">
          <Field title="Lesson id" hint="(blank = auto-generated from the title)">
            <input
              className={input}
              placeholder="auto"
              value={draft.id}
              onChange={(e) => set({ id: e.target.value })}
            />
          </Field>
          <Field title="Order" hint="(recommended-path position — blank = last)">
            <input
              type="number"
              className={input}
              placeholder="e.g. 30"
              value={draft.order}
              onChange={(e) => set({ order: e.target.value })}
            />
          </Field>
          <Field title="Level">
            <select className={input} value={draft.level} onChange={(e) => set({ level: e.target.value })}>
              <option value="">Unrated</option>
              <option value="basic">Basic</option>
              <option value="intermediate">Intermediate</option>
              <option value="advanced">Advanced</option>
            </select>
          </Field>
          <div className="space-y-1">
            <span className={label}>
              Type{' '}
              <span
                className="cursor-help rounded-full border border-slate-300 px-1 text-[10px] text-slate-500"
                title={
                  TYPE_HINTS[draft.kind] ?? 'How this course is classified — helps organize and filter the catalog'
                }
              >
                i
              </span>
            </span>
            <select
              className={input}
              value={draft.kind}
              onChange={(e) => set({ kind: e.target.value })}
              aria-label="Type"
            >
              <option value="">Unclassified</option>
              <option value="how-to">How-to</option>
              <option value="scenario">Scenario</option>
              <option value="standard">Standard course</option>
            </select>
          </div>
        </div>
        <label className="flex items-center gap-2 text-sm">
          <input
            type="checkbox"
            checked={draft.autoplayEnabled}
            onChange={(e) => set({ autoplayEnabled: e.target.checked })}
          />
          Autoplay by default
        </label>
        <Field title="Pause between steps (seconds)" hint="(blank = 2s default)">
          <input
            type="number"
            min={1}
            className={input}
            placeholder="2"
            value={draft.autoplayPauseSeconds}
            onChange={(e) => set({ autoplayPauseSeconds: e.target.value })}
          />
        </Field>
        <p className="m-0 text-xs text-slate-500">
          Autoplay moves the guide on from each manual step by itself after the pause; a learner can still stop it, and
          steps that wait for a value or a timer keep their own rule.
        </p>
      </Section>

      <Section
        id="ce-steps"
        sectionKey="steps"
        title="Steps"
        hint={`${draft.steps.length} ${draft.steps.length === 1 ? 'step' : 'steps'}`}
        collapsed={isCollapsed('steps')}
        onToggle={p.onToggle}
      >
        {draft.steps.map((s, i) => (
          <StepCard
            key={i}
            {...p}
            step={s}
            position={i}
            setStep={setStep}
            set={set}
            routes={routes}
            isCollapsed={isCollapsed}
          />
        ))}
        <button
          type="button"
          className="rounded border border-teal-600 px-3 py-1 text-sm text-teal-700 hover:bg-teal-50"
          onClick={() => set({ steps: [...draft.steps, newStepDraft()] })}
        >
          + Add step
        </button>
      </Section>
    </fieldset>
  );
}

function StepCard(
  p: GuidedFormProps & {
    step: StepDraft;
    position: number;
    setStep: (i: number, patch: Partial<StepDraft>) => void;
    set: (patch: Partial<CourseDraft>) => void;
    routes: ReturnType<typeof routeGroups>;
    isCollapsed: (key: string) => boolean;
  },
) {
  const { step: s, position: i, draft } = p;
  const change = (patch: Partial<StepDraft>) => p.setStep(i, patch);
  const section = (name: StepSection, title: string, body: ReactNode, dashed = false) => (
    <Section
      id={`ce-step-${i}-${name}`}
      sectionKey={stepSectionKey(i, name)}
      title={title}
      collapsed={p.isCollapsed(stepSectionKey(i, name))}
      onToggle={p.onToggle}
      dashed={dashed}
    >
      {body}
    </Section>
  );
  const feature = featureOf(s.route);
  const targets = targetGroups(s.route);
  return (
    <div
      id={`ce-step-${i}`}
      data-testid={`step-card-${i}`}
      className={`flex flex-col gap-2 rounded-xl border bg-slate-50 p-3 ${p.highlighted === i ? 'border-teal-500 ring-2 ring-teal-400' : 'border-slate-200'}`}
    >
      <div className="flex items-center gap-2">
        <span className="text-sm font-semibold text-slate-600">#{i + 1}</span>
        <input
          className={input}
          placeholder="Step title"
          value={s.title}
          aria-label={`Step ${i + 1} title`}
          onChange={(e) => change({ title: e.target.value })}
        />
        <button
          type="button"
          title="Move this step up"
          aria-label="Move this step up"
          disabled={i === 0}
          className="px-1"
          onClick={() => p.set(moveStep(draft, i, i - 1))}
        >
          ↑
        </button>
        <button
          type="button"
          title="Move this step down"
          aria-label="Move this step down"
          disabled={i === draft.steps.length - 1}
          className="px-1"
          onClick={() => p.set(moveStep(draft, i, i + 1))}
        >
          ↓
        </button>
        <button
          type="button"
          title="Remove this step"
          aria-label="Remove this step"
          className="px-1 text-red-700"
          onClick={() => p.set({ steps: draft.steps.filter((_, j) => j !== i) })}
        >
          ✕
        </button>
      </div>
      {section(
        'basic',
        'Step text & target screen',
        <>
          <textarea
            className={input}
            rows={3}
            placeholder="Instruction text shown in the guide window…"
            value={s.instruction}
            aria-label={`Step ${i + 1} instruction`}
            onChange={(e) => change({ instruction: e.target.value })}
          />
          <div className="space-y-1">
            <span className={label}>
              Route<span className={note}>(type a query string, e.g. ?tab=X, to land on a specific tab)</span>
            </span>
            <SearchablePicker
              value={s.route}
              displayLabel={feature?.label}
              placeholder="Pick a screen…"
              groups={p.routes}
              onChange={(route) => change({ route, targetId: '' })}
              emptyMessage="No screens match."
              allowTyped
              disabled={p.readOnly}
              testId={`step-${i}-route`}
            />
          </div>
          <div className="space-y-1">
            <span className={label}>
              Target<span className={note}>(optional — highlights this on the step)</span>
            </span>
            <SearchablePicker
              value={s.targetId}
              displayLabel={targetDescription(s.route, s.targetId)}
              placeholder="No highlight target"
              groups={targets}
              onChange={(targetId) => change({ targetId })}
              onClear={s.targetId ? () => change({ targetId: '' }) : undefined}
              emptyMessage={s.route.trim() ? 'No known targets on this screen yet.' : 'Pick a route first.'}
              disabled={p.readOnly}
              testId={`step-${i}-target`}
            />
            {p.pick && (
              <div className="flex flex-wrap items-center gap-2 text-xs">
                {p.pick.picking === i ? (
                  <span className="flex items-center gap-2 text-teal-800" data-testid={`step-${i}-picking`}>
                    <span aria-hidden="true">🎯</span> Click something in the main window…
                    <button
                      type="button"
                      className="rounded border border-slate-300 bg-white px-2 py-0.5"
                      onClick={() => p.pick?.cancel()}
                    >
                      Cancel
                    </button>
                  </span>
                ) : (
                  <button
                    type="button"
                    title={PICK_TITLE}
                    disabled={p.pick.picking !== null}
                    className="rounded border border-slate-300 bg-white px-2 py-0.5 hover:bg-slate-50 disabled:opacity-50"
                    onClick={() => p.pick?.start(i)}
                  >
                    🎯 Pick from main window…
                  </button>
                )}
                {p.pick.flash?.position === i && (
                  <span className="text-emerald-700" role="status">
                    ✓ Applied existing target: {p.pick.flash.id}
                  </span>
                )}
              </div>
            )}
          </div>
          <Field title="Completion">
            <select
              className={input}
              value={s.completion}
              onChange={(e) => change({ completion: e.target.value as StepCompletion })}
            >
              {!COMPLETIONS.some(([k]) => k === s.completion) && <option value={s.completion}>{s.completion}</option>}
              {COMPLETIONS.map(([k, text]) => (
                <option key={k} value={k}>
                  {text}
                </option>
              ))}
            </select>
          </Field>
          {s.completion === 'timed' && (
            <Field title="Delay (seconds)" hint="(blank = 5s default)">
              <input
                type="number"
                min={1}
                className={input}
                placeholder="5"
                value={s.delaySeconds}
                onChange={(e) => change({ delaySeconds: e.target.value })}
              />
            </Field>
          )}
          {p.onTest && (
            <div className="flex flex-wrap items-center gap-2">
              <TestButton
                title="Navigate the main window to this step's route and highlight its target"
                onClick={() => p.onTest?.(i, 'target')}
              />
              {p.tested?.[i] && (
                <span
                  className="flex items-center gap-1 rounded bg-slate-100 px-2 py-0.5 text-xs text-slate-700"
                  data-testid={`step-${i}-test-readout`}
                >
                  <span>
                    Route: {s.route.trim() ? `${s.route}${feature ? ` (${feature.label})` : ''}` : '(none)'}
                    {'  ·  '}Target: {s.targetId.trim() || '(none — no highlight)'}
                  </span>
                  <button
                    type="button"
                    title="Hide this readout — does not undo the main window's navigation/highlight"
                    aria-label="Hide this readout"
                    onClick={() => p.onHideReadout?.(i)}
                  >
                    ✕
                  </button>
                </span>
              )}
            </div>
          )}
          <details className="rounded border border-slate-200 bg-white px-2 py-1">
            <summary className="cursor-pointer text-xs font-semibold text-slate-700">Auto-fill</summary>
            <div className="mt-2 space-y-2">
              <Field
                title="Auto-fill value"
                hint="(works on the target's dropdown option values and a few registered fields)"
              >
                <input
                  className={input}
                  placeholder="No auto-fill"
                  value={s.autoFillValue}
                  onChange={(e) => change({ autoFillValue: e.target.value })}
                />
              </Field>
              <Field title="Auto-fill source">
                <select
                  className={input}
                  value={s.autoFillSource}
                  onChange={(e) => change({ autoFillSource: e.target.value as StepDraft['autoFillSource'] })}
                >
                  <option value="literal">Literal — use the value above</option>
                  <option value="today">Today — ignores the value above</option>
                  <option value="sample-default">Sample default — ignores the value above</option>
                </select>
              </Field>
            </div>
          </details>
        </>,
      )}
      {section(
        'image',
        'Image',
        <ImageSection
          step={s}
          position={i}
          address={p.addresses?.images[s.imageFilename]}
          actions={p.media}
          readOnly={p.readOnly}
          grid={
            <CellGrid
              a={s.imageGridA}
              b={s.imageGridB}
              disabled={p.readOnly}
              toggle={p.toggleCells}
              onChange={(a, b) => change({ imageGridA: a, imageGridB: b })}
            />
          }
          onClearGrid={() => change({ imageGridA: '', imageGridB: '' })}
          testButton={
            p.onTest && (
              <TestButton
                title="Navigate the main window to this step's route and show the actual floating callout there, with this step's real image"
                onClick={() => p.onTest?.(i, 'callout')}
              />
            )
          }
        />,
      )}
      {section(
        'audio',
        'Audio',
        <AudioSection
          step={s}
          position={i}
          address={p.addresses?.audio[s.audioFilename]}
          actions={p.media}
          readOnly={p.readOnly}
        >
          {s.audioFilename && p.narrationStale?.has(i) && (
            <p className="m-0 rounded bg-amber-50 px-2 py-1 text-xs text-amber-900" data-testid="narration-stale">
              {staleNarrationText(p.narrationAvailable === true)}
            </p>
          )}
          {p.narrationControls?.(i)}
        </AudioSection>,
      )}
      {section(
        'callout',
        'Callout',
        <CalloutDesigner
          step={s}
          position={i}
          change={change}
          grid={
            <CellGrid
              a={s.calloutPosition}
              b={s.calloutPositionB}
              disabled={p.readOnly}
              toggle={p.toggleCells}
              onChange={(a, b) => change({ calloutPosition: a, calloutPositionB: b })}
            />
          }
          testButton={
            p.onTest && (
              <TestButton
                title="Navigate the main window to this step's route and show the actual floating callout there, with this step's real text/colors/font"
                onClick={() => p.onTest?.(i, 'callout')}
              />
            )
          }
        />,
      )}
      {section(
        'animation',
        'Cursor animation (planned)',
        <p className="m-0 text-sm text-slate-500">
          Not built yet — animating the cursor moving from field to field, with a highlighted pointer, for this step.
        </p>,
        true,
      )}
    </div>
  );
}
