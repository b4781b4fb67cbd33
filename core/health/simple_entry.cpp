/*
 * Turns a few plain answers into full plan entries: a home or vehicle payment, and Medicare
 * premium lines. Each operation copies the plan, edits the copy and returns it. The payment
 * setters first refuse a plan with more than one home or vehicle, then either build the missing
 * entry from a small JSON object or overwrite the payment fields of the one that exists.
 * syncMedicareLines runs syncPerson on up to two people's medical lists, which knows its own lines
 * by fixed ids and so can run again without adding duplicates.
 */
#include "health/simple_entry.hpp"

#include <algorithm>
#include <string>

#include "lib/error.hpp"
#include "lib/text.hpp"
#include "refdata/lookups.hpp"

namespace vel::health {
namespace {

// The Part D premium the automatic line starts from.
constexpr double kPartDMonthly = 55;

// Rounds in whole cents: 1234.567 becomes 123456.7, then 123457, then 1234.57.
double roundCents(double v) { return roundHalfUp(v * 100) / 100; }

// The monthly frequency set here is also what syncPerson looks for before it corrects an amount,
// so the two must agree.
plan::MedicalItem automaticLine(const std::string& id, const char* description, double monthly) {
  plan::MedicalItem m;
  m.id = id;
  m.description = description;
  m.amount = monthly;
  m.frequency = plan::Frequency::monthly;
  m.inflationApplies = false;
  m.priority = plan::Priority::Required;
  m.ssDeduction = true;
  return m;
}

// One person's list: the automatic Part B and D lines kept in step with their cover.
void syncPerson(std::vector<plan::MedicalItem>& items, const plan::Individual& person, const plan::Plan& p,
                const char* listName, double standardPartB) {
  // The list name is part of the id, as in "med-medicare-part-b-individual1", which keeps the two
  // people's lines distinct. Changing this text would orphan the lines in plans already saved.
  const std::string partB = std::string("med-medicare-part-b-") + listName;
  const std::string partD = std::string("med-medicare-part-d-") + listName;
  // A null pointer means the person has no cover of their own on record, and the plan-wide setting
  // applies.
  const plan::PreMedicareCoverage* own = person.preMedicareCoverage.value();
  const plan::PreMedicareCoverage cover = own ? *own : p.settings.medicalEntry.preMedicareCoverage;
  // Unanswered (null) and false count the same in the test below.
  const bool* from65 = person.chargeMedicareFrom65.value();
  const auto removeLine = [&](const std::string& id) {
    std::erase_if(items, [&](const plan::MedicalItem& m) { return m.id == id; });
  };
  // Lines stay for someone on Medicare or charged from 65. Otherwise both go, including any left
  // from an earlier run. Lines under other ids are not touched.
  if (cover != plan::PreMedicareCoverage::onMedicare && !(from65 && *from65)) {
    removeLine(partB);
    removeLine(partD);
    return;
  }
  // Matches the exact description text. One such line suppresses both automatic lines.
  const bool advantage =
      std::any_of(items.begin(), items.end(), [](const plan::MedicalItem& m) { return m.description == "Medicare C"; });
  // `id` refers to partB or partD above, which outlive the loop.
  struct Part {
    const std::string& id;
    const char* description;
    double monthly;
    bool keepsStandard;
  };
  for (const Part& part :
       {Part{partB, "Medicare B", standardPartB, true}, Part{partD, "Medicare D", kPartDMonthly, false}}) {
    // Excluding the automatic id stops the line added by an earlier run from counting as the
    // person's own.
    const bool usersOwn = std::any_of(items.begin(), items.end(), [&](const plan::MedicalItem& m) {
      return m.id != part.id && m.description == part.description;
    });
    // Looked up afresh for each part, because removing or adding a line can invalidate iterators.
    const auto automatic =
        std::find_if(items.begin(), items.end(), [&](const plan::MedicalItem& m) { return m.id == part.id; });
    // Removes, adds, corrects or leaves the line. Only Part B is corrected, and only while
    // monthly: a Part B amount edited by hand returns to the standard premium, but a Part D amount
    // changed from 55 to 40 stays at 40.
    if (usersOwn || advantage) removeLine(part.id);
    else if (automatic == items.end()) items.push_back(automaticLine(part.id, part.description, part.monthly));
    else if (part.keepsStandard && automatic->frequency == plan::Frequency::monthly &&
             automatic->amount != part.monthly)
      automatic->amount = part.monthly;
  }
}

}  // namespace

std::optional<HousingKind> housingKind(const plan::Plan& p) {
  if (!p.homes.empty()) return HousingKind::own;
  if (p.rentedHome) return HousingKind::rent;
  return std::nullopt;
}

// Owned and rented homes count together, so one of each is already too many. None at all passes,
// which lets setHomePayment create the first.
bool hasSingleHome(const plan::Plan& p) { return p.homes.size() + (p.rentedHome ? 1 : 0) <= 1; }

bool hasSingleVehicle(const plan::Plan& p) { return p.vehicles.size() <= 1; }

plan::Plan setHomePayment(const plan::Plan& p, HousingKind kind, const SimplePayment& payment) {
  if (!hasSingleHome(p)) throw Error("setHomePayment: more than one home on the plan — the Housing screen owns it");
  // A negative payment becomes 0 before rounding. The balance and rate are not adjusted.
  const double monthly = roundCents(std::max(0.0, payment.monthly));
  plan::Plan out = p;
  // Rent uses only the monthly figure. In an existing rented home the other fields keep their
  // values.
  if (kind == HousingKind::rent) {
    if (out.rentedHome) {
      out.rentedHome->monthlyRent = monthly;
    } else {
      plan::RentedHome rented;
      schema::Context ctx;
      plan::parseRentedHome(Json{{"id", "rented1"}, {"description", "Home"}, {"monthlyRent", monthly}}, rented, ctx);
      out.rentedHome = std::move(rented);
    }
    return out;
  }
  if (out.homes.empty()) {
    plan::Home home;
    schema::Context ctx;
    // A balance or rate that was not given is written as an explicit null, matching the empty
    // optionals stored for an existing home below.
    const Json mortgage = {{"monthlyPayment", monthly},
                           {"payoffYear", nullptr},
                           {"payoffMonth", nullptr},
                           {"currentBalance", payment.balance ? Json(*payment.balance) : Json(nullptr)},
                           {"interestRate", payment.rate ? Json(*payment.rate) : Json(nullptr)}};
    // The value and cost basis start at 0 because only the payment figures are known at this
    // point.
    plan::parseHome(Json{{"id", "home1"},
                         {"description", "Home"},
                         {"currentValue", 0},
                         {"costBasis", 0},
                         {"ongoingCosts", Json::array()},
                         {"mortgage", mortgage}},
                    home, ctx);
    out.homes.push_back(std::move(home));
    return out;
  }
  plan::Home& home = out.homes.front();
  if (!home.mortgage) {
    plan::Mortgage m;
    m.monthlyPayment = monthly;
    m.currentBalance = payment.balance;
    m.interestRate = payment.rate;
    home.mortgage = std::move(m);
  } else {
    // Overwrites just these three fields, so a payoff date already on the mortgage survives.
    home.mortgage->monthlyPayment = monthly;
    home.mortgage->currentBalance = payment.balance;
    home.mortgage->interestRate = payment.rate;
  }
  return out;
}

// Without a vehicle, one is created with a value of 0 and no expenses. With one, only its three
// loan fields change.
plan::Plan setVehiclePayment(const plan::Plan& p, const SimplePayment& payment) {
  if (!hasSingleVehicle(p)) throw Error("setVehiclePayment: more than one vehicle — the Vehicles screen owns it");
  plan::Plan out = p;
  if (out.vehicles.empty()) {
    plan::Vehicle vehicle;
    schema::Context ctx;
    plan::parseVehicle(Json{{"id", "veh1"},
                            {"description", "Vehicle"},
                            {"currentValue", 0},
                            {"monthlyPayment", payment.monthly},
                            {"loanBalance", payment.balance ? Json(*payment.balance) : Json(nullptr)},
                            {"loanInterestRate", payment.rate ? Json(*payment.rate) : Json(nullptr)},
                            {"expenses", Json::array()}},
                       vehicle, ctx);
    out.vehicles.push_back(std::move(vehicle));
    return out;
  }
  plan::Vehicle& vehicle = out.vehicles.front();
  vehicle.monthlyPayment = payment.monthly;
  // Assigned even when empty, so leaving out the balance or rate clears the stored one.
  vehicle.loanBalance = payment.balance;
  vehicle.loanInterestRate = payment.rate;
  return out;
}

// People and settings are read from `p` while the lists are edited in the copy. With a single
// person on the plan, the second list is left exactly as it was.
plan::Plan syncMedicareLines(const plan::Plan& p, const refdata::RefData& refData) {
  const double standardPartB = refdata::standardPartBMonthly(refData.irmaa);
  plan::Plan out = p;
  if (!p.individuals.empty()) syncPerson(out.medical.individual1, p.individuals[0], p, "individual1", standardPartB);
  if (p.individuals.size() > 1) syncPerson(out.medical.individual2, p.individuals[1], p, "individual2", standardPartB);
  return out;
}

}  // namespace vel::health
