import type { LessonAudience, LessonKind, LessonLevel } from '../core/generated/guidance';

/** A built-in lesson's header fields, as its file states them. */
export interface LessonCatalogEntry {
  id: string;
  filename: string;
  title: string;
  description: string;
  category: string;
  level?: LessonLevel;
  kind?: LessonKind;
  audience?: LessonAudience;
  order?: number;
  courseNumber?: number;
}
