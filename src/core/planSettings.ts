// Typed facade of the plan-model settings' edits: rate schedules as segments and the
// modified-AGI history before retirement (core/plan/model_settings).
import type { VelCore } from './index';
import type { PriorYearMagi, RateSchedule } from './generated/plan';
import type { PriorMagiEdit, PriorMagiTableView, RateScheduleEdit, RateScheduleView } from './generated/plan';

export type { PriorMagiTableView, RateScheduleView, RateSegment } from './generated/plan';

export function rateScheduleView(core: VelCore, schedule: RateSchedule, horizon: number): RateScheduleView {
  return core.fn('rateScheduleView', { schedule, horizon });
}

export function editRateSchedule(
  core: VelCore,
  schedule: RateSchedule,
  horizon: number,
  edit: RateScheduleEdit,
  index?: number,
  value?: number,
): RateSchedule {
  return core.fn('editRateSchedule', { schedule, horizon, edit, index, value });
}

export function priorMagiTableView(
  core: VelCore,
  rows: PriorYearMagi[],
  startYear: number,
  year?: number,
  amount?: number | null,
): PriorMagiTableView {
  return core.fn('priorMagiTableView', { rows, startYear, year, amount });
}

export function editPriorMagi(
  core: VelCore,
  rows: PriorYearMagi[],
  startYear: number,
  edit: PriorMagiEdit,
  year: number,
  amount?: number | null,
): PriorYearMagi[] {
  return core.fn('editPriorMagi', { rows, startYear, edit, year, amount });
}
