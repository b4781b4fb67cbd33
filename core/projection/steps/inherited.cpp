#include "projection/steps/inherited.hpp"

#include <algorithm>

namespace vel::engine {

void setUpInherited(const EnginePlan& p, const AccountVector& startBalances, std::vector<InheritedAccount>& out,
                    std::vector<Diagnostic>& diagnostics) {
  for (const InheritedAccount& record : p.inherited) {
    for (std::size_t i = 0; i < p.book.accounts.size(); ++i) {
      if (!p.book.accounts[i].inherited || p.book.accounts[i].id != record.id) continue;
      if (!(startBalances[i] > 0)) break;
      out.push_back(record);
      out.back().balance = startBalances[i];
      if (isPre2020Stretch(record))
        diagnostics.push_back(
            {p.startYear, projection::Severity::info, "INHERITED_PRE_2020_STRETCH", pre2020StretchMessage(record)});
      break;
    }
  }
}

double inheritedTotal(const std::vector<InheritedAccount>& inherited) {
  double total = 0;
  for (const InheritedAccount& record : inherited) total += record.balance;
  return total;
}

InheritedYear inheritedDrawdown(int64_t year, std::vector<InheritedAccount>& inherited, YearTrace& trace) {
  InheritedYear out;
  for (InheritedAccount& record : inherited) {
    if (!(record.balance > 0)) continue;
    const double start = record.balance;
    const InheritedDraw draw = inheritedIraDrawdown(record, year);
    record.balance = std::max(0.0, start - draw.drawn);
    out.drawn += draw.drawn;
    if (!record.rothInherited) out.ordinary += draw.drawn;
    trace.inheritedDetail.push_back({record.description, start, draw.remainingYears, draw.drawn, record.balance});
  }
  return out;
}

}  // namespace vel::engine
