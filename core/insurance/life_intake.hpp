#pragma once
// The life-insurance intake: the three-band initial read (need, financial, health) of
// what an adviser has asked before recommending life cover. Each band names the rule
// that produced it. It does not size cover — the amount comes from the survivor need
// curves — and its health band is a pre-screen, not an underwriting decision.
#include <cstdint>

#include "insurance/life_intake.gen.hpp"
#include "plan/plan.gen.hpp"

namespace vel::insurance {

// Each band reads the answers with `dependents` among them.
IntakeBand lifeNeedBand(const LifeIntakeAnswers& answers);
IntakeBand lifeFinancialBand(const LifeIntakeAnswers& answers);
IntakeBand lifeHealthBand(const LifeIntakeAnswers& answers);

LifeIntakeRead processLifeIntake(const LifeIntakeAnswers& answers);

// Who depends on the household, decided by its people and its children's ages in
// `currentYear` (a child under 18 is a minor); none when there is nobody to decide from.
std::optional<LifeDependents> lifeDependentsOf(const plan::Plan& plan, int64_t currentYear);

// The record's start value read from the open plan.
LifeIntakeStart lifeIntakeStart(const plan::Plan& plan, int64_t currentYear);

}  // namespace vel::insurance
