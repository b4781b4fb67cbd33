// Typed facade of the market-data monitoring in the core: the feed's history as read
// and the report over a past window. The window's end date is always passed in.
import type { VelCore } from './index';
import type { ContextFeedHistory, FeedObservation, MonitoringReport, MonitoringThresholds } from './generated/practice';

export type { ContextFeedHistory, FeedObservation, MonitoringReport };

/** The reporting windows offered, in days (the last is the default). */
export const MONITORING_WINDOWS: readonly { label: string; days: number }[] = [
  { label: '6 months', days: 183 },
  { label: '9 months', days: 274 },
  { label: '12 months', days: 366 },
];
export const DEFAULT_MONITORING_WINDOW = 366;
export const DEFAULT_MONITORING_THRESHOLDS: MonitoringThresholds = { ratePts: 0.25, inflationPts: 0.25 };

/** The feed file's text as a history; null when it is not one. */
export const readFeedHistory = (core: VelCore, text: string): ContextFeedHistory | null =>
  core.fn('readFeedHistory', { text });

export const buildMonitoringReport = (
  core: VelCore,
  args: {
    observations: FeedObservation[];
    endDate: string;
    windowDays: number;
    thresholds?: MonitoringThresholds;
    assumptions?: number[] | null;
  },
): MonitoringReport => core.fn('buildMonitoringReport', args);

/** The report as the screen asks for it: each value dated by its own date, the default thresholds. */
export function reportOfHistory(core: VelCore, history: ContextFeedHistory, windowDays: number): MonitoringReport {
  return buildMonitoringReport(core, {
    observations: history.observations.map((o) => ({ ...o, retrievedAt: o.asOf })),
    endDate: history.generatedAt,
    windowDays,
    thresholds: DEFAULT_MONITORING_THRESHOLDS,
  });
}
