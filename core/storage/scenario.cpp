/*
 * Handles variants of a plan: the file names and text of scenario sets, the levers that alter a
 * plan, and the hash that detects a changed plan. The lever functions share one baseline, since
 * leversFromPlan reads the plan's current values and both leverChanges and applyScenarioLevers
 * compare against them with exact inequality. A lever left as it was read therefore neither shows
 * up as a change nor touches the plan. Applying levers works on a copy. Nothing here reads or
 * writes a disk; whether a name is taken is asked through a callback.
 */
#include "storage/scenario.hpp"

#include <algorithm>

#include "lib/error.hpp"
#include "lib/schedule.hpp"
#include "lib/text.hpp"
#include "storage/plan_file.hpp"

namespace vel::storage {

namespace {

// The senior deduction the One Big Beautiful Bill Act added: per person, through tax
// year 2028, unless the plan overrides the federal figures.
constexpr int64_t kObbbaExpiryYear = 2028;
constexpr double kObbbaBonusPerPerson = 6000;
// The projection's asset-class returns when a plan sets none.
constexpr plan::AssetClassRates kDefaultAssetClassRates{0.075, 0.04, 0.02};

// Reduces a schedule to the one number a lever can show: a constant rate as it is, a per-year
// table evaluated at offset 0. The later years are lost in this, so the result must not be written
// back unless the lever was moved.
double rateAtStart(const plan::RateSchedule& schedule) {
  if (const auto* c = std::get_if<plan::ConstantRate>(&schedule.value)) return c->ratePerYear;
  const auto& perYear = std::get<plan::PerYearRate>(schedule.value);
  engine::RateTable t;
  t.constant = false;
  t.rates = perYear.ratesByYearOffset;
  t.holdLast = perYear.extrapolation != plan::RateExtrapolation::useDefault;
  t.defaultRate = perYear.defaultRate;
  return engine::rateForYearOffset(t, 0);
}

plan::RateSchedule constant(double rate) {
  plan::ConstantRate c;
  c.ratePerYear = rate;
  return plan::RateSchedule{c};
}

// The year and the bonus fall back separately, so a plan that overrides just one of them still
// gets the built-in value for the other.
int64_t obbbaExpiry(const plan::Plan& plan) {
  const auto& federal = plan.settings.referenceDataUpdates.overrides.federal;
  return federal && federal->obbbaExpiryYear ? *federal->obbbaExpiryYear : kObbbaExpiryYear;
}

double obbbaBonus(const plan::Plan& plan) {
  const auto& federal = plan.settings.referenceDataUpdates.overrides.federal;
  return federal && federal->obbbaBonusPerPerson ? *federal->obbbaBonusPerPerson : kObbbaBonusPerPerson;
}

std::string pct(double fraction) { return toFixed(fraction * 100, 2) + "%"; }

}  // namespace

std::string safeScenarioStem(std::string_view name) { return safeFileStem(name, "scenario"); }

PlanPathParts splitPlanPath(std::string_view path) {
  const std::string normal = normPath(path);
  PlanPathParts out{folderOf(normal), baseNameOf(normal)};
  // The plan extension is tried first because it holds two dots: cutting "Home.velplan.json" at
  // its last dot would leave "Home.velplan". In the fallback, dot > 0 keeps a name such as
  // ".hidden" whole instead of emptying it.
  if (out.stem.ends_with(kPlanFileExtension)) out.stem.resize(out.stem.size() - kPlanFileExtension.size());
  else if (auto dot = out.stem.rfind('.'); dot != std::string::npos && dot > 0) out.stem.resize(dot);
  return out;
}

namespace {
// Without a folder the bare name is returned, since a leading "/" would turn a relative path into
// one at the root.
std::string inFolder(const std::string& dir, const std::string& name) { return dir.empty() ? name : dir + "/" + name; }
}  // namespace

std::string scenarioSetPathFor(std::string_view planPath) {
  const auto parts = splitPlanPath(planPath);
  return inFolder(parts.dir, parts.stem + std::string(kScenarioSetExtension));
}

std::string branchPathFor(std::string_view planPath, std::string_view branchName,
                          const std::function<bool(const std::string&)>& taken, std::string_view token) {
  const auto parts = splitPlanPath(planPath);
  const std::string base = parts.stem + " - " + safeScenarioStem(branchName);
  const std::string ext(kPlanFileExtension);
  std::string name = base + ext;
  // Numbering starts at 2 because the plain name counts as the first. If "Home -
  // Early.velplan.json" is taken, " (2)" is tried next, and the loop stops at the first free name.
  for (int n = 2; taken(name) && n <= 999; ++n) name = base + " (" + std::to_string(n) + ")" + ext;
  // The loop also ends when " (999)" has been built, so the last name is tested once more. The
  // name with the token is not tested; its uniqueness rests on the token the caller passes.
  if (taken(name)) name = base + " (" + std::string(token) + ")" + ext;
  return inFolder(parts.dir, name);
}

std::string scenarioSetFileText(const ScenarioSet& set) {
  Json out = Json::object();
  out["schemaVersion"] = 1;
  out["setName"] = set.setName;
  // A set without a base writes an explicit null, so the key is present in the file either way.
  out["baseId"] = set.baseId ? Json(*set.baseId) : Json(nullptr);
  Json members = Json::array();
  for (const auto& m : set.members) members.push_back(toJson(m));
  out["members"] = std::move(members);
  return toJsonText(out, 2);
}

std::optional<ScenarioSet> parseScenarioSetFile(std::string_view text) {
  try {
    const Json value = parseJsonText(text);
    schema::Context ctx;
    ScenarioSet set;
    if (!parseScenarioSet(value, set, ctx)) return std::nullopt;
    // Overlays and the remembered path are dropped on reading too, so a file that carries them
    // anyway cannot bring them into the session.
    set.overlays.clear();
    set.activeSetPath.reset();
    return set;
  } catch (const Error&) { return std::nullopt; }
}

bool isPathInFolder(std::string_view folder, std::string_view candidate, std::string_view suffix) {
  const std::string dir = normPath(folder);
  const std::string path = normPath(candidate);
  // A prefix match alone is not enough: with folder "/plans", the path "/plans2/a.velset" also
  // starts with it, but the character after the prefix is "2" and not "/". The length test comes
  // before the index and demands at least one character of name.
  if (dir.empty() || path.size() <= dir.size() + 1 || !path.starts_with(dir) || path[dir.size()] != '/') return false;
  const std::string name = path.substr(dir.size() + 1);
  // A remaining slash means a subfolder or a climb such as "../x". A NUL is refused because C file
  // functions stop reading there, so the suffix tested below would not be that of the file opened.
  if (name.find('/') != std::string::npos || name == "." || name == ".." || name.find('\0') != std::string::npos)
    return false;
  // The strict comparison refuses a name that consists of the suffix alone.
  return name.size() > suffix.size() && name.ends_with(suffix);
}

ScenarioLevers leversFromPlan(const plan::Plan& plan) {
  ScenarioLevers l;
  l.retirementYear = plan.retirement.startYear;
  // A plan stores no multiplier, so 1 stands for its spending as written.
  l.spendingMultiplier = 1;
  l.targetReturn = rateAtStart(plan.retirement.targetReturn);
  l.inflation = rateAtStart(plan.retirement.inflation);
  l.ssCola = rateAtStart(plan.retirement.socialSecurityCola);
  l.obbbaExpiryYear = obbbaExpiry(plan);
  l.obbbaBonusPerPerson = obbbaBonus(plan);
  return l;
}

// Lists the moved levers in a fixed order, each with the plan's value and the new one as display
// text. Rates are compared unrounded and formatted afterwards, so 0.05 against 0.055 gives "5.00%"
// and "5.50%".
std::vector<LeverChange> leverChanges(const ScenarioLevers& levers, const plan::Plan& plan) {
  const ScenarioLevers p = leversFromPlan(plan);
  std::vector<LeverChange> out;
  if (levers.retirementYear != p.retirementYear)
    out.push_back({"Retirement", std::to_string(p.retirementYear), std::to_string(levers.retirementYear)});
  if (levers.spendingMultiplier != 1)
    out.push_back({"Spending", "as planned", jsNumberText(roundHalfUp(levers.spendingMultiplier * 100)) + "%"});
  if (levers.targetReturn != p.targetReturn) out.push_back({"Return", pct(p.targetReturn), pct(levers.targetReturn)});
  if (levers.inflation != p.inflation) out.push_back({"Inflation", pct(p.inflation), pct(levers.inflation)});
  if (levers.ssCola != p.ssCola) out.push_back({"SS COLA", pct(p.ssCola), pct(levers.ssCola)});
  if (levers.obbbaExpiryYear != p.obbbaExpiryYear)
    out.push_back({"OBBBA ends", std::to_string(p.obbbaExpiryYear), std::to_string(levers.obbbaExpiryYear)});
  if (levers.obbbaBonusPerPerson != p.obbbaBonusPerPerson)
    out.push_back(
        {"Senior bonus", "$" + formatNumber(p.obbbaBonusPerPerson), "$" + formatNumber(levers.obbbaBonusPerPerson)});
  return out;
}

// Multiplies the stored amounts, so repeated calls compound: 0.9 applied twice leaves 81% of the
// original.
void scaleSpendingInPlace(plan::Plan& plan, double factor) {
  if (factor == 1) return;
  for (auto& line : plan.budget) line.amount *= factor;
  for (auto* list : {&plan.medical.combined, &plan.medical.individual1, &plan.medical.individual2})
    for (auto& item : *list) item.amount *= factor;
  for (auto& vehicle : plan.vehicles)
    for (auto& e : vehicle.expenses) e.amount *= factor;
}

plan::Plan applyScenarioLevers(const plan::Plan& source, const ScenarioLevers& levers) {
  plan::Plan plan = source;
  const ScenarioLevers current = leversFromPlan(source);
  auto& r = plan.retirement;
  r.startYear = levers.retirementYear;
  // Written only when moved, because a constant replaces the whole schedule and would flatten a
  // per-year table to its first rate.
  if (levers.targetReturn != current.targetReturn) r.targetReturn = constant(levers.targetReturn);
  if (levers.inflation != current.inflation) r.inflation = constant(levers.inflation);
  if (levers.ssCola != current.ssCola) r.socialSecurityCola = constant(levers.ssCola);
  // The change in target return shifts the other returns by the same number of points. Going from
  // 6% to 5% takes the default 7.5%, 4% and 2% to 6.5%, 3% and 1%, while an account at 0.5% stops
  // at 0. Accounts without a rate of their own stay unset.
  const double d = levers.targetReturn - current.targetReturn;
  if (d != 0) {
    for (auto& inv : plan.investments)
      if (inv.ratePerYear) inv.ratePerYear = std::max(0.0, *inv.ratePerYear + d);
    // When the plan sets no class rates, the shifted defaults are stored in the copy; otherwise
    // the projection would go on using the unshifted ones.
    plan::AssetClassRates rates = r.assetClassRates.value_or(kDefaultAssetClassRates);
    rates.stocks = std::max(0.0, rates.stocks + d);
    rates.bonds = std::max(0.0, rates.bonds + d);
    rates.cash = std::max(0.0, rates.cash + d);
    r.assetClassRates = rates;
  }
  // The federal override is written only when a lever moves it: writing the values
  // the plan already uses would change the plan (and its hash) for nothing.
  if (levers.obbbaExpiryYear != current.obbbaExpiryYear || levers.obbbaBonusPerPerson != current.obbbaBonusPerPerson) {
    auto& federal = plan.settings.referenceDataUpdates.overrides.federal;
    // An existing override is kept and only two of its fields are set, so its other figures
    // survive.
    if (!federal) federal = plan::FederalOverrides{};
    federal->obbbaExpiryYear = levers.obbbaExpiryYear;
    federal->obbbaBonusPerPerson = levers.obbbaBonusPerPerson;
  }
  scaleSpendingInPlace(plan, levers.spendingMultiplier);
  return plan;
}

// The hash is taken over JSON text, so any edit to the excluded keys changes the result for plans
// that hold them, and hashes saved earlier stop matching.
std::string whatIfPlanHash(const Json& plan) {
  static const char* const kCosmetic[] = {"firstScreen",
                                          "startupPage",
                                          "showStartupMessage",
                                          "uiTheme",
                                          "fontSize",
                                          "monteCarlo",
                                          "taxDataImport",
                                          "displayMode",
                                          "retirementTimingRange",
                                          "survivorStressPrefs",
                                          "budgetCollapsedCategories",
                                          "budgetCategoryOrder",
                                          "budgetCreditCardOrder",
                                          "collapsedSections",
                                          "zazErazDepth",
                                          "budgetRescaleUndo",
                                          "termLifeAdoptUndo"};
  Json out = Json::object();
  if (plan.is_object())
    for (auto it = plan.begin(); it != plan.end(); ++it) {
      const auto& key = it.key();
      // Settings are skipped here and added back below after filtering. The cosmetic names are
      // removed only inside settings; a top-level key of the same name would still count.
      if (key == "whatIfs" || key == "meta" || key == "notes" || key == "quickTrack" || key == "settings") continue;
      out[key] = *it;
    }
  // Starts as an empty object, so a plan without settings hashes the same as one whose settings
  // are all cosmetic.
  Json settings = Json::object();
  if (auto it = plan.find("settings"); plan.is_object() && it != plan.end() && it->is_object()) {
    settings = *it;
    for (const char* key : kCosmetic) settings.erase(key);
  }
  out["settings"] = std::move(settings);
  return hashText(toJsonText(out));
}

Json toJson(const LeverChange& change) {
  Json out = Json::object();
  out["label"] = change.label;
  out["from"] = change.from;
  out["to"] = change.to;
  return out;
}

}  // namespace vel::storage
