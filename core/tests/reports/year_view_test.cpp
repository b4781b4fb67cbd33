// The one-year overview: the nine boxes, the sources behind their figures, the three
// flow diagrams, and the sums that must hold in every year of every example plan.
#include <gtest/gtest.h>

#include <cmath>

#include "plan/examples.hpp"
#include "projection/compile.hpp"
#include "reports/year_flow.hpp"
#include "reports/year_view.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::reports {
namespace {

using engine::IncomeCategory;

// Most tests fill in a year result by hand, setting just the fields the case needs, and hand it to
// the view or diagram builder. The helpers then find boxes' leaves and diagrams' nodes by their
// visible text, so a changed label fails a test as surely as a changed figure. Expected sums
// follow from the amounts set at the top of each test, so the inputs and the expectations must be
// changed together. One test instead runs the example plans through the real compile and simulate
// steps and checks sums that hold whatever the figures are.
double& incomeOf(projection::YearResult& y, IncomeCategory c) { return y.income.byCategory[static_cast<size_t>(c)]; }

// Returns the first leaf with this label, or null when the box has none. The pointer leads into
// the node's own leaves, so the view must outlive it.
const MapLeaf* leafNamed(const YearViewNode& n, std::string_view label) {
  for (const MapLeaf& l : n.leaves)
    if (l.label == label) return &l;
  return nullptr;
}

// Matches the displayed name, not the id, and the first match wins. The result points into the
// diagram's node list, which is what nodeValue needs to work out the node's position.
const FlowNode* nodeNamed(const FlowDiagram& d, std::string_view name) {
  for (const FlowNode& n : d.nodes)
    if (n.name == name) return &n;
  return nullptr;
}

// The value flowing into (a use) or out of (a source) the node.
double nodeValue(const FlowDiagram& d, const FlowNode* n) {
  // Links name their ends by position in the node list, so the position is recovered by pointer
  // subtraction. The node must therefore be an element of this same diagram, never null and never
  // a copy.
  const int64_t at = n - d.nodes.data();
  double in = 0, out = 0;
  for (const FlowLink& l : d.links) {
    if (l.target == at) in += l.value;
    if (l.source == at) out += l.value;
  }
  // A source has nothing coming in and a use has nothing going out, so the larger sum is the
  // node's value. For a node in the middle, 10 in and 10 out gives 10, where adding them would
  // count the money twice.
  return std::max(in, out);
}

// The default year of 2030 lies after the retirement start of 2026 that the cash flow tests pass
// in, which is what makes it a retired year there.
projection::YearResult retiredYear(int64_t year = 2030) {
  projection::YearResult y;
  y.year = year;
  y.ages.primary = 66;
  return y;
}

TEST(YearView, IncomeLeavesFollowTheStreamsOrTheCategories) {
  const plan::Plan plan = support::planRecord(Json::object());
  projection::YearResult y = retiredYear();
  incomeOf(y, IncomeCategory::socialSecurity) = 30000;
  incomeOf(y, IncomeCategory::pension) = 12000;
  y.income.total = 42000;
  // No stream entries: one leaf per non-zero row, each a category total.
  YearView v = buildYearView(plan, y, nullptr);
  // All eight rows are kept although six of them are zero; just the leaves leave out the empty
  // ones.
  ASSERT_EQ(v.income.rows.size(), 8u);
  ASSERT_EQ(v.income.leaves.size(), 2u);
  EXPECT_EQ(v.income.leaves[0].label, "Social Security");
  EXPECT_EQ(v.income.leaves[1].label, "Pension");
  for (const MapLeaf& l : v.income.leaves) EXPECT_EQ(l.source.kind, LeafSourceKind::category);

  struct Case {
    const char* name;
    double rental, streams, total;
    const char* remainder;  // the extra leaf's label, or null
  };
  // The extra leaf holds the total less the streams. 51,000.004 - 42,000 = 9,000.004 lies within
  // half a cent of the 9,000 rental, so it is named after it; 50,000 - 42,000 = 8,000 does not
  // match and gets the general label.
  const Case cases[] = {
      {"streams add up", 0, 42000, 42000, nullptr},
      {"rental within half a cent", 9000, 42000, 51000.004, "Rental"},
      {"another remainder", 9000, 42000, 50000, "Everything else"},
      {"a cent off is still drawn", 0, 42000, 42000.01, "Everything else"},
  };
  for (const Case& c : cases) {
    projection::YearResult s = retiredYear();
    incomeOf(s, IncomeCategory::rental) = c.rental;
    s.income.total = c.total;
    // The pension category itself stays at zero here, so the Pension leaf can come from nowhere
    // but the stream entry.
    s.incomeByStream = {{"inc-1", "Pension", c.streams, "spouse"}};
    const YearView sv = buildYearView(plan, s, nullptr);
    ASSERT_EQ(sv.income.leaves.size(), c.remainder ? 2u : 1u) << c.name;
    const MapLeaf& stream = sv.income.leaves[0];
    EXPECT_EQ(stream.source.kind, LeafSourceKind::incomeStream) << c.name;
    EXPECT_EQ(stream.source.id, "inc-1");
    EXPECT_EQ(stream.source.quickEdit, QuickEditMode::available);
    EXPECT_EQ(stream.anchorId, "de-income-inc-1");
    EXPECT_EQ(stream.whoName, "Spouse");  // no second person: the fallback name
    // Without a remainder there is no second leaf, so the case must end before index 1 is read.
    if (!c.remainder) continue;
    const MapLeaf& rest = sv.income.leaves[1];
    EXPECT_EQ(rest.label, c.remainder) << c.name;
    // The Rental leaf links to a page; a general remainder belongs to no single page and has no
    // link.
    EXPECT_EQ(rest.to.has_value(), std::string_view(c.remainder) == "Rental") << c.name;
  }
}

TEST(YearView, OneRecordIsEditableSeveralAreATotal) {
  const Json home = {{"description", "House"}, {"currentValue", 400000}, {"costBasis", 200000}};
  Json one = home, two = home;
  one["id"] = "home-a";
  two["id"] = "home-b";
  projection::YearResult y = retiredYear();
  // Both views get this same year, so the difference in the leaf's source comes from the number of
  // home records in the plan alone.
  y.endingHomeValues = 800000;

  const YearView single = buildYearView(support::planRecord({{"homes", {one}}}), y, nullptr);
  const MapLeaf* h = leafNamed(single.assets, "Home");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->source.kind, LeafSourceKind::home);
  EXPECT_EQ(h->source.id, "home-a");
  EXPECT_EQ(h->source.list, "homes");
  EXPECT_EQ(h->source.editorRoute, "/housing");

  const YearView both = buildYearView(support::planRecord({{"homes", {one, two}}}), y, nullptr);
  h = leafNamed(both.assets, "Home");
  EXPECT_EQ(h->source.kind, LeafSourceKind::bucketTotal);
  EXPECT_FALSE(h->source.id.has_value());
  EXPECT_EQ(h->source.reason, "This adds up every one of your homes, so there is no single figure to change here.");
}

TEST(YearView, ARentalsMortgageOpensRentalsAndNamesItsList) {
  const plan::Plan plan =
      support::planRecord({{"rentals",
                            {{{"id", "rnt-1"},
                              {"description", "Duplex"},
                              {"currentValue", 300000},
                              {"costBasis", 200000},
                              {"monthlyRentalIncome", 2000},
                              {"mortgage", {{"monthlyPayment", 900}, {"currentBalance", 120000}}}}}}});
  projection::YearResult y = retiredYear();
  y.endingMortgagePrincipal = 110000;
  y.endingVehicleLoans = 8000;
  const YearView v = buildYearView(plan, y, nullptr);
  const MapLeaf* m = leafNamed(v.liabilities, "Mortgages & HELOCs");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->source.kind, LeafSourceKind::mortgage);
  // The mortgage has no id of its own in the plan, so the leaf carries the id of the rental that
  // holds it.
  EXPECT_EQ(m->source.id, "rnt-1");
  EXPECT_EQ(m->source.list, "rentals");
  EXPECT_EQ(m->source.editorRoute, "/rental");
  EXPECT_EQ(m->to, "/rental");
  // Vehicle loans are owed too.
  EXPECT_EQ(v.liabilities.total, 118000);
}

TEST(YearView, FindingsCountOnTheBoxTheirLocationNames) {
  const plan::Plan plan = support::planRecord(Json::object());
  const auto finding = [](health::FindingSeverity s, std::optional<std::string> location) {
    health::Finding f;
    f.severity = s;
    f.location = std::move(location);
    return f;
  };
  using S = health::FindingSeverity;
  // The first two both land on the liabilities box, and the unknown and the absent location both
  // fall back to the household. The info and opportunity findings have locations too but are not
  // counted, as the box counts cover warnings and critical findings.
  const std::vector<health::Finding> findings = {
      finding(S::warning, "rentals.0.mortgage"),
      finding(S::critical, "rentals"),
      finding(S::warning, "somewhere.else"),
      finding(S::critical, std::nullopt),
      finding(S::info, "income.0"),
      finding(S::opportunity, "taxes"),
      finding(S::warning, "retirement.withdrawalStrategy"),
  };
  const YearView v = buildYearView(plan, retiredYear(), &findings);
  EXPECT_EQ(v.liabilities.findings.warning, 1);
  EXPECT_EQ(v.liabilities.findings.critical, 1);
  EXPECT_EQ(v.household.warning, 1);
  EXPECT_EQ(v.household.critical, 1);
  EXPECT_EQ(v.income.findings.warning + v.income.findings.critical, 0);
  EXPECT_EQ(v.taxes.findings.warning + v.taxes.findings.critical, 0);
  EXPECT_EQ(v.withdrawals.findings.warning, 1);

  // A null list of findings is accepted and gives zero counts.
  const YearView none = buildYearView(plan, retiredYear(), nullptr);
  EXPECT_EQ(none.liabilities.findings.warning + none.household.critical + none.household.warning, 0);
}

TEST(YearView, LegacyAndSpendingEdges) {
  const plan::Plan plan = support::planRecord(Json::object());
  projection::YearResult y = retiredYear();
  y.endingMortgagePrincipal = 50000;  // owes more than it holds
  y.budget = 60000;
  y.trace.budgetDetail.base = 40000;
  y.trace.budgetDetail.irmaa = 2000;
  const YearView v = buildYearView(plan, y, nullptr);
  // Nothing owned less 50,000 owed would be negative; the legacy box stops at zero, in its total
  // and in its first row.
  EXPECT_EQ(v.legacy.total, 0);
  EXPECT_EQ(v.legacy.rows[0].amount, 0);
  const MapLeaf* rest = leafNamed(v.spending, "Everything else");
  ASSERT_NE(rest, nullptr);
  // The part of the budget that the detail does not explain: 60,000 - 40,000 - 2,000.
  EXPECT_EQ(rest->amount, 18000);
  EXPECT_NE(leafNamed(v.spending, "Medicare surcharge (IRMAA)"), nullptr);
}

// A year whose taxes hold a home sale's gains and an early withdrawal penalty: the rows and the diagram add up to the
// total, with no gap.
TEST(YearFlow, TaxPartsAddUpToTheTotalAndLeaveNoGap) {
  projection::YearResult y = retiredYear();
  y.tax.ordinaryIncomeTaxFederal = 10000;
  y.tax.ordinaryIncomeTaxState = 3000;
  y.tax.countyTax = 500;
  y.tax.longTermCapitalGainsTax = 20000;  // of which the home sale's 15,000 and the state's 2,000
  y.tax.homeSaleCapitalGainsTax = 15000;
  y.tax.stateGainsTax = 2000;
  y.tax.earlyWithdrawalPenalty = 1000;
  // The home sale's 15,000 and the state's 2,000 are already inside the 20,000, so adding them
  // here would count them twice. The total is 34,500.
  y.tax.total = 10000 + 3000 + 500 + 20000 + 1000;
  y.budget = 40000;
  y.trace.budgetDetail.base = 40000;
  y.trace.budgetDetail.byCategory.set("Housing", 40000);
  // Exactly the 34,500 of tax plus the 40,000 budget, so sources equal uses and the gap checked
  // below must be zero.
  y.withdrawalsByBucket[0] = 74500;

  const YearView v = buildYearView(support::planRecord(Json::object()), y, nullptr);
  double rows = 0;
  for (const YearViewRow& r : v.taxes.rows) rows += r.amount;
  EXPECT_DOUBLE_EQ(rows, y.tax.total);
  EXPECT_EQ(leafNamed(v.taxes, "Capital gains tax")->amount, 20000);

  const std::optional<FlowDiagram> d = buildCashFlowDiagram(y, 2026);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->estimateGapAmount, 0);
  EXPECT_EQ(nodeNamed(*d, "Withdrawal-sizing gap"), nullptr);
  // The state's tax on gains is drawn as state tax, not federal.
  EXPECT_EQ(nodeValue(*d, nodeNamed(*d, "Federal tax")), 10000 + 18000 + 1000);
  // The county's 500 is not part of this figure.
  EXPECT_EQ(nodeValue(*d, nodeNamed(*d, "State tax")), 3000 + 2000);
}

TEST(YearFlow, CashFlowNodes) {
  projection::YearResult y = retiredYear();
  y.tax.ordinaryIncomeTaxFederal = -1200;  // a refundable credit beyond the tax
  y.tax.total = -1200;
  // Eight categories, one typed like a fixed node.
  const char* names[] = {"Federal tax", "Food", "Travel", "Gifts", "Clubs", "Pets", "Garden", "Books"};
  // The amounts fall from 8,000 to 4,500 in steps of 500, so the ranking has no ties and the two
  // smallest, Garden and Books, are the ones folded together.
  double amount = 8000;
  for (const char* n : names) {
    y.trace.budgetDetail.byCategory.set(n, amount);
    y.budget += amount;
    amount -= 500;
  }
  y.trace.budgetDetail.base = y.budget;
  // The budget is 50,000; the 1,200 refund pays part of it, so a draw of 48,800 closes the diagram
  // without a gap.
  y.withdrawalsByBucket[0] = y.budget - 1200;
  const std::optional<FlowDiagram> d = buildCashFlowDiagram(y, 2026);
  ASSERT_TRUE(d);
  int categories = 0, federal = 0;
  for (const FlowNode& n : d->nodes) {
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // prefix test.
    if (n.id.rfind("category:", 0) == 0) ++categories;
    if (n.name == "Federal tax") ++federal;
  }
  EXPECT_EQ(categories, 7);  // six and "Other spending"
  EXPECT_EQ(nodeValue(*d, nodeNamed(*d, "Other spending")), 5000 + 4500);
  EXPECT_EQ(federal, 1);  // the category alone: the tax is a refund
  const FlowNode* refund = nodeNamed(*d, "Federal tax refund");
  ASSERT_NE(refund, nullptr);
  EXPECT_EQ(refund->group, FlowGroup::source);
  // The budget link shows that this node is the spending category and not the fixed tax node of
  // the same name.
  EXPECT_EQ(nodeNamed(*d, "Federal tax")->route, "/budget#budget-cat-federal-tax");
  EXPECT_EQ(d->estimateGapAmount, 0);

  // Before retirement a year is drawn only with payroll detail.
  std::string why;
  // A retirement start of 2031 puts the 2030 result before retirement.
  EXPECT_FALSE(buildCashFlowDiagram(y, 2031, &why));
  EXPECT_NE(why.find("before retirement"), std::string::npos);
  y.trace.reinvest.ficaWithheld = 7000;
  y.income.byCategory[static_cast<size_t>(IncomeCategory::employment)] = 7000;
  EXPECT_TRUE(buildCashFlowDiagram(y, 2031));
}

TEST(YearFlow, SavingsGroupAndSurplus) {
  projection::YearResult y = retiredYear();
  incomeOf(y, IncomeCategory::pension) = 20000.6;
  y.budget = 10000;
  y.trace.budgetDetail.byCategory.set("Food", 10000);
  y.reinvestedSurplus = 10000;
  y.tax.ordinaryIncomeTaxFederal = y.tax.total = 0;
  const std::optional<FlowDiagram> d = buildCashFlowDiagram(y, 2026);
  ASSERT_TRUE(d);
  EXPECT_NE(nodeNamed(*d, "Savings"), nullptr);
  EXPECT_EQ(nodeNamed(*d, "Reinvested surplus"), nullptr);  // a group of one shows no member
  const FlowNode* surplus = nodeNamed(*d, "Unaccounted surplus");
  ASSERT_NE(surplus, nullptr);
  // 20,000.6 of income less 10,000 spent and 10,000 reinvested. 20,000.6 has no exact binary form,
  // hence the tolerance.
  EXPECT_NEAR(nodeValue(*d, surplus), 0.6, 1e-9);
  EXPECT_NEAR(d->estimateGapAmount, 0.6, 1e-9);
}

TEST(YearFlow, BalanceAndPortfolioEdges) {
  // Owing 10,000 with no assets.
  const plan::Plan plan = support::planRecord(Json::object());
  projection::YearResult y = retiredYear();
  y.endingMortgagePrincipal = 10000;
  const std::optional<FlowDiagram> b = buildBalanceDiagram(buildYearView(plan, y, nullptr));
  ASSERT_TRUE(b);
  // The debt needs a source to flow from, so a balancing node stands in for the missing assets.
  EXPECT_EQ(nodeValue(*b, nodeNamed(*b, "Owed beyond assets")), 10000);
  EXPECT_EQ(nodeValue(*b, nodeNamed(*b, "Mortgages & HELOCs")), 10000);
  EXPECT_EQ(nodeNamed(*b, "Net worth"), nullptr);
  // With nothing owned and nothing owed there is no diagram at all.
  EXPECT_FALSE(buildBalanceDiagram(buildYearView(plan, retiredYear(), nullptr)));

  // A required distribution of 30,000 against a draw of 20,000.
  projection::YearResult r = retiredYear();
  r.rmdFloor = 30000;
  r.withdrawalsByBucket[1] = 20000;
  const std::optional<FlowDiagram> p = buildPortfolioDiagram(r);
  ASSERT_TRUE(p);
  // The node is capped at what was really drawn, the smaller of 30,000 and 20,000. That leaves
  // nothing of the draw for the spending node, so it is absent.
  EXPECT_EQ(nodeValue(*p, nodeNamed(*p, "Required distributions")), 20000);
  EXPECT_EQ(nodeNamed(*p, "Drawn to spend"), nullptr);
  EXPECT_EQ(p->total, 20000);
  r.withdrawalsByBucket[1] = 0.4;
  r.rmdFloor = 0;
  EXPECT_FALSE(buildPortfolioDiagram(r));  // amounts below half a dollar make nothing
}

TEST(YearView, EveryExamplePlanYearAddsUp) {
  for (const auto& meta : plan::examplePlanMetas()) {
    const std::string id = meta["id"];
    const plan::Plan record = plan::buildExamplePlan(id, "2026-05-01T09:30:00.000Z");
    const engine::EnginePlan plan = engine::compilePlan(record);
    engine::SimulateOptions options;
    // A fixed year, like the fixed timestamp above, keeps the result independent of the day the
    // test runs.
    options.currentYear = 2026;
    options.validateInput = false;
    // The loop below reads the withdrawal sizing from the trace.
    options.trace = true;
    const engine::SimulationResult result = engine::simulate(plan, options);
    for (const projection::YearResult& y : result.yearResults) {
      const std::string where = id + " " + std::to_string(y.year);
      const YearView v = buildYearView(record, y, nullptr);
      double taxes = 0;
      for (const YearViewRow& r : v.taxes.rows) taxes += r.amount;
      EXPECT_NEAR(taxes, y.tax.total, 0.01) << where;
      // The view's two boxes are checked against the net worth the simulation reports for itself.
      EXPECT_NEAR(v.assets.total - v.liabilities.total, y.endingNetWorth, 0.01) << where;
      const std::optional<FlowDiagram> d = buildCashFlowDiagram(y, record.retirement.startYear);
      // The small gap is required just where withdrawal sizing converged and no shortfall
      // remained; otherwise the draws need not match the uses.
      if (d && y.trace.withdrawalSizing.converged && y.withdrawalShortfall <= 0) {
        EXPECT_LT(d->estimateGapAmount, 10) << where;
      }
    }
    // The labels active in some year include every box's non-zero rows of the first.
    const std::vector<std::string> labels = everActiveLabels(record, result.yearResults);
    EXPECT_FALSE(labels.empty()) << id;
  }
}

TEST(YearView, LeafTrendFollowsOneRecordOverTheYears) {
  const plan::Plan plan = support::planRecord(Json::object());
  std::vector<projection::YearResult> years;
  for (int64_t i = 0; i < 3; ++i) {
    projection::YearResult y = retiredYear(2030 + i);
    // The middle year has no entry for the stream, to show that the trend still gives that year a
    // point, with amount 0, instead of skipping it.
    if (i != 1) y.incomeByStream = {{"inc-1", "Pension", 1000.0 * static_cast<double>(i + 1), "primary"}};
    // The total equals the stream, so no remainder leaf arises beside it.
    y.income.total = y.incomeByStream.empty() ? 0 : y.incomeByStream[0].amount;
    years.push_back(y);
  }
  const std::vector<LeafPoint> points = leafTrend(plan, years, LeafSourceKind::incomeStream, "inc-1", "");
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].amount, 1000);
  EXPECT_EQ(points[1].amount, 0);
  EXPECT_EQ(points[2].amount, 3000);
}

}  // namespace
}  // namespace vel::reports
