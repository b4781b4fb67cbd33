#pragma once
// A projection year drawn as three flow diagrams: the household's cash (where the
// year's money came from and went), the balance sheet at the year's end, and why
// money moved between the accounts. Nodes are keyed by id, so a typed name never
// merges into a fixed node; each carries the key of its colour and the screen that
// changes its figure.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "projection/simulate.hpp"
#include "reports/year_view.gen.hpp"

namespace vel::reports {

// One side of the cash-flow diagram: names in the order first added, amounts summed.
// An amount below 0.5 (a negative one included) adds nothing.
class FlowLedger {
public:
  struct Entry {
    std::string id, name, colorKey;
    std::optional<std::string> route;
    double amount = 0;
  };
  void add(const std::string& id, const std::string& name, double amount, std::string colorKey,
           std::optional<std::string> route);
  const std::vector<Entry>& entries() const { return entries_; }
  double total() const;
  bool empty() const { return entries_.empty(); }

private:
  std::vector<Entry> entries_;
};

// Null when the year carries no budget detail, or lies before the retirement start
// year without payroll detail; `why` then says which.
std::optional<FlowDiagram> buildCashFlowDiagram(const engine::YearResult& year, int64_t retirementStartYear,
                                                std::string* why = nullptr);
std::optional<FlowDiagram> buildBalanceDiagram(const YearView& view);
std::optional<FlowDiagram> buildPortfolioDiagram(const engine::YearResult& year);

// The node of that id, or null.
const FlowNode* flowNode(const FlowDiagram& d, std::string_view id);

}  // namespace vel::reports
