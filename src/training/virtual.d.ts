// Modules made from src/training/lessons/*.md when the interface is built (lessonsPlugin.ts).
declare module 'virtual:vel-lesson-catalog' {
  import type { LessonCatalogEntry } from './catalogTypes';
  export const LESSON_CATALOG: LessonCatalogEntry[];
}

declare module 'virtual:vel-lessons' {
  import type { TrainingLesson } from '../core/generated/guidance';
  export const PARSED_LESSONS: Record<string, TrainingLesson>;
  export const RAW_TEXTS: Record<string, { filename: string; raw: string }>;
}
