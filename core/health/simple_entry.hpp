#pragma once
// Housing, vehicles and Medicare entered by a few answers instead of line by line.
// Every operation takes a plan and returns a new one; none changes its input.
#include <optional>

#include "health/entry.gen.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/refdata.gen.hpp"

namespace vel::health {

struct SimplePayment {
  double monthly = 0;
  std::optional<double> balance, rate;
};

// `own` with a home, else `rent` with a rented home, else none.
std::optional<HousingKind> housingKind(const plan::Plan& plan);
bool hasSingleHome(const plan::Plan& plan);
bool hasSingleVehicle(const plan::Plan& plan);
// The home's mortgage payment (or the rent) from one monthly figure. For a home the
// three figures are the mortgage as the Home card shows it: a balance or rate not given
// (a blanked box) leaves the mortgage without one, rather than keeping the old figure
// the user just cleared. Throws vel::Error when the plan has more than one home.
plan::Plan setHomePayment(const plan::Plan& plan, HousingKind kind, const SimplePayment& payment);
// The vehicle's loan payment from one monthly figure. Throws vel::Error when the plan
// has more than one vehicle.
plan::Plan setVehiclePayment(const plan::Plan& plan, const SimplePayment& payment);

// The automatic Medicare Part B and D lines of each person kept in step with their
// cover: removed before Medicare or where the person entered their own (or a Medicare
// Advantage line), Part B held at the standard premium, added where missing.
plan::Plan syncMedicareLines(const plan::Plan& plan, const refdata::RefData& refData);

}  // namespace vel::health
