// Where a floating panel sits: its stored position (per panel id), its start position,
// and the clamping that keeps it on screen.
import { logError } from '../../app/diagnostics';
import { STORAGE_KEYS, localStore } from '../../storage/keys';

export interface Point {
  x: number;
  y: number;
}

const EDGE = 16;

function readAll(): Record<string, unknown> {
  try {
    const raw = localStore()?.getItem(STORAGE_KEYS.floatingPanels);
    const value: unknown = raw ? JSON.parse(raw) : {};
    return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

export function storedPanelPosition(id: string): Point | null {
  const at = readAll()[id] as Partial<Point> | undefined;
  return at && Number.isFinite(at.x) && Number.isFinite(at.y) ? { x: at.x as number, y: at.y as number } : null;
}

export function rememberPanelPosition(id: string, at: Point): void {
  try {
    const all = readAll();
    all[id] = at;
    localStore()?.setItem(STORAGE_KEYS.floatingPanels, JSON.stringify(all));
  } catch (e) {
    logError('FloatingPanel.remember', e);
  }
}

export function startPanelPosition(
  anchor: 'left' | 'right',
  inset: number,
  width: number,
  top: number,
  windowWidth: number,
): Point {
  return { x: anchor === 'left' ? inset : Math.max(EDGE, windowWidth - width - inset - 8), y: top };
}

/** The position held within 16 units of the window's edges. */
export function clampPanel(at: Point, width: number, height: number, windowWidth: number, windowHeight: number): Point {
  const maxX = Math.max(EDGE, windowWidth - width - EDGE);
  const maxY = Math.max(EDGE, windowHeight - Math.min(height, 120) - EDGE);
  return { x: Math.min(maxX, Math.max(EDGE, at.x)), y: Math.min(maxY, Math.max(EDGE, at.y)) };
}
