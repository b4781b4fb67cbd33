/*
 * Prices a year of care by trying sources from the most specific to the most general, stopping at
 * the first that answers and recording which one it was. Every answer carries a sentence on its
 * origin, even when no amount was found. CareCostResolver gathers the sources once and runs the
 * same search for each setting asked of it, then uses the recorded tier to decide whether the
 * amount may be passed on. Labels, the survey's name and the national figures come from the
 * built-in tables, not from the caller's sources.
 */
#include "care/costs.hpp"

#include <cstdio>

#include "lib/json.hpp"
#include "lib/text.hpp"
#include "refdata/store.hpp"

namespace vel::care {
namespace {

std::string fixed2(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", roundHalfUp(v * 100) / 100);
  return buf;
}

}  // namespace

// An unknown setting is no error: it serves as its own label and, with no row matching, ends in
// the national tier without an amount.
CareCostResolution resolveCareCost(std::string_view setting, const CareCostSources& s) {
  const Json& costs = refdata::builtInTables().at("careCosts");
  const Json* national = nullptr;
  for (const auto& row : costs.at("CARE_COST_SETTINGS"))
    if (row.at("key") == setting) national = &row;
  CareCostResolution out;
  out.setting = std::string(setting);
  out.label = national ? national->at("label").get<std::string>() : out.setting;
  const std::string survey = costs.at("COST_OF_CARE_SURVEY").at("name").get<std::string>();
  // The first row for the setting wins, so the order of the household's rows matters. Its location
  // only feeds the badge and is not compared with the plan's state.
  for (const auto& row : s.household) {
    if (plan::toString(row.setting) != setting) continue;
    out.annual = row.annual;
    out.tier = "household";
    out.badge = "Entered for this household from " + survey + (row.location.empty() ? "" : ", " + row.location) + " (" +
                row.vintage + "), read " + row.retrievedDate + ".";
    return out;
  }
  // The practice's rows are per state: another state's figure never prices this household.
  for (const auto& row : s.firm) {
    // Two empty states also count as equal, which is why the badge can leave out the "for" part.
    if (row.state != s.state || refdata::toString(row.setting) != setting) continue;
    out.annual = row.annual;
    out.tier = "firm";
    out.badge = "Entered by this practice from " + survey + (row.state.empty() ? "" : " for " + row.state) + " (" +
                row.vintage + "), read " + row.retrievedDate + ".";
    return out;
  }
  // Needs both the wage data and an entry for this state; lacking either, home care falls through
  // to the national figure.
  if (setting == "inHome" && s.wages) {
    if (const double* wage = s.wages->medianHourlyWageByState.find(s.state)) {
      // The national ratio of survey rate to wage turns a state wage into an agency rate. With a
      // survey rate of 30, a national wage of 15 and a state wage of 18, the hourly rate is 18 × 2
      // = 36 and the year costs 36 × 44 × 52 = 82,368.
      const double hourly = *wage * (s.wages->nationalSurveyHourlyRate / s.wages->nationalMedianHourlyWage);
      out.annual = hourly * 44 * 52;
      out.tier = "derived";
      out.badge =
          "Derived for " + s.state + " from the BLS " + s.wages->release + " median wage for home-care aides ($" +
          fixed2(*wage) +
          "/hour), scaled to an agency rate. Half of states land within about 7% of the survey's own figure and "
          "the worst is 21% — it is a derivation from that survey, not an independent check on it.";
      return out;
    }
  }
  out.tier = "national";
  // annual stays empty when the table has no number for the setting, so readers must test it
  // before use.
  if (national && national->at("annual").is_number()) out.annual = national->at("annual").get<double>();
  out.badge = "National median — " + survey + ", " +
              costs.at("COST_OF_CARE_SURVEY").at("surveyPeriod").get<std::string>() +
              ". Costs vary more than fivefold between states, so treat this as an order of magnitude rather than this "
              "household's bill.";
  return out;
}

std::vector<CareCostResolution> resolveAllCareCosts(const CareCostSources& sources) {
  std::vector<CareCostResolution> out;
  for (const auto& row : refdata::builtInTables().at("careCosts").at("CARE_COST_SETTINGS"))
    out.push_back(resolveCareCost(row.at("key").get<std::string>(), sources));
  return out;
}

}  // namespace vel::care

namespace vel::care {

std::vector<plan::LtcRegionalCost> firmCareCostsForState(const std::vector<refdata::FirmCostOfCareRow>& rows,
                                                         std::string_view state) {
  std::vector<plan::LtcRegionalCost> out;
  // Without this return, an empty state would match rows whose own state is empty.
  if (state.empty()) return out;
  for (const auto& row : rows) {
    if (row.state != state) continue;
    plan::LtcRegionalCost cost{};
    plan::fromString(refdata::toString(row.setting), cost.setting);  // the same five keys
    cost.annual = row.annual;
    cost.vintage = row.vintage;
    cost.retrievedDate = row.retrievedDate;
    cost.location = row.state;
    out.push_back(std::move(cost));
  }
  return out;
}

CareCostResolver::CareCostResolver(const plan::Plan& plan, const refdata::RefData& refData,
                                   std::vector<refdata::FirmCostOfCareRow> firmRows) {
  sources_.household = plan.ltcRegionalCosts;
  sources_.firm = std::move(firmRows);
  sources_.state = plan.taxes.state;
  // Stays null when the bundle has no wage table, which switches the derived tier off.
  if (refData.homeCareWageByState) sources_.wages = &*refData.homeCareWageByState;
}

CareCostResolver::Resolved CareCostResolver::resolve(std::string_view setting) const {
  CareCostResolution r = resolveCareCost(setting, sources_);
  // Cleared here and not in resolveCareCost, so resolveAllCareCosts can still show the national
  // amount.
  if (r.tier == "national") r.annual.reset();
  return {r.annual, std::move(r.badge)};
}

CareCostResolver careCostResolver(const plan::Plan& plan, const refdata::RefData& refData,
                                  std::vector<refdata::FirmCostOfCareRow> firmRows) {
  return CareCostResolver(plan, refData, std::move(firmRows));
}

}  // namespace vel::care
