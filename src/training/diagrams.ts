// The Course Diagrams window's side of a lesson: which pop-out pictures the course
// has, which one the step on show uses, and what the window shows as messages come
// in. Pure, so the guide and the window share it and tests drive it directly.
import type { TrainingLesson, TrainingStep } from '../core/generated/guidance';

export interface DiagramEntry {
  /** The picture's address. */
  src: string;
  /** The title of the first step that uses it. */
  label: string;
  /** Indices of the steps that use it. */
  steps: number[];
}

/** From the Training Guide to the Course Diagrams window (event `training-diagram-sync`). */
export interface DiagramSyncMessage {
  courseTitle: string;
  diagrams: DiagramEntry[];
  /** The pop-out picture of the step on show, or null. */
  imageSrc: string | null;
  stepIndex: number;
}

export function stepUsesPopoutImage(step: Pick<TrainingStep, 'imageSrc' | 'imageWindow'>): boolean {
  return Boolean(step.imageSrc) && step.imageWindow === 'popout';
}

export function lessonUsesPopoutImages(lesson: Pick<TrainingLesson, 'steps'>): boolean {
  return lesson.steps.some(stepUsesPopoutImage);
}

/** One entry per distinct pop-out picture, in order of first use, and the current step's. */
export function diagramSyncMessage(lesson: TrainingLesson, stepIndex: number): DiagramSyncMessage {
  const diagrams: DiagramEntry[] = [];
  lesson.steps.forEach((step, i) => {
    if (!stepUsesPopoutImage(step)) return;
    const src = step.imageSrc!;
    const known = diagrams.find((d) => d.src === src);
    if (known) known.steps.push(i);
    else diagrams.push({ src, label: step.title, steps: [i] });
  });
  const step = lesson.steps[stepIndex];
  return {
    courseTitle: lesson.title,
    diagrams,
    imageSrc: step && stepUsesPopoutImage(step) ? step.imageSrc! : null,
    stepIndex,
  };
}

export interface DiagramWindowState {
  message: DiagramSyncMessage | null;
  /** The course's picture: the last step's that had one. */
  current: string | null;
  /** The diagram the user chose from the chips, until the course names a new one. */
  picked: string | null;
}

export const EMPTY_DIAGRAM_WINDOW: DiagramWindowState = { message: null, current: null, picked: null };

/**
 * A step without a pop-out picture leaves the last diagram up; a step that names one
 * shows it and drops the user's pick.
 */
export function receiveDiagramSync(s: DiagramWindowState, m: DiagramSyncMessage): DiagramWindowState {
  return {
    message: m,
    current: m.imageSrc ?? s.current,
    picked: m.imageSrc ? null : s.picked,
  };
}

/** The diagram on show: the user's pick, else the course's current one. */
export function shownDiagram(s: DiagramWindowState): string | null {
  return s.picked ?? s.current;
}
