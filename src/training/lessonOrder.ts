/** Lesson order: by `order`, a lesson without one after all others, ties by id. */
export function compareLessons(a: { order?: number; id: string }, b: { order?: number; id: string }): number {
  const ao = a.order ?? Number.POSITIVE_INFINITY;
  const bo = b.order ?? Number.POSITIVE_INFINITY;
  if (ao !== bo) return ao < bo ? -1 : 1;
  return a.id.localeCompare(b.id);
}
