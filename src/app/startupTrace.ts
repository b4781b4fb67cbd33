// Where a window's start-up time goes. Every window keeps its start-up marks (the
// start-up module, the root's code loaded, the root's first render committed) and,
// when local storage holds "1" under `vel:startup-trace`, prints and keeps one timing
// report after the first commit. The marks are also User Timing marks named `vel:…`,
// beside the finer ones of the main window's boot (the core compiled and ready, the
// plan context ready), so a browser's performance panel and the start-up bench see
// them all on one time line.
import { logRecovered } from './diagnostics';

export interface StartupMark {
  name: string;
  /** Milliseconds since the document started. */
  ms: number;
}

export interface StartupRow {
  step: string;
  ms: number | '—';
  sinceDocStart: number | '—';
}

export interface StartupReport {
  label: string;
  rows: StartupRow[];
  visibleBlank: number;
  totalPerceived: number;
}

declare global {
  interface Window {
    __velStartupTrace?: StartupReport;
  }
}

export const STARTUP_TRACE_KEY = 'vel:startup-trace';
export const STARTUP_TRACE_LAST_KEY = 'vel:startup-trace:last';

const marks: StartupMark[] = [];
let reported = false;
let frameSeen = false;

const bootMarksSeen = new Set<string>();

/**
 * A User Timing mark only: a phase of the boot, seen in the bench and the browser's
 * tools. Each phase is marked the first time it is reached (a render that runs again
 * does not move it).
 */
export function markBoot(name: string): void {
  if (bootMarksSeen.has(name)) return;
  bootMarksSeen.add(name);
  try {
    performance.mark(`vel:${name}`);
  } catch {
    // A page without User Timing still starts.
  }
}

/** One of the window's start-up marks (and its User Timing mark). */
export function markStartup(name: string): void {
  marks.push({ name, ms: performance.now() });
  markBoot(name);
}

export function startupMarks(): readonly StartupMark[] {
  return marks;
}

function reportWanted(storage: Storage | undefined): boolean {
  try {
    return storage?.getItem(STARTUP_TRACE_KEY) === '1';
  } catch (e) {
    logRecovered('startupTrace.shouldReport', e);
    return false;
  }
}

/**
 * The report's record: a row per mark (its own time and its time since the document
 * started), the first contentful paint when there is one, and the window-creation row
 * when the address carries the opener's `t0` stamp (epoch milliseconds).
 */
export function buildStartupReport(
  label: string,
  list: readonly StartupMark[],
  firstPaint: number | null,
  docStartEpoch: number,
  search: string,
): StartupReport {
  const t0 = Number(new URLSearchParams(search).get('t0'));
  const hasT0 = Number.isFinite(t0) && t0 > 0;
  const rows: StartupRow[] = [];
  if (hasT0)
    rows.push({
      step: 'window creation (parent click → doc start)',
      ms: Math.round(docStartEpoch - t0),
      sinceDocStart: '—',
    });
  let previous = 0;
  for (const m of list) {
    rows.push({ step: m.name, ms: Math.round(m.ms - previous), sinceDocStart: Math.round(m.ms) });
    previous = m.ms;
  }
  if (firstPaint !== null)
    rows.push({ step: 'first-contentful-paint', ms: '—', sinceDocStart: Math.round(firstPaint) });
  const visible = Math.round(firstPaint ?? list.at(-1)?.ms ?? 0);
  const total = hasT0 ? Math.round(docStartEpoch - t0) + visible : visible;
  return { label, rows, visibleBlank: visible, totalPerceived: total };
}

function firstContentfulPaint(): number | null {
  try {
    const entry = performance.getEntriesByType('paint').find((p) => p.name === 'first-contentful-paint');
    return entry ? entry.startTime : null;
  } catch (e) {
    logRecovered('startupTrace.paintTiming', e);
    return null;
  }
}

/**
 * Records the commit mark of the window's root and, on the next task, prints the
 * report once when it is switched on.
 */
export function rootCommitted(label: string): void {
  markStartup('first render committed');
  if (reported) return;
  reported = true;
  const storage = typeof localStorage === 'undefined' ? undefined : localStorage;
  if (!reportWanted(storage)) return;
  setTimeout(() => {
    const report = buildStartupReport(
      label,
      marks,
      firstContentfulPaint(),
      performance.timeOrigin,
      window.location.search,
    );
    const title = `⏱ startup [${label}] — background visible ~${report.visibleBlank}ms`;
    const fromClick = report.rows[0]?.step.startsWith('window creation');
    console.groupCollapsed(fromClick ? `${title}, total from click ~${report.totalPerceived}ms` : title);
    console.table(report.rows);
    console.groupEnd();
    window.__velStartupTrace = report;
    try {
      sessionStorage.setItem(STARTUP_TRACE_LAST_KEY, JSON.stringify(report));
    } catch (e) {
      logRecovered('startupTrace.persist', e);
    }
  }, 0);
}

/**
 * The main window's frame has been committed with the opening plan. Under the desktop
 * tests' driver the page also says, after the next paint, when (epoch milliseconds)
 * the frame was on screen and where the boot's time went: the start-up check reads
 * the line from the host's output.
 */
export function frameCommitted(): void {
  if (frameSeen) return;
  frameSeen = true;
  markBoot('frame committed');
  if (window.__velTestDriver !== true) return;
  requestAnimationFrame(() =>
    setTimeout(() => {
      markBoot('frame painted');
      const phases = performance
        .getEntriesByType('mark')
        .filter((m) => m.name.startsWith('vel:'))
        .map((m) => `${m.name.slice(4)} ${Math.round(m.startTime)}`);
      const at = Math.round(performance.timeOrigin + performance.now());
      console.log(`vel-test: frame drawn at ${at} (ms since the page started: ${phases.join(', ')})`);
    }, 0),
  );
}
