/*
 * Builds three node-and-link diagrams for one year: cash in and out, what is owned and owed, and
 * what moved through the portfolio. All three place sources on one side of a hub and uses on the
 * other, and links name nodes by their index in the node list, so the order in which nodes are
 * pushed matters. The cash diagram first gathers both sides in a FlowLedger, which merges repeated
 * ids and drops dust, then balances the two totals, and only then creates nodes. The other two
 * read their figures directly and skip small ones themselves. No state outlives a call.
 */
#include "reports/year_flow.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "health/entry_labels.hpp"
#include "projection/result.gen.hpp"
#include "reports/year_view.hpp"
#include "rules/household/income_plan.hpp"

namespace vel::reports {
namespace {

using engine::YearResult;
using Route = std::optional<std::string>;

constexpr double kDust = 0.5;  // amounts below half a dollar never make a node

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Decides which middle node a use hangs under, going by its exact label, so renaming a label where
// it is added means changing it here and in cashFlowRoute as well. Names not listed, such as the
// household's own budget categories, fall through to Spending. Null means no group, and the node
// is then linked straight to the hub.
const char* useGroup(std::string_view name) {
  if (name == "Federal tax" || name == "State tax" || name == "Local tax" || name == "FICA (payroll tax)" ||
      name == "Self-employment tax")
    return "Taxes";
  if (name == "Medical premiums" || name == "IRMAA surcharge" || name == "Long-term care" || name == "ACA premium" ||
      name == "COBRA premium" || name == "Pre-Medicare out-of-pocket" || name == "VA copay")
    return "Healthcare";
  if (startsWith(name, "Debt: ")) return "Debt payments";
  if (name == "Reinvested surplus" || name == "Saved to accounts") return "Savings";
  if (name == "Unaccounted surplus") return nullptr;
  return "Spending";
}

// Where a fixed node of the cash-flow diagram is changed (budget categories are
// routed where they are added).
Route cashFlowRoute(std::string_view name, bool source) {
  // These are the hub and the balancing figures; they result from the rest of the year, so there
  // is no single page on which to change them.
  if (name == "Household cash" || name == "Unfunded shortfall" || name == "Withdrawal-sizing gap" ||
      name == "Unaccounted surplus")
    return std::nullopt;
  if (startsWith(name, "From ")) return "/withdrawal-strategy";
  static constexpr std::pair<std::string_view, std::string_view> kFixed[] = {
      {"Home sale proceeds", "/housing"},
      {"Rental sale proceeds", "/rental"},
      {"Rental", "/rental"},
      {"ACA subsidy", "/medical"},
      {"Soc Security", "/income#income-social-security"},
      {"Pension", "/income#income-pensions"},
      {"Annuity", "/income#income-pensions"},
      {"Employment", "/income#income-work"},
      {"VA benefits", "/income#income-government"},
      {"Lump Sum", "/income#income-one-time-events"},
      {"Employer match", "/assets"},
      {"Saved to accounts", "/assets"},
      {"IRMAA surcharge", "/medicare-cost"},
      {"One-time events", "/budget#budget-one-time-events"},
      // A refund is the tax's own figure, changed where the tax is.
      {"Federal tax refund", "/taxes"},
      {"State tax refund", "/taxes"},
      {"Insurance premiums", "/assets"},
  };
  // The table is searched before the group tests below, so an entry can override its group: "IRMAA
  // surcharge" goes to the Medicare cost page although its group, Healthcare, leads to the medical
  // page.
  for (const auto& [key, route] : kFixed)
    if (key == name) return std::string(route);
  if (!source) {
    // The middle nodes pass their own group name through here. useGroup does not recognize "Taxes"
    // or "Healthcare" as a use and would answer Spending, hence the extra comparison with the name
    // itself.
    if (const char* g = useGroup(name); (g && std::string_view(g) == "Taxes") || name == "Taxes") return "/taxes";
    if (const char* g = useGroup(name); (g && std::string_view(g) == "Healthcare") || name == "Healthcare")
      return "/medical";
  }
  if (name == "Debt payments" || name == "Debt: Mortgage" || name == "Housing") return "/housing";
  if (name == "Debt: Vehicle loans" || name == "Vehicle") return "/vehicle";
  if (name == "Debt: Other loans") return "/budget";
  if (name == "Savings" || name == "Reinvested surplus") return "/withdrawal-strategy";
  if (name == "Education") return "/individuals?tab=children";
  if (name == "Dependent support") return "/individuals";
  if (name == "Spending") return "/budget";
  // Whatever is still unmatched goes to the income page on the source side and, on the use side,
  // to the budget category's own anchor.
  if (source) return std::string(name == "Other" ? "/income#income-other-recurring" : "/income");
  return "/budget#" + health::budgetCategoryAnchor(name);
}

// The side and the name form the id, so adding the same name twice on one side accumulates into
// one node, while equal names on opposite sides stay apart.
void addFixed(FlowLedger& ledger, const char* side, const std::string& name, double amount, std::string colorKey) {
  ledger.add(std::string(side) + ":" + name, name, amount, std::move(colorKey),
             cashFlowRoute(name, std::string_view(side) == "source"));
}

FlowNode node(std::string id, std::string name, FlowGroup group, std::string colorKey, Route route) {
  FlowNode n;
  n.id = std::move(id);
  n.name = std::move(name);
  n.group = group;
  n.colorKey = std::move(colorKey);
  n.route = std::move(route);
  return n;
}

// Returns the index of the new node, which is what links refer to. Reordering or removing nodes
// afterwards would leave links pointing at the wrong ones.
int64_t push(FlowDiagram& d, FlowNode n) {
  d.nodes.push_back(std::move(n));
  return static_cast<int64_t>(d.nodes.size()) - 1;
}

double income(const YearResult& y, engine::IncomeCategory c) { return y.income.byCategory[static_cast<size_t>(c)]; }

// The budget categories drawn one by one: positive ones, largest first, the seventh
// and later summed into "Other spending".
void addCategories(FlowLedger& uses, const ::vel::schema::OrderedMap<double>& byCategory) {
  std::vector<std::pair<std::string, double>> cats;
  for (const auto& [name, amount] : byCategory)
    if (amount > 0) cats.emplace_back(name, amount);
  // The sort is stable, so categories of equal amount keep the order the budget lists them in and
  // the diagram does not shuffle them.
  std::stable_sort(cats.begin(), cats.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  double rest = 0;
  for (size_t i = 0; i < cats.size(); ++i) {
    // With eight categories the six largest get their own nodes and the last two are summed; with
    // six or fewer nothing is merged.
    if (cats.size() > 6 && i >= 6) {
      rest += cats[i].second;
      continue;
    }
    uses.add("category:" + cats[i].first, cats[i].first, cats[i].second, "mix",
             "/budget#" + health::budgetCategoryAnchor(cats[i].first));
  }
  // The id has no name after the colon, so this remainder cannot merge with a real category that
  // happens to be called "Other spending".
  if (rest > 0)
    uses.add("category:", "Other spending", rest, "mix", "/budget#" + health::budgetCategoryAnchor("Other spending"));
}

}  // namespace

// Written as a negated comparison so that a NaN is refused along with negatives and dust. The
// limit applies to each addition, not to the running sum: two additions of $0.40 are both dropped.
// A repeated id adds to the existing entry, which keeps the name, color and route it was first
// given.
void FlowLedger::add(const std::string& id, const std::string& name, double amount, std::string colorKey,
                     std::optional<std::string> route) {
  if (!(amount >= kDust)) return;
  for (Entry& e : entries_)
    if (e.id == id) {
      e.amount += amount;
      return;
    }
  entries_.push_back({id, name, std::move(colorKey), std::move(route), amount});
}

// Counts only what was accepted, so the balancing step compares the amounts that will really be
// drawn.
double FlowLedger::total() const {
  double t = 0;
  for (const Entry& e : entries_) t += e.amount;
  return t;
}

// Fills both ledgers, balances them, then lays out sources, hub, groups and uses in that order.
// The reason is written only when no diagram is returned and the caller passed a place for it; on
// success it is left untouched.
std::optional<FlowDiagram> buildCashFlowDiagram(const YearResult& y, int64_t retirementStartYear, std::string* why) {
  using engine::IncomeCategory;
  const projection::YearTrace& tr = y.trace;
  const double fica = tr.reinvest.ficaWithheld;
  if (y.year < retirementStartYear && fica <= 0) {
    if (why)
      *why = "No flow detail for " + std::to_string(y.year) +
             " — a year before retirement is drawn only when it carries payroll detail.";
    return std::nullopt;
  }
  FlowLedger sources, uses;
  const auto incomeSource = [&](const char* name, double amount) {
    addFixed(sources, "source", name, amount, std::string("income:") + name);
  };
  incomeSource("Soc Security", income(y, IncomeCategory::socialSecurity));
  incomeSource("Pension", income(y, IncomeCategory::pension));
  incomeSource("Annuity", income(y, IncomeCategory::annuity));
  incomeSource("Employment", income(y, IncomeCategory::employment));
  incomeSource("Rental", income(y, IncomeCategory::rental));
  incomeSource("VA benefits", income(y, IncomeCategory::vaBenefit));
  incomeSource("Other", income(y, IncomeCategory::other));
  // Sale proceeds are taken out of the lump sums because they get source nodes of their own below;
  // otherwise they would be counted twice. Lump sums of $320,000 that include a $300,000 home sale
  // leave $20,000 here.
  double saleProceeds = y.homeSale ? y.homeSale->netProceeds : 0;
  for (const household::RentalSaleRecord& r : y.rentalSale) saleProceeds += r.netProceeds;
  incomeSource("Lump Sum", std::max(0.0, income(y, IncomeCategory::lumpSum) - saleProceeds));
  // Uses the bucket's id for the node id and its label for the name, so the wording can change
  // without changing the node's identity.
  for (int i = 0; i < engine::kBucketCount; ++i) {
    const engine::Bucket b = static_cast<engine::Bucket>(i);
    const std::string name = "From " + std::string(projection::label(b));
    sources.add("source:bucket:" + std::string(engine::bucketId(b)), name,
                y.withdrawalsByBucket[static_cast<size_t>(i)], "otherSource", cashFlowRoute(name, true));
  }
  if (y.homeSale) addFixed(sources, "source", "Home sale proceeds", y.homeSale->netProceeds, "saleProceeds");
  // Several sales in one year share a name and so merge into one node holding their sum.
  for (const household::RentalSaleRecord& r : y.rentalSale)
    addFixed(sources, "source", "Rental sale proceeds", r.netProceeds, "saleProceeds");
  addFixed(sources, "source", "ACA subsidy", y.acaSubsidyAnnual, "acaSubsidy");

  const projection::BudgetDetail& b = tr.budgetDetail;
  addCategories(uses, b.byCategory);
  const auto fixedUse = [&](const char* name, double amount) {
    addFixed(uses, "use", name, amount, std::string("use:") + name);
  };
  fixedUse("Medical premiums", b.medical);
  fixedUse("IRMAA surcharge", b.irmaa);
  fixedUse("Long-term care", b.ltc);
  fixedUse("One-time events", b.oneTime);
  fixedUse("Education", b.education);
  fixedUse("Dependent support", b.dependentSupport);
  fixedUse("Vehicle", b.vehicleOperating != 0 ? b.vehicleOperating : b.vehicle);
  fixedUse("Debt: Mortgage", b.mortgage);
  fixedUse("Debt: Vehicle loans", b.vehiclePayments);
  fixedUse("Debt: Other loans", b.debt);
  // The premium at its full price: the subsidy drawn as a source pays its share, and
  // the household pays the rest.
  fixedUse("ACA premium", y.acaPremiumPaidAnnual + std::max(0.0, y.acaSubsidyAnnual));
  fixedUse("COBRA premium", y.cobraPremiumAnnual);
  fixedUse("Pre-Medicare out-of-pocket", y.preMedicareOopAnnual);
  fixedUse("VA copay", y.vaCopayAnnual);
  // Premiums the budget carries for insurance policies are spent like any budget line.
  fixedUse("Insurance premiums", b.policyPremiums);
  // The taxes in parts that add up to the year's total: the early-withdrawal penalty is
  // federal.
  const TaxParts t = taxParts(y.tax);
  // A negative tax is money coming in. Since the ledger refuses negative amounts, it is turned
  // round and added as a source: -$1,200 of federal tax becomes a refund of $1,200.
  const auto taxUse = [&](const char* name, const char* refund, double amount) {
    if (amount >= 0) fixedUse(name, amount);
    else addFixed(sources, "source", refund, -amount, "otherSource");
  };
  taxUse("Federal tax", "Federal tax refund", t.federal());
  taxUse("State tax", "State tax refund", t.state());
  taxUse("Local tax", "Local tax refund", t.local);
  fixedUse("Reinvested surplus", y.reinvestedSurplus);
  fixedUse("FICA (payroll tax)", fica);
  // The self-employed pay both halves of the payroll tax out of the year's cash.
  fixedUse("Self-employment tax", tr.selfEmploymentTax);
  // The employer match is entered on both sides, as money received and as part of what was saved.
  // An employee amount of $10,000 with a match of $4,000 gives a source of $4,000 and a use of
  // $14,000, so the match does not upset the balance.
  double match = 0, saved = 0;
  for (const household::ContributionRow& c : tr.contributionDetail) {
    match += c.employerMatchAmount;
    saved += c.employeeAmount + c.overflowAmount + c.employerMatchAmount;
  }
  addFixed(sources, "source", "Employer match", match, "otherSource");
  fixedUse("Saved to accounts", saved);
  const double unfunded = std::max(0.0, y.withdrawalShortfall);
  addFixed(sources, "source", "Unfunded shortfall", unfunded, "unfunded");

  // Must come after every other addition, since it makes the two sides equal. Uses of $90,000
  // against sources of $88,000 add a $2,000 source; the reverse adds a surplus on the use side. A
  // difference of up to half a dollar is left alone.
  const double gap = uses.total() - sources.total();
  if (gap > kDust) addFixed(sources, "source", "Withdrawal-sizing gap", gap, "neutral");
  if (gap < -kDust) addFixed(uses, "use", "Unaccounted surplus", -gap, "neutral");
  // Balancing has by now given a one-sided year its counterpart, so what this catches is in
  // essence a year without any amount large enough to draw.
  if (sources.empty() || uses.empty()) {
    if (why) *why = "No flow detail for " + std::to_string(y.year) + " — nothing came in or went out.";
    return std::nullopt;
  }

  FlowDiagram d;
  d.year = y.year;
  // Uses the same limit as the ledger, so the figure is nonzero exactly when the shortfall has a
  // node.
  d.unfundedAmount = unfunded >= kDust ? unfunded : 0;
  // Kept without its sign, and also when it was too small to get a node.
  d.estimateGapAmount = std::abs(gap);
  d.total = sources.total();
  for (const FlowLedger::Entry& e : sources.entries())
    push(d, node(e.id, e.name, FlowGroup::source, e.colorKey, e.route));
  const int64_t hub = push(d, node("hub", "Household cash", FlowGroup::hub, "hub", std::nullopt));
  // Sources were pushed first and in ledger order, so the index of a source node equals its ledger
  // position and the hub's index equals the number of sources. A node pushed ahead of them would
  // break this loop.
  for (int64_t i = 0; i < hub; ++i) d.links.push_back({i, hub, sources.entries()[static_cast<size_t>(i)].amount});

  int64_t usePosition = 0;
  // Categories marked "mix" get a color by their position among the uses. The counter advances for
  // other entries too, so a number matches the entry's place in the ledger.
  const auto useColor = [&](const FlowLedger::Entry& e) {
    const int64_t at = usePosition++;
    return e.colorKey == "mix" ? "mix:" + std::to_string(at) : e.colorKey;
  };
  // Groups are listed in the order their first member appears. They are compared by text, since
  // equal literals need not share an address.
  std::vector<const char*> groups;
  for (const FlowLedger::Entry& e : uses.entries())
    if (const char* g = useGroup(e.name); g && std::find_if(groups.begin(), groups.end(), [&](const char* x) {
                                                 return std::string_view(x) == g;
                                               }) == groups.end())
      groups.push_back(g);
  std::vector<std::string> colors;
  // Colors are settled in ledger order before layout begins, because the loops below visit the
  // entries group by group and would otherwise number them differently.
  for (const FlowLedger::Entry& e : uses.entries()) colors.push_back(useColor(e));
  for (const char* g : groups) {
    double total = 0;
    std::vector<size_t> members;
    for (size_t i = 0; i < uses.entries().size(); ++i)
      if (const char* mg = useGroup(uses.entries()[i].name); mg && std::string_view(mg) == g) {
        members.push_back(i);
        total += uses.entries()[i].amount;
      }
    const int64_t mid =
        push(d, node(std::string("mid:") + g, g, FlowGroup::mid, std::string("mid:") + g, cashFlowRoute(g, false)));
    d.links.push_back({hub, mid, total});
    // A single saving would only repeat its group's amount one step further on, so the flow ends
    // at the Savings node.
    if (std::string_view(g) == "Savings" && members.size() == 1) continue;
    for (size_t i : members) {
      const FlowLedger::Entry& e = uses.entries()[i];
      const int64_t at = push(d, node(e.id, e.name, FlowGroup::use, colors[i], e.route));
      d.links.push_back({mid, at, e.amount});
    }
  }
  // Picks up the entries without a group, which the loop above passed over, and links them
  // directly to the hub.
  for (size_t i = 0; i < uses.entries().size(); ++i) {
    const FlowLedger::Entry& e = uses.entries()[i];
    if (useGroup(e.name)) continue;
    const int64_t at = push(d, node(e.id, e.name, FlowGroup::use, colors[i], e.route));
    d.links.push_back({hub, at, e.amount});
  }
  return d;
}

// Shows assets flowing into the hub and debts plus net worth flowing out. It returns nothing when
// neither side has an amount above the dust limit.
std::optional<FlowDiagram> buildBalanceDiagram(const YearView& view) {
  // A leaf's own destination wins; otherwise it leads to its box's page, narrowed to the leaf's
  // anchor when there is one.
  const auto routeOf = [](const YearViewNode& box, const MapLeaf& l) -> Route {
    if (l.to) return *l.to;
    return l.anchorId ? box.route + "#" + *l.anchorId : box.route;
  };
  double assets = 0, owed = 0;
  for (const MapLeaf& l : view.assets.leaves)
    if (l.amount > kDust) assets += l.amount;
  for (const MapLeaf& l : view.liabilities.leaves)
    if (l.amount > kDust) owed += l.amount;
  if (assets <= kDust && owed <= kDust) return std::nullopt;
  FlowDiagram d;
  d.year = view.year;
  for (const MapLeaf& l : view.assets.leaves)
    if (l.amount > kDust)
      push(d, node("asset:" + l.label, l.label, FlowGroup::source, "asset", routeOf(view.assets, l)));
  // Debts above assets need a source of their own for the sides to match: $100,000 owned and
  // $130,000 owed give an extra source of $30,000, and net worth then gets no node.
  const double excess = owed - assets > kDust ? owed - assets : 0;
  if (excess > 0) push(d, node("owedBeyond", "Owed beyond assets", FlowGroup::source, "owedBeyond", std::nullopt));
  const int64_t hub = push(d, node("hub", "What you hold", FlowGroup::hub, "hold", std::nullopt));
  {
    // Counts along with the push loop above instead of storing indexes, so both loops must keep
    // the same order and the same filter. The excess node, pushed straight after the assets, takes
    // the next number.
    size_t at = 0;
    for (const MapLeaf& l : view.assets.leaves)
      if (l.amount > kDust) d.links.push_back({static_cast<int64_t>(at++), hub, l.amount});
    if (excess > 0) d.links.push_back({static_cast<int64_t>(at), hub, excess});
  }
  for (const MapLeaf& l : view.liabilities.leaves)
    if (l.amount > kDust) {
      const int64_t at =
          push(d, node("owed:" + l.label, l.label, FlowGroup::use, "liability", routeOf(view.liabilities, l)));
      d.links.push_back({hub, at, l.amount});
    }
  // With $500,000 owned and $200,000 owed this is $300,000. When an excess was added it comes to
  // zero, and the check below leaves the node out.
  const double net = assets + excess - owed;
  if (net > kDust) {
    const int64_t at = push(d, node("netWorth", "Net worth", FlowGroup::use, "netWorth", "/assets"));
    d.links.push_back({hub, at, net});
  }
  d.total = assets + excess;
  return d;
}

// Treats withdrawals, conversions and savings as three streams through one hub. Each stream has
// the same size on both sides, withdrawals being split in two on the way in.
std::optional<FlowDiagram> buildPortfolioDiagram(const YearResult& y) {
  double drawn = 0;
  for (double w : y.withdrawalsByBucket) drawn += w;
  const double converted = y.rothConversionAmount;
  double saved = y.reinvestedSurplus;
  for (const household::ContributionRow& c : y.trace.contributionDetail)
    saved += c.employeeAmount + c.employerMatchAmount + c.overflowAmount;
  // The required part cannot exceed what was withdrawn. A floor of $12,000 with $30,000 drawn
  // splits into $12,000 and $18,000; with just $8,000 drawn, all of it counts as required.
  const double required = std::min(drawn, std::max(0.0, y.rmdFloor));
  const double discretionary = drawn - required;
  if (drawn <= kDust && converted <= kDust && saved <= kDust) return std::nullopt;
  FlowDiagram d;
  d.year = y.year;
  // The id serves both as the color key and as the ending of the node id. The "in:" and "out:"
  // prefixes keep the two nodes of a stream distinct.
  struct Side {
    const char* id;
    const char* name;
    double amount;
    const char* route;
  };
  const Side sources[] = {
      {"required", "Required distributions", required, "/withdrawal-strategy"},
      {"converted", "Roth conversions (chosen)", converted, "/roth-conversion"},
      {"drawn", "Drawn to spend", discretionary, "/withdrawal-strategy"},
      {"saved", "Saved from income", saved, "/assets"},
  };
  // Spending takes the full withdrawal, required and discretionary together, which is what makes
  // this side add up to the sources.
  const Side uses[] = {
      {"converted", "Stayed in the portfolio — Roth", converted, "/roth-conversion"},
      {"saved", "Stayed in the portfolio — other accounts", saved, "/assets"},
      {"drawn", "Left the portfolio — spending", drawn, "/budget"},
  };
  // Remembers the index of each source that was pushed, since skipped small amounts mean positions
  // in the array above cannot be used for the links.
  std::vector<std::pair<int64_t, double>> in;
  for (const Side& s : sources)
    if (s.amount > kDust)
      in.emplace_back(push(d, node(std::string("in:") + s.id, s.name, FlowGroup::source, s.id, s.route)), s.amount);
  const int64_t hub = push(d, node("hub", "Money that moved", FlowGroup::hub, "hold", std::nullopt));
  for (const auto& [at, amount] : in) d.links.push_back({at, hub, amount});
  for (const Side& s : uses)
    if (s.amount > kDust) {
      const int64_t at = push(d, node(std::string("out:") + s.id, s.name, FlowGroup::use, s.id, s.route));
      d.links.push_back({hub, at, s.amount});
    }
  d.total = required + converted + discretionary + saved;
  return d;
}

// The pointer refers into the diagram's own node list: it is good only while that diagram exists
// and its nodes are not added to or moved. An unknown id gives null.
const FlowNode* flowNode(const FlowDiagram& d, std::string_view id) {
  for (const FlowNode& n : d.nodes)
    if (n.id == id) return &n;
  return nullptr;
}

}  // namespace vel::reports
