// The report figures at the boundary: the engine viewer's steps and a year's view of
// them. Each function runs the page's projection itself or reads the kept one
// (`kept_projection.hpp`); the result is the core's own record, never read back from JSON.
#include <algorithm>

#include "bindings/args.hpp"
#include "bindings/decision_args.hpp"
#include "bindings/kept_projection.hpp"
#include "bindings/projection_call.hpp"
#include "bindings/registry.hpp"
#include "decisions/retirement_timing.hpp"
#include "decisions/survivor_tax.hpp"
#include "lib/error.hpp"
#include "lib/text.hpp"
#include "refdata/overrides.hpp"
#include "reports/brochure.hpp"
#include "reports/engine_steps.hpp"
#include "reports/full_report.hpp"
#include "reports/medicare_cost.hpp"
#include "reports/quick_edit.hpp"
#include "reports/trace_text.hpp"
#include "reports/year_flow.hpp"
#include "reports/year_view.hpp"
#include "risk/backtest.hpp"
#include "risk/history.hpp"
#include "risk/monte_carlo.hpp"
#include "risk/plan_runs.hpp"
#include "risk/providers.hpp"

namespace vel::reports {
namespace {

namespace args = ::vel::ssa::args;

Json engineStepsJson(const Json&) {
  Json out = Json::array();
  for (const EngineStep& s : engineSteps()) out.push_back(toJson(s));
  return out;
}

// Writes what `write` makes of the asked year's row of the page's projection (the kept
// run, traced in every year), or null when the projection has no such year.
template <class Write>
void writeTracedYear(const Json& a, std::string& out, Write write) {
  const int64_t year = args::integer(a, "year");
  const std::shared_ptr<const engine::KeptProjection> kept = engine::keptPageProjection(a);
  for (const projection::YearResult& row : kept->result.yearResults)
    if (row.year == year) {
      write(row, *kept);
      return;
    }
  out += "null";
}

// {plan, year, options?, refData?} → the sixteen steps of that year of the page's
// projection, or null when the projection has no such year.
void engineYearViewText(const Json& a, std::string& out) {
  writeTracedYear(a, out, [&](const projection::YearResult& row, const engine::KeptProjection& kept) {
    writeJson(out, engineYearView(row, {&kept.call.plan.property, kept.call.currentYear}));
  });
}

// {plan, currentYear, refData?} → the Medicare cost summary of the page's projection
// of the plan (taken with currentYear as today), read against the surcharge table the
// projection used: the reference data with the plan's own corrections applied.
void summarizeMedicareCostText(const Json& a, std::string& out) {
  engine::PageProjection call;
  Json projectionArgs = a;
  projectionArgs["options"] = {{"currentYear", args::integer(a, "currentYear")}, {"trace", false}};
  engine::preparePageProjection(projectionArgs, call);
  const engine::SimulationResult result = engine::simulate(call.plan, call.options);
  const refdata::RefDataHandle base = call.options.refData ? call.options.refData : refdata::bundledRefData();
  const refdata::RefDataHandle used = engine::applyPlanRefDataOverrides(base, call.plan.loopTax.refDataOverrides);
  writeJson(out, summarizeMedicareCost({call.plan, used->typed.irmaa, result, call.currentYear}));
}

LeafSourceKind kindArg(const Json& a) {
  LeafSourceKind kind{};
  if (!fromString(args::text(a, "kind"), kind)) throw Error("kind: not a kind of figure source");
  return kind;
}

// The findings the page passes in, or none.
std::optional<std::vector<health::Finding>> findingsArg(const Json& a) {
  const Json* list = args::find(a, "findings");
  if (!list || list->is_null()) return std::nullopt;
  return args::recordList(a, "findings", health::parseFinding);
}

// {plan, year, findings?, options?, refData?} → the year's nine boxes and its three
// diagrams, or null when the projection has no such year. Only that year is traced:
// the cash-flow diagram needs its budget by category.
void yearOverviewText(const Json& a, std::string& out) {
  const std::optional<std::vector<health::Finding>> findings = findingsArg(a);
  writeTracedYear(a, out, [&](const projection::YearResult& row, const engine::KeptProjection& kept) {
    const plan::Plan& plan = kept.record;
    YearOverview o;
    o.view = buildYearView(plan, row, findings ? &*findings : nullptr);
    o.retirementStartYear = plan.retirement.startYear;
    std::string why;
    if (std::optional<FlowDiagram> d = buildCashFlowDiagram(row, plan.retirement.startYear, &why))
      o.cashFlow = std::move(*d);
    else o.cashFlowMissing = why;
    if (std::optional<FlowDiagram> d = buildBalanceDiagram(o.view)) o.balance = std::move(*d);
    if (std::optional<FlowDiagram> d = buildPortfolioDiagram(row)) o.portfolio = std::move(*d);
    writeJson(out, o);
  });
}

Json everActiveLabelsJson(const Json& a) {
  const std::shared_ptr<const engine::KeptProjection> kept = engine::keptPageProjection(a);
  return everActiveLabels(kept->record, kept->result.yearResults);
}

void leafTrendText(const Json& a, std::string& out) {
  const std::shared_ptr<const engine::KeptProjection> kept = engine::keptPageProjection(a);
  const std::vector<LeafPoint> points =
      leafTrend(kept->record, kept->result.yearResults, kindArg(a), args::text(a, "id"), args::text(a, "label"));
  out += '[';
  for (size_t i = 0; i < points.size(); ++i) {
    if (i) out += ',';
    writeJson(out, points[i]);
  }
  out += ']';
}

// {plan, kind, id, list?} → the record's safe fields, or null when the plan no longer holds it.
Json quickEditRecordJson(const Json& a) {
  const std::optional<QuickEditRecord> r =
      quickEditRecord(args::planRecord(a), kindArg(a), args::text(a, "id"), args::text(a, "list"));
  return r ? toJson(*r) : Json(nullptr);
}

Json recordSpanJson(const Json& a) {
  const std::optional<RecordSpan> s = recordSpan(args::planRecord(a), kindArg(a), args::text(a, "id"));
  return s ? toJson(*s) : Json(nullptr);
}

// The one entry of the plan's `list` with that id; null when there is none.
Json* entryWithId(Json& doc, const std::string& list, const std::string& id) {
  if (!doc.is_object() || !doc.contains(list) || !doc[list].is_array()) return nullptr;
  for (Json& e : doc[list])
    if (e.is_object() && e.contains("id") && e["id"] == id) return &e;
  return nullptr;
}

// {plan, kind, id, list?, edit} → {plan: the plan with that one record changed} or
// {plan: null, refusal: why nothing was saved}. The edit is checked before anything
// is written: a blank or negative amount, a missing owner or start, a stop before the
// start or a year outside 1900–2100 is refused.
Json quickEditJson(const Json& a) {
  const LeafSourceKind kind = kindArg(a);
  const std::string id = args::text(a, "id");
  std::string list = args::text(a, "list");
  QuickEditRecord edit;
  {
    schema::Context ctx;
    if (!parseQuickEditRecord(args::object(a, "edit"), edit, ctx))
      throw Error(args::recordIssuesReport("edit", ctx.issues));
  }
  const plan::Plan plan = args::planRecord(a);
  if (std::optional<std::string> refusal = quickEditRefusal(plan, kind, id, list, edit))
    return {{"plan", nullptr}, {"refusal", *refusal}};
  Json doc = args::object(a, "plan");
  const std::optional<QuickEditField> field = quickEditField(kind);
  const bool mortgage = kind == LeafSourceKind::mortgage;
  const bool income = !field || std::string_view(field->list) == "income";
  if (mortgage && list != "rentals") list = "homes";
  if (!mortgage) list = income ? "income" : field->list;
  Json* entry = entryWithId(doc, list, id);
  if (!entry)
    return {{"plan", nullptr}, {"refusal", "The plan no longer holds this record, so there is nothing to save."}};
  const double amount = *edit.amount;
  if (mortgage) {
    (*entry)["mortgage"]["currentBalance"] = amount;
  } else if (!income) {
    (*entry)["description"] = edit.description;
    (*entry)[field->field] = amount;
  } else {
    (*entry)["description"] = edit.description;
    (*entry)["attributedTo"] = std::string(toString(*edit.attributedTo));
    if (edit.lumpSum) {
      (*entry)["amountTodayDollars"] = amount;
      (*entry)["year"] = *edit.startYear;
    } else {
      (*entry)["monthlyAmountTodayDollars"] = amount;
      (*entry)["startYear"] = *edit.startYear;
      (*entry)["stopYear"] = edit.stopYear ? Json(*edit.stopYear) : Json(nullptr);
    }
  }
  return {{"plan", std::move(doc)}};
}

// The section ids the page passes in.
std::vector<std::string> sectionIdsArg(const Json& a, const char* key) {
  std::vector<std::string> ids;
  for (const Json& id : args::list(a, key)) {
    if (!id.is_string()) throw Error(std::string(key) + ": a section id is text");
    ids.push_back(id.get<std::string>());
  }
  return ids;
}

Json niceCeilingJson(const Json& a) { return niceCeiling(args::number(a, "x")); }
Json axisMoneyLabelJson(const Json& a) { return axisMoneyLabel(args::number(a, "v")); }

// {ids, plan, hasMonteCarloBands?, options?, refData?} → those ids whose section has
// nothing to show for the plan and its page projection.
Json emptyReportSectionIdsJson(const Json& a) {
  const std::shared_ptr<const engine::KeptProjection> kept = engine::keptPageProjection(a);
  return emptyReportSectionIds(sectionIdsArg(a, "ids"),
                               {kept->record, kept->result, args::flag(a, "hasMonteCarloBands", false)});
}

// The analyses that re-project the plan run here, where the searches may be called:
// the retirement years scanned, the survivor's extra tax for every death year and the
// historical cohorts replayed. Each copies the search's rows into the report's record.
ReportTimingSection timingSectionOf(const plan::Plan& plan, const decisions::SearchContext& ctx) {
  decisions::YearRange range = decisions::retirementScanRange(plan, ctx.currentYear);
  if (const auto& saved = plan.settings.retirementTimingRange) range = {saved->fromYear, saved->toYear};
  const decisions::TimingScan scan = decisions::scanRetirementYears(plan, ctx, range.fromYear, range.toYear);
  ReportTimingSection s;
  s.fromYear = range.fromYear;
  s.toYear = range.toYear;
  s.currentIndex = static_cast<int64_t>(scan.currentIndex);
  s.highIndex = static_cast<int64_t>(scan.bestByTerminalIndex);
  s.taxIndex = static_cast<int64_t>(scan.bestByTaxIndex);
  for (const decisions::TimingRow& r : scan.scenarios)
    s.rows.push_back({r.retireYear, r.primaryAgeAtRetirement, r.workDrivenIrmaaCost, r.totalIrmaaSurcharge, r.totalTax,
                      r.terminalBalance, r.yearsLasted, r.moneyLastedFullHorizon});
  return s;
}

std::optional<ReportSurvivorSection> survivorSectionOf(const plan::Plan& plan, const decisions::SearchContext& ctx) {
  ReportSurvivorSection s;
  for (const plan::Individual& ind : plan.individuals) {
    const std::optional<decisions::SurvivorTaxDeltas> d = decisions::survivorTaxDeltas(plan, ctx, ind.id);
    if (!d) continue;
    ReportSurvivorPerson p;
    p.role = std::string(plan::toString(ind.id));
    p.name = d->individualName;
    p.worstYear = d->worstDeathYear;
    for (const decisions::SurvivorDeathYear& y : d->scenarios) {
      p.rows.push_back({y.deceasedYear, y.deceasedAge, y.maxTier, y.extraTaxPostDeath, y.extraIrmaaPostDeath,
                        y.yearsAtSurcharge, y.terminalBalance});
      if (y.deceasedYear == d->worstDeathYear) {
        p.worstAge = y.deceasedAge;
        p.worstExtra = y.extraTaxPostDeath + y.extraIrmaaPostDeath;
      }
    }
    p.lifetimeNoConv = d->totalsNoConv.tax + d->totalsNoConv.irmaa;
    p.lifetimeConv = d->totalsConv.tax + d->totalsConv.irmaa;
    s.people.push_back(std::move(p));
  }
  if (s.people.empty()) return std::nullopt;
  return s;
}

// A 60/40 stock and bond portfolio over the annual-returns series; none when the
// backtest fails (the section then has no page).
std::optional<ReportBacktestSection> backtestSectionOf(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                                       int64_t currentYear) {
  try {
    const risk::HistoricalReturnSeries& series = risk::historicalSeriesById("annual-returns");
    risk::BacktestOptions options;
    options.allocation = {0.6, 0.4, 0};
    options.currentYear = currentYear;
    risk::ProjectionInputs projection;
    projection.refData = refData;
    projection.risk = risk::builtInProjectionRisk();
    const risk::BacktestResult r = risk::runCohortBacktest(plan, projection, series, options);
    ReportBacktestSection s;
    s.horizonYears = plan.retirement.horizonYears;
    s.dataFrom = r.dataRange.first;
    s.dataTo = r.dataRange.last;
    s.seriesLabel = series.label;
    s.cohortCount = r.cohortCount;
    for (const risk::BacktestCohort& c : r.cohorts) {
      s.lastedCount += c.portfolioLasted;
      s.floorHeldCount += c.floorHeld;
    }
    s.survivalRate = r.survivalRate;
    s.floorHoldRate = r.floorHoldRate;
    for (const risk::BacktestCohort& c : r.worstCohorts) {
      if (s.worst.size() == 10) break;
      s.worst.push_back(
          {c.startYear, c.portfolioLasted, c.depletionYear, c.floorHeld, c.floorBreachYear, c.terminalBalance});
    }
    return s;
  } catch (const std::exception&) { return std::nullopt; }
}

bool reportSectionChosen(const std::vector<std::string>& sections, std::string_view id) {
  return std::find(sections.begin(), sections.end(), id) != sections.end();
}

// {plan, sections, hasMonteCarloBands?, monteCarlo?, options?, refData?} → every figure
// the full report prints for those sections, from one run of the page's projection;
// `monteCarlo` (the run's options: paths, seed, model) draws the Monte Carlo chart.
void fullReportFiguresText(const Json& a, std::string& out) {
  const plan::Plan plan = args::planRecord(a);
  engine::PageProjection call;
  engine::preparePageProjection(a, call);
  call.options.trace = false;
  const engine::SimulationResult result = engine::simulate(call.plan, call.options);
  const std::vector<std::string> sections = sectionIdsArg(a, "sections");
  ReportInputs in{plan, result, args::flag(a, "hasMonteCarloBands", false), call.currentYear};
  // The estate's exemption and the Roth section's surcharge tiers are read from the
  // tables the projection used: the reference data with the plan's corrections applied.
  const refdata::RefDataHandle base = call.options.refData ? call.options.refData : refdata::bundledRefData();
  const refdata::RefDataHandle used = engine::applyPlanRefDataOverrides(base, call.plan.loopTax.refDataOverrides);
  in.refData = used;
  // The Roth section sets the plan against the same plan with no conversions, read
  // against the surcharge table the projection used.
  engine::SimulationResult baseline;
  if (std::find(sections.begin(), sections.end(), "roth-conversion") != sections.end()) {
    Json plain = a;
    plain["plan"]["retirement"]["rothConversion"]["strategy"] = "none";
    Json& options = plain["options"];
    if (!options.is_object()) options = Json::object();
    options["validateInput"] = false;
    options["trace"] = false;
    options["currentYear"] = call.currentYear;
    engine::PageProjection none;
    engine::preparePageProjection(plain, none);
    baseline = engine::simulate(none.plan, none.options);
    in.noConversionResult = &baseline;
    in.irmaa = &used->typed.irmaa;
  }
  in.compiled = &call.plan;
  // The Monte Carlo bands are drawn only when their chart is chosen, from the seed and
  // path count the page passes (the same options as its Monte Carlo screen).
  ReportMonteCarloBands bands;
  if (reportSectionChosen(sections, "chart-mc") && args::find(a, "monteCarlo") &&
      !args::find(a, "monteCarlo")->is_null()) {
    risk::ProjectionInputs projection;
    projection.refData = refdata::refDataFromArgs(a);
    projection.risk = risk::builtInProjectionRisk();
    const risk::MonteCarloResult mc =
        risk::runMonteCarloPaths(plan, projection, args::record(a, "monteCarlo", risk::parseMonteCarloOptions));
    for (const risk::PercentileBand& b : mc.bands) {
      bands.years.push_back(b.year);
      bands.p10.push_back(b.p10);
      bands.p50.push_back(b.p50);
      bands.p90.push_back(b.p90);
    }
    bands.successRate = mc.successRate;
    bands.nPaths = mc.nPaths;
    in.monteCarlo = &bands;
  }
  FullReportFigures figures = fullReportFigures(sections, in);
  decisions::SearchContext ctx;
  ctx.refData = used;
  ctx.currentYear = call.currentYear;
  if (reportSectionChosen(figures.sections, "retirement-timing")) figures.retirementTiming = timingSectionOf(plan, ctx);
  if (reportSectionChosen(figures.sections, "survivor-stress")) figures.survivorStress = survivorSectionOf(plan, ctx);
  if (reportSectionChosen(figures.sections, "historical-backtest")) {
    figures.backtest = backtestSectionOf(plan, used, call.currentYear);
    // A backtest that fails leaves the section nothing to print: it is listed with the
    // empty ones, so the cover never names a page the document lacks.
    if (!figures.backtest) {
      std::erase(figures.sections, "historical-backtest");
      figures.emptySectionIds.push_back("historical-backtest");
    }
  }
  writeJson(out, figures);
}

// {plan, sections?, options?, refData?} → every figure the brochure prints, from one run
// of the page's projection; without `sections` every page is chosen. The estate page's
// exemption comes from the reference data with the plan's corrections applied.
void brochureFiguresText(const Json& a, std::string& out) {
  const plan::Plan plan = args::planRecord(a);
  engine::PageProjection call;
  engine::preparePageProjection(a, call);
  call.options.trace = false;
  const engine::SimulationResult result = engine::simulate(call.plan, call.options);
  std::optional<std::vector<std::string>> sections;
  if (const Json* s = args::find(a, "sections"); s && !s->is_null()) sections = sectionIdsArg(a, "sections");
  // The estate exemption is read from the tables the projection used.
  const refdata::RefDataHandle base = call.options.refData ? call.options.refData : refdata::bundledRefData();
  const refdata::RefDataHandle used = engine::applyPlanRefDataOverrides(base, call.plan.loopTax.refDataOverrides);
  writeJson(out, brochureFigures(sections, {plan, call.plan, result, call.currentYear, used}));
}

// {bandColor?} → the brochure's three accent shades: the band colour and two tints of it,
// or the product's teal without one.
Json brochureAccentJson(const Json& a) {
  const std::optional<std::string> band = args::optText(a, "bandColor");
  const std::optional<std::string> light = band ? lightenColor(*band, 0.72) : std::nullopt;
  if (!band || !light) return toJson(BrochureAccent{"#0f766e", "#99f6e4", "#f0fdfa"});
  const std::string dark = asciiLower(*band);
  return toJson(BrochureAccent{dark, *light, *lightenColor(*band, 0.94)});
}

Json formatTraceDollarsJson(const Json& a) { return formatTraceDollars(args::number(a, "amount")); }
Json formatTracePercentJson(const Json& a) { return formatTracePercent(args::number(a, "fraction")); }

}  // namespace

VEL_EXPORT("engineSteps", engineStepsJson);
VEL_EXPORT_TEXT("engineYearView", engineYearViewText);
VEL_EXPORT_TEXT("summarizeMedicareCost", summarizeMedicareCostText);
VEL_EXPORT("formatTraceDollars", formatTraceDollarsJson);
VEL_EXPORT("formatTracePercent", formatTracePercentJson);
VEL_EXPORT_TEXT("yearOverview", yearOverviewText);
VEL_EXPORT("everActiveLabels", everActiveLabelsJson);
VEL_EXPORT_TEXT("leafTrend", leafTrendText);
VEL_EXPORT("quickEditRecord", quickEditRecordJson);
VEL_EXPORT("recordSpan", recordSpanJson);
VEL_EXPORT("quickEdit", quickEditJson);
VEL_EXPORT("niceCeiling", niceCeilingJson);
VEL_EXPORT("axisMoneyLabel", axisMoneyLabelJson);
VEL_EXPORT("emptyReportSectionIds", emptyReportSectionIdsJson);
VEL_EXPORT_TEXT("fullReportFigures", fullReportFiguresText);
VEL_EXPORT_TEXT("brochureFigures", brochureFiguresText);
VEL_EXPORT("brochureAccent", brochureAccentJson);

}  // namespace vel::reports
