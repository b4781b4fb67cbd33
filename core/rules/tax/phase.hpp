#pragma once
// Step and width arithmetic of phase-outs. A rule whose step or width is zero
// would divide by zero; the reference-data schema refuses such rules, and here a
// zero step or width means the whole phase-out happens at once above its start
// (the limit of ever-smaller steps), so no infinity or NaN reaches a result.
#include <algorithm>
#include <cmath>

namespace vel::tax {

// perStep × (number of started steps of `excess`), for a reduction taken off an amount.
inline double startedStepsReduction(double excess, double step, double perStep) {
  if (!(excess > 0) || perStep == 0) return 0;
  if (!(step > 0)) return perStep > 0 ? HUGE_VAL : -HUGE_VAL;
  return std::ceil(excess / step) * perStep;
}

// perStep × (number of whole steps of `excess`).
inline double wholeStepsReduction(double excess, double step, double perStep) {
  if (!(excess > 0) || perStep == 0) return 0;
  if (!(step > 0)) return perStep > 0 ? HUGE_VAL : -HUGE_VAL;
  return std::floor(excess / step) * perStep;
}

// max(0, 1 − fraction × started steps of `excess`).
inline double startedStepsFactor(double excess, double step, double fraction) {
  return std::max(0.0, 1 - startedStepsReduction(excess, step, fraction));
}

// min(1, max(0, excess) ÷ width).
inline double shareOfWidth(double excess, double width) {
  if (!(excess > 0)) return 0;
  if (!(width > 0)) return 1;
  return std::min(1.0, excess / width);
}

}  // namespace vel::tax
