// The presentation of changes: defaults of a new change, the years it covers, the
// headline, and the kind table.
#include <gtest/gtest.h>

#include <set>

#include "tests/whatif/fixture.hpp"
#include "whatif/levers.hpp"
#include "whatif/presentation.hpp"

namespace vel::whatif {
namespace {

using testing::change;

// Checks run fixed inputs through the functions that propose, date and label a plan change, and
// compare the results with literal values. This helper holds the state at TX and the current year
// at 2026, so a test varies just the birth and retirement years unless it edits the returned
// context. Proposed changes also go through JSON and back into the plan parser, while spans are
// computed against the shared couple plan. The table checks compare the presentation entries with
// the lever metadata, so a new kind has to be added to both.
DefaultChangeContext context(int64_t birthYear, int64_t retirementYear) {
  DefaultChangeContext c;
  c.primaryBirthYear = birthYear;
  c.planRetirementYear = retirementYear;
  c.currentState = "TX";
  c.currentYear = 2026;
  return c;
}

TEST(WhatIfPresentation, DefaultsOfANewChange) {
  using K = WhatIfChangeKind;
  // With a 1965 birth year the expected 2027 is the year of age 62, earlier than the plan's 2030.
  // The next case changes just the birth year: 1975 reaches 62 in 2037, so the plan's own 2030 is
  // expected.
  EXPECT_EQ(std::get<plan::RetireYearChange>(defaultChange(K::retireYear, 2029, context(1965, 2030)).value).year, 2027);
  EXPECT_EQ(std::get<plan::RetireYearChange>(defaultChange(K::retireYear, 2029, context(1975, 2030)).value).year, 2030);
  // The age comes from the chosen year and is limited: 2040 - 1965 = 75 becomes 70, while 2029 -
  // 1965 = 64 on the next line stays as it is.
  EXPECT_EQ(std::get<plan::SsClaimAgeChange>(defaultChange(K::ssClaimAge, 2040, context(1965, 2030)).value).age, 70);
  EXPECT_EQ(std::get<plan::SsClaimAgeChange>(defaultChange(K::ssClaimAge, 2029, context(1965, 2030)).value).age, 64);
  EXPECT_EQ(std::get<plan::MoveStateChange>(defaultChange(K::moveState, 2029, context(1965, 2030)).value).state, "CA");
  DefaultChangeContext ca = context(1965, 2030);
  ca.currentState = "CA";
  ca.firstFundingAccountId = "ira";
  // A proposed move has to differ from the current state: a TX plan is offered CA above, so a CA
  // plan is offered TX here.
  EXPECT_EQ(std::get<plan::MoveStateChange>(defaultChange(K::moveState, 2029, ca).value).state, "TX");
  const auto annuity = std::get<plan::AnnuityPurchaseChange>(defaultChange(K::annuityPurchase, 2030, ca).value);
  EXPECT_EQ(annuity.fundingAccountId, "ira");
  EXPECT_GT(annuity.monthlyIncome, 0);
  EXPECT_EQ(annuity.monthlyIncome, std::round(annuity.monthlyIncome));
  // The purchase year follows the context's current year, 2026, and not the 2040 passed as the
  // chosen year.
  EXPECT_EQ(std::get<plan::CareWindowChange>(defaultChange(K::careWindow, 2040, ca).value).purchaseYear, 2026);
  EXPECT_EQ(std::get<plan::SellPropertyChange>(defaultChange(K::sellProperty, 2040, ca).value).propertyId, "");
  // Every kind's default is a change of that kind that the plan schema accepts.
  for (WhatIfChangeKind k : allWhatIfChangeKindValues()) {
    const plan::WhatIfChange c = defaultChange(k, 2032, ca);
    EXPECT_EQ(changeKind(c), k);
    schema::Context ctx;
    plan::WhatIfChange back;
    EXPECT_TRUE(plan::parseWhatIfChange(plan::toJson(c), back, ctx)) << toString(k);
  }
}

TEST(WhatIfPresentation, SpansAndLabels) {
  const plan::Plan plan = testing::couple();  // 2030 for 35 years: last year 2064
  const struct {
    const char* change;
    // First and last year, both inclusive: five years from 2031 end in 2031 + 5 - 1 = 2035. A stop
    // year before the start gives the start year alone, an annuity runs to the plan's last year,
    // and an empty optional means the change has no years of its own.
    std::optional<std::pair<int64_t, int64_t>> span;
  } rows[] = {
      {R"({"kind":"marketShock","startYear":2031,"years":5,"dropPct":0.15})", std::pair<int64_t, int64_t>{2031, 2035}},
      {R"({"kind":"recurringExpense","startYear":2031,"years":1,"annualTodayDollars":1,"label":"x"})",
       std::pair<int64_t, int64_t>{2031, 2031}},
      {R"({"kind":"rothConversions","targetRate":0.22,"startYear":2030,"stopYear":2028,"annualCapTodayDollars":null})",
       std::pair<int64_t, int64_t>{2030, 2030}},
      {R"({"kind":"annuityPurchase","premium":1,"fundingAccountId":"ira","monthlyIncome":1,"startYear":2032,
           "ownedBy":"primary","survivorPercent":0,"taxQualification":"qualified"})",
       std::pair<int64_t, int64_t>{2032, 2064}},
      {R"({"kind":"inflation","ratePerYear":0.04})", std::nullopt},
      {R"({"kind":"ssClaimAge","person":"spouse","age":70})", std::pair<int64_t, int64_t>{2037, 2037}},
  };
  for (const auto& row : rows) {
    const auto span = changeSpan(plan, change(row.change));
    // This must be fatal, because the lines below dereference both optionals. Once presence
    // agrees, skipping on an empty span covers the expected side too.
    ASSERT_EQ(span.has_value(), row.span.has_value()) << row.change;
    if (!span) continue;
    EXPECT_EQ(span->startYear, row.span->first) << row.change;
    EXPECT_EQ(span->endYear, row.span->second) << row.change;
  }
  // A claim for a person the plan no longer has has no year, so it is drawn nowhere.
  const plan::Plan single = testing::couple(parseJsonText(R"({"individuals":[
      {"id":"primary","name":"Pat","dateOfBirth":"1965-03-01"}], "taxes": {"filingStatus": "Single"}})"));
  EXPECT_FALSE(changeSpan(single, change(R"({"kind":"ssClaimAge","person":"spouse","age":70})")));
  EXPECT_EQ(changeSpan(plan, change(R"({"kind":"marketShock","startYear":2031,"years":5,"dropPct":0.15})"))->label,
            "Bad market years");
  EXPECT_EQ(yearRangeLabel(2030, 2035), "2030\u20132035");
  EXPECT_EQ(yearRangeLabel(2031, 2031), "2031");
}

TEST(WhatIfPresentation, OneTableForEveryKind) {
  const WhatIfPresentationTable& t = whatIfPresentation();
  ASSERT_EQ(t.kinds.size(), 18u);
  // Sets drop duplicates, so reaching 18 here and in the codes, against 18 table entries, proves
  // that no kind or code is repeated.
  std::set<WhatIfChangeKind> kinds;
  std::set<std::string> codes;
  for (const ChangeKindEntry& e : t.kinds) {
    kinds.insert(e.kind);
    codes.insert(e.code);
    EXPECT_EQ(e.label, leverMeta(e.kind).label);
  }
  EXPECT_EQ(kinds.size(), 18u);
  EXPECT_EQ(codes.size(), 18u);
  // The groups offer 16 entries against 18 kinds in the table, so some kinds have a presentation
  // but are not offered. A kind listed in two groups would count twice.
  size_t offered = 0;
  for (const ChangeKindGroup& g : t.groups) offered += g.kinds.size();
  EXPECT_EQ(offered, 16u);
  EXPECT_EQ(t.groups[1].label, "Money in");
  EXPECT_EQ(t.groups[0].kinds.front(), WhatIfChangeKind::retireYear);
  // Entries are read by position from here on, so reordering the table breaks these checks even
  // when its contents stay the same.
  const ChangeKindEntry& retire = t.kinds.front();
  EXPECT_EQ(retire.colour, "#f59e0b");
  EXPECT_EQ(retire.style.pillFill, "#fffbeb");
  const ChangeKindEntry& life = t.kinds[2];
  EXPECT_EQ(life.code, "LI");
  EXPECT_EQ(life.colour, "#2563eb");
  EXPECT_EQ(t.verdictLabels.size(), 5u);
  EXPECT_EQ(t.comingLater.at(0).monogram, "SW");
}

}  // namespace
}  // namespace vel::whatif
