// What the window shows around an heir's plan and a household plan's heir links: where
// the return pill sits and how a drag moves it, and the notice naming the heirs whose
// files are no longer on disk. Pure apart from the stored pill position and the disk
// question the caller passes in.
import type { Plan } from '../../core/generated/plan';
import { isExampleFlowThruPath } from '../../core/plan';
import { logRecovered } from '../../app/diagnostics';
import { localStore, STORAGE_KEYS } from '../../storage/keys';

export interface Point {
  x: number;
  y: number;
}
export interface Size {
  width: number;
  height: number;
}

/** A press moves the pill only once the pointer has gone further than this on either axis. */
export const DRAG_THRESHOLD_PX = 4;

export function isDragMove(from: Point, to: Point): boolean {
  return Math.abs(to.x - from.x) > DRAG_THRESHOLD_PX || Math.abs(to.y - from.y) > DRAG_THRESHOLD_PX;
}

/** Keeps the whole pill inside the window; a pill wider than the window sits at its left or top edge. */
export function clampPillPosition(p: Point, view: Size, pill: Size): Point {
  const clamp = (v: number, max: number) => Math.max(0, Math.min(v, Math.max(0, max)));
  return { x: clamp(p.x, view.width - pill.width), y: clamp(p.y, view.height - pill.height) };
}

/** The pill's stored place, or null for its default place at the bottom left. */
export function readPillPosition(storage: Storage | null = localStore()): Point | null {
  try {
    const text = storage?.getItem(STORAGE_KEYS.flowThruPillPosition);
    if (!text) return null;
    const v = JSON.parse(text) as Partial<Point> | null;
    return v && Number.isFinite(v.x) && Number.isFinite(v.y) ? { x: v.x as number, y: v.y as number } : null;
  } catch (e) {
    logRecovered('FlowThruIndicator.loadPosition', e);
    return null;
  }
}

export function writePillPosition(p: Point, storage: Storage | null = localStore()): void {
  try {
    storage?.setItem(STORAGE_KEYS.flowThruPillPosition, JSON.stringify({ x: p.x, y: p.y }));
  } catch (e) {
    logRecovered('FlowThruIndicator.savePosition', e);
  }
}

/** The heir links of a household plan as one key, so the disk is asked again only when they change. */
export function heirLinksKey(plan: Plan): string {
  return JSON.stringify((plan.meta.flowThru ?? []).map((l) => [l.heirId, l.path]));
}

/**
 * The names of the heirs whose linked file does not exist, in link order. The built-in
 * example's link names no file and is never looked for.
 */
export async function missingHeirFiles(plan: Plan, exists: (path: string) => Promise<boolean>): Promise<string[]> {
  const names: string[] = [];
  for (const link of plan.meta.flowThru ?? []) {
    if (isExampleFlowThruPath(link.path) || (await exists(link.path))) continue;
    names.push(plan.heirs.find((h) => h.id === link.heirId)?.name.trim() || 'a heir');
  }
  return names;
}

const RECREATE = " Open the Estate screen's Heirs card to recreate it if needed.";

export function missingHeirFilesNotice(names: string[]): { title: string; text: string } | null {
  if (names.length === 0) return null;
  const text =
    names.length === 1
      ? `${names[0]}'s FlowThru file couldn't be found on disk — it may have been moved, renamed, or deleted outside the app.`
      : `${names.length} heirs' FlowThru files couldn't be found on disk (${names.join(', ')}) — they may have been moved, renamed, or deleted outside the app.`;
  return { title: 'FlowThru file missing', text: text + RECREATE };
}
