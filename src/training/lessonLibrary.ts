// The built-in lessons, parsed when the interface was built: loaded on demand by the
// runner, the guide and the course picker (the texts are large; lists use LESSON_CATALOG).
import { PARSED_LESSONS, RAW_TEXTS } from 'virtual:vel-lessons';
import type { TrainingLesson } from '../core/generated/guidance';
import { builtinAudioPath, builtinImagePath } from './catalog';
import { compareLessons } from './lessonOrder';

/** The lesson with every step's narration file turned into its served address (the same record when none has one). */
export function resolveBuiltinLessonAudio(lesson: TrainingLesson): TrainingLesson {
  if (!lesson.steps.some((s) => s.audioSrc)) return lesson;
  return {
    ...lesson,
    steps: lesson.steps.map((s) => (s.audioSrc ? { ...s, audioSrc: builtinAudioPath(s.audioSrc) } : s)),
  };
}

/** The same for pictures. */
export function resolveBuiltinLessonImage(lesson: TrainingLesson): TrainingLesson {
  if (!lesson.steps.some((s) => s.imageSrc)) return lesson;
  return {
    ...lesson,
    steps: lesson.steps.map((s) => (s.imageSrc ? { ...s, imageSrc: builtinImagePath(s.imageSrc) } : s)),
  };
}

export const LESSONS: Readonly<Record<string, TrainingLesson>> = Object.fromEntries(
  Object.entries(PARSED_LESSONS).map(([id, l]) => [id, resolveBuiltinLessonImage(resolveBuiltinLessonAudio(l))]),
);
export const LESSON_LIST: readonly TrainingLesson[] = Object.values(LESSONS).sort(compareLessons);
export const RAW_LESSON_SOURCE: Readonly<Record<string, { filename: string; raw: string }>> = RAW_TEXTS;
