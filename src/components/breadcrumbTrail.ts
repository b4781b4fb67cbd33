// The trail a link carries so a screen can lead back to where the user came from.
const MAX_PATH = 512;
const MAX_TRAIL = 4;

export interface BreadcrumbState {
  fromPath: string;
  breadcrumbTrail: string[];
}

export function nextBreadcrumbTrail(currentPath: string, previousTrail: unknown, target: string): string[] {
  const current = currentPath.slice(0, MAX_PATH);
  const kept = (Array.isArray(previousTrail) ? previousTrail : [])
    .filter((p): p is string => typeof p === 'string' && p.startsWith('/') && p.length <= MAX_PATH)
    .slice(-MAX_TRAIL);
  if (kept[kept.length - 1] !== current) kept.push(current);
  const at = kept.lastIndexOf(target);
  // Going back to a page on the trail shortens the trail to what came before it.
  return at >= 0 ? kept.slice(0, at) : kept.slice(-MAX_TRAIL);
}
