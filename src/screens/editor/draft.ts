// The Course Editor's working copy of one course, and the rules around it: reading it
// from a lesson, writing it back through the core's canonical writer, the check
// ("Validate"), the directives a save would drop, file names and the preview lesson.
// The Markdown text is the document; the core's parser and writer keep the guided
// form and the text in step.
import type { VelCore } from '../../core';
import type {
  AutoFillSource,
  CalloutAlign,
  CalloutVerticalAlign,
  ImageWindow,
  LessonKind,
  LessonLevel,
  StepCompletion,
  TrainingLesson,
  TrainingStep,
} from '../../core/generated/guidance';
import { FEATURE_ROUTES } from '../../app/routeTable';

export type EditorSource = 'custom' | 'supplemental';

export const SOURCE_LABELS: Record<EditorSource, string> = { custom: 'My Courses', supplemental: 'App Courses' };

export interface StepDraft {
  title: string;
  instruction: string;
  route: string;
  targetId: string;
  imageFilename: string;
  /** The diagram part the picture lights up, and the window it shows in (no form field: kept from the text). */
  imageHighlight: string;
  imageWindow: string;
  audioFilename: string;
  audioSourceHash: string;
  completion: StepCompletion;
  delaySeconds: string;
  calloutPosition: string;
  calloutPositionB: string;
  calloutText: string;
  calloutBg: string;
  calloutTextColor: string;
  calloutBorder: boolean;
  calloutFontFamily: string;
  calloutFontSize: string;
  calloutTextAlign: string;
  calloutVerticalAlign: string;
  imageGridA: string;
  imageGridB: string;
  autoFillValue: string;
  autoFillSource: AutoFillSource;
}

export interface CourseDraft {
  title: string;
  id: string;
  category: string;
  description: string;
  order: string;
  samplePlanId: string;
  level: string;
  kind: string;
  autoplayEnabled: boolean;
  autoplayPauseSeconds: string;
  copiedFrom: string;
  steps: StepDraft[];
}

export function newStepDraft(title = ''): StepDraft {
  return {
    title,
    instruction: '',
    route: '/',
    targetId: '',
    imageFilename: '',
    imageHighlight: '',
    imageWindow: '',
    audioFilename: '',
    audioSourceHash: '',
    completion: 'manual',
    delaySeconds: '',
    calloutPosition: '',
    calloutPositionB: '',
    calloutText: '',
    calloutBg: '',
    calloutTextColor: '',
    calloutBorder: false,
    calloutFontFamily: '',
    calloutFontSize: '',
    calloutTextAlign: '',
    calloutVerticalAlign: '',
    imageGridA: '',
    imageGridB: '',
    autoFillValue: '',
    autoFillSource: 'literal',
  };
}

export function newCourseDraft(title = ''): CourseDraft {
  return {
    title: title.trim() || 'New Course',
    id: '',
    category: 'Custom',
    description: '',
    order: '',
    samplePlanId: '',
    level: '',
    kind: '',
    autoplayEnabled: false,
    autoplayPauseSeconds: '',
    copiedFrom: '',
    steps: [newStepDraft('First step')],
  };
}

const text = (v: string | number | undefined | null) => (v === undefined || v === null ? '' : String(v));

export function lessonToDraft(l: TrainingLesson): CourseDraft {
  return {
    title: l.title,
    id: l.id,
    category: l.category,
    description: l.description,
    order: text(l.order),
    samplePlanId: text(l.samplePlanId),
    level: text(l.level),
    kind: text(l.kind),
    autoplayEnabled: l.autoplayEnabled ?? false,
    autoplayPauseSeconds: text(l.autoplayPauseSeconds),
    copiedFrom: l.copiedFrom ? `${l.copiedFrom.id}@${l.copiedFrom.courseVersion}` : '',
    steps: l.steps.map((s) => ({
      title: s.title,
      instruction: s.instruction,
      route: s.route,
      targetId: text(s.targetId),
      imageFilename: text(s.imageSrc),
      imageHighlight: text(s.imageHighlight),
      imageWindow: text(s.imageWindow),
      audioFilename: text(s.audioSrc),
      audioSourceHash: text(s.audioSourceHash),
      completion: s.completion,
      delaySeconds: text(s.delaySeconds),
      calloutPosition: text(s.calloutPosition),
      calloutPositionB: text(s.calloutPositionB),
      calloutText: text(s.calloutText),
      calloutBg: text(s.calloutBg),
      calloutTextColor: text(s.calloutTextColor),
      calloutBorder: s.calloutBorder ?? false,
      calloutFontFamily: text(s.calloutFontFamily),
      calloutFontSize: text(s.calloutFontSize),
      calloutTextAlign: text(s.calloutTextAlign),
      calloutVerticalAlign: text(s.calloutVerticalAlign),
      imageGridA: text(s.imageGridA),
      imageGridB: text(s.imageGridB),
      autoFillValue: s.autoFill?.value ?? '',
      autoFillSource: s.autoFill?.source ?? 'literal',
    })),
  };
}

/** A typed-in number, or nothing when the field is blank or not a number. */
function numberOf(v: string, whole: boolean): number | undefined {
  const t = v.trim();
  if (!t) return undefined;
  const n = Number(t);
  if (!Number.isFinite(n)) return undefined;
  return whole ? (Number.isInteger(n) ? n : undefined) : n;
}

const optional = (v: string) => (v.trim() ? v : undefined);

function stepOf(s: StepDraft): TrainingStep {
  const step: TrainingStep = {
    id: '',
    title: s.title,
    instruction: s.instruction,
    route: s.route,
    completion: s.completion,
    targetId: optional(s.targetId),
    imageSrc: optional(s.imageFilename),
    imageHighlight: optional(s.imageHighlight),
    imageWindow: (optional(s.imageWindow) as ImageWindow | undefined) ?? undefined,
    audioSrc: optional(s.audioFilename),
    audioSourceHash: optional(s.audioSourceHash),
    delaySeconds: s.completion === 'timed' ? numberOf(s.delaySeconds, false) : undefined,
    calloutPosition: optional(s.calloutPosition),
    calloutPositionB: optional(s.calloutPositionB),
    calloutText: optional(s.calloutText),
    calloutBg: optional(s.calloutBg),
    calloutTextColor: optional(s.calloutTextColor),
    calloutBorder: s.calloutBorder || undefined,
    calloutFontFamily: optional(s.calloutFontFamily),
    calloutFontSize: numberOf(s.calloutFontSize, false),
    calloutTextAlign: (optional(s.calloutTextAlign) as CalloutAlign | undefined) ?? undefined,
    calloutVerticalAlign: (optional(s.calloutVerticalAlign) as CalloutVerticalAlign | undefined) ?? undefined,
    imageGridA: optional(s.imageGridA),
    imageGridB: optional(s.imageGridB),
    autoFill: s.autoFillValue.trim() ? { value: s.autoFillValue, source: s.autoFillSource } : undefined,
  };
  return step;
}

/** The lesson record the writer takes; absent values are left out. */
export function draftToLesson(d: CourseDraft): TrainingLesson {
  const at = d.copiedFrom.lastIndexOf('@');
  const lesson: TrainingLesson = {
    id: d.id.trim(),
    title: d.title,
    category: d.category,
    description: d.description,
    order: numberOf(d.order, true),
    samplePlanId: optional(d.samplePlanId),
    level: (optional(d.level) as LessonLevel | undefined) ?? undefined,
    kind: (optional(d.kind) as LessonKind | undefined) ?? undefined,
    autoplayEnabled: d.autoplayEnabled || undefined,
    autoplayPauseSeconds: numberOf(d.autoplayPauseSeconds, true),
    copiedFrom: at > 0 ? { id: d.copiedFrom.slice(0, at), courseVersion: d.copiedFrom.slice(at + 1) } : undefined,
    steps: d.steps.map(stepOf),
  };
  return lesson;
}

/** The canonical Markdown of a draft; raises the writer's sentence (naming the step) for what it refuses. */
export function courseDraftToMarkdown(core: VelCore, d: CourseDraft): string {
  return core.fn('writeLessonMarkdown', { lesson: draftToLesson(d) });
}

export type CourseParse = { ok: true; draft: CourseDraft; lesson: TrainingLesson } | { ok: false; error: string };

export function parseCourseDraft(core: VelCore, markdown: string): CourseParse {
  try {
    const lesson = core.fn('parseLessonMarkdown', { text: markdown });
    return { ok: true, lesson, draft: lessonToDraft(lesson) };
  } catch (e) {
    return { ok: false, error: errorText(e) };
  }
}

// ---- What a save leaves out

const STEP_DROPS: ReadonlyArray<[keyof TrainingStep, string]> = [
  ['window', 'window'],
  ['action', 'action'],
  ['waitFor', 'wait-for'],
  ['awaitTargetId', 'await'],
  ['preClickTargetIds', 'click'],
  ['waitingHint', 'waiting-hint'],
];

/** Whether a header comment with this key stands before the first step. */
function hasHeader(markdown: string, key: string): boolean {
  const head = markdown.split(/\n##\s/)[0];
  return new RegExp(`^\\s*<!--\\s*${key}\\s*:`, 'im').test(head);
}

/**
 * The directives of the parsed text that the draft has no place for, and so a save
 * would not write back: "audience", then "Step 2: window" and the like.
 */
export function droppedDirectives(lesson: TrainingLesson, markdown: string): string[] {
  const out: string[] = [];
  if (lesson.audience) out.push('audience');
  if (lesson.writes) out.push('writes');
  if (lesson.courseNumber !== undefined) out.push('course-number');
  if (hasHeader(markdown, 'voice')) out.push('voice');
  lesson.steps.forEach((s, i) => {
    const names = STEP_DROPS.filter(([k]) => s[k] !== undefined).map(([, name]) => name);
    for (const name of names) out.push(`Step ${i + 1}: ${name}`);
  });
  const stepIds = [...markdown.split(/\n##\s/).slice(1)].map((sec) => /^\s*-\s*id\s*:/im.test(sec));
  stepIds.forEach((has, i) => has && out.push(`Step ${i + 1}: id`));
  return out;
}

// ---- The check

export interface ValidationIssue {
  level: 'error' | 'warning';
  message: string;
}

export interface ValidationContext {
  source: EditorSource;
  /** Lesson ids of the other course files of My Courses. */
  otherCustomIds: readonly string[];
  builtinLessons: ReadonlyArray<{ id: string; title: string }>;
}

export const UNPARSED_ISSUE = "Markdown doesn't parse — see the error below the editor.";

const pathOf = (route: string) => route.split(/[?#]/)[0];

export function validateCourseDraft(parse: CourseParse, markdown: string, ctx: ValidationContext): ValidationIssue[] {
  if (!parse.ok) return [{ level: 'error', message: UNPARSED_ISSUE }];
  const d = parse.draft;
  const out: ValidationIssue[] = [];
  const error = (message: string) => out.push({ level: 'error', message });
  const warning = (message: string) => out.push({ level: 'warning', message });
  if (!d.title.trim()) error('Course needs a title.');
  if (d.steps.length === 0) error('Course needs at least one step.');
  const id = d.id.trim();
  if (id) {
    const builtin = ctx.builtinLessons.find((l) => l.id === id);
    if (builtin)
      error(
        `Lesson id "${id}" is already used by a built-in lesson ("${builtin.title}") — pick a different id, or this course can never be selected (the built-in one always wins).`,
      );
    if (ctx.source === 'custom' && ctx.otherCustomIds.includes(id))
      warning(
        `Lesson id "${id}" is also used by another custom course — whichever loads last will shadow the other in the picker.`,
      );
  }
  const known = new Set(FEATURE_ROUTES.map((f) => f.path));
  d.steps.forEach((s, i) => {
    const n = i + 1;
    if (!s.title.trim()) warning(`Step ${n} has no title.`);
    if (!s.instruction.trim()) warning(`Step ${n} has no instruction text.`);
    if (!s.route.trim()) error(`Step ${n} has no route.`);
    else if (!known.has(pathOf(s.route.trim())))
      warning(
        `Step ${n}'s route "${s.route}" isn't in the app's known route list — double-check the spelling, or Preview to confirm it actually navigates somewhere.`,
      );
  });
  const dropped = droppedDirectives(parse.lesson, markdown);
  if (dropped.length)
    warning(
      `Saving rewrites this course without directives the editor cannot keep: ${dropped.join(', ')}. Save asks before it drops them.`,
    );
  return out;
}

// ---- File names and previews

/** The name itself when free, else the first of "name (2).ext", "name (3).ext", … that is (names compared without case). */
export function uniqueFileName(name: string, taken: readonly string[]): string {
  const used = new Set(taken.map((t) => t.toLowerCase()));
  if (!used.has(name.toLowerCase())) return name;
  const dot = name.lastIndexOf('.');
  const [stem, ext] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ''];
  for (let n = 2; ; n++) {
    const candidate = `${stem} (${n})${ext}`;
    if (!used.has(candidate.toLowerCase())) return candidate;
  }
}

/** A free name for a course file: "name (2).md" and so on. */
export const uniqueCourseFileName = uniqueFileName;

/** The slug file name of a never-saved course: from its id, else its title. */
export function courseFileNameFor(core: VelCore, d: CourseDraft): string {
  return core.call<{ course: string }>('courseFileNames', { title: d.id.trim() || d.title }).course;
}

const stepSlug = (title: string) =>
  title
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '') || 'step';

/** The page addresses of the draft's pictures and clips, by file name. */
export interface MediaAddresses {
  images: Readonly<Record<string, string>>;
  audio: Readonly<Record<string, string>>;
}

/** The lesson the guide plays for "🎓 Preview"; every step completes by Next. */
export function previewLesson(
  d: CourseDraft,
  source: EditorSource,
  addresses: MediaAddresses = { images: {}, audio: {} },
): TrainingLesson {
  return {
    id: d.id.trim() || 'preview-draft',
    title: d.title || 'Untitled Course',
    category: d.category || 'Custom',
    description: d.description,
    source,
    steps: d.steps.map((s) => {
      const step: TrainingStep = {
        id: stepSlug(s.title),
        title: s.title || 'Untitled step',
        instruction: s.instruction,
        route: s.route || '/',
        completion: 'manual',
      };
      if (s.targetId.trim()) step.targetId = s.targetId.trim();
      if (s.imageFilename && addresses.images[s.imageFilename]) step.imageSrc = addresses.images[s.imageFilename];
      if (s.audioFilename && addresses.audio[s.audioFilename]) step.audioSrc = addresses.audio[s.audioFilename];
      return step;
    }),
  };
}

/** The text of a failure for the error line. */
export function errorText(e: unknown): string {
  if (e instanceof Error) {
    const m = e.message.trim();
    return m || `Unknown error — a bare "${e.name || 'Error'}" with no message reached the UI`;
  }
  if (typeof e === 'string') return e;
  try {
    return JSON.stringify(e) ?? String(e);
  } catch {
    return String(e);
  }
}

/** "Based on …" when the copied course's official version has moved on, else null. */
export function copyBannerText(
  copiedFrom: string,
  latest: ReadonlyArray<{ id: string; courseVersion: string }>,
): string | null {
  const at = copiedFrom.lastIndexOf('@');
  if (at <= 0) return null;
  const id = copiedFrom.slice(0, at);
  const version = copiedFrom.slice(at + 1);
  const installed = latest.find((r) => r.id === id);
  if (!installed || installed.courseVersion === version) return null;
  return `Based on ${id} v${version} — the official course is now v${installed.courseVersion}. This copy is yours and nothing will change it; compare them from Updates → App courses if you want to.`;
}
