// Parse rules of the plan document, on the cases where a fault would hurt a user.
#include <gtest/gtest.h>

#include "plan/identity.hpp"
#include "plan_test_util.hpp"

namespace vel::plan {
namespace {

using testing::issuesText;
using testing::minimalPlan;
using testing::parseWithFixedSources;

// Starts from a minimal plan, changes it, parses it with fixed sources, and compares either the
// issue list or the serialized plan with exact text. The table tests hand their rows to runRows,
// which puts one change on a fresh minimal plan per row. The other tests edit the plan by hand,
// where several fields meet or the parsed structure itself is read. Expected texts contain
// generated ids and times, so they hold only while parseWithFixedSources keeps supplying the same
// ones. Serialized values are compared as text, so the order of keys counts as well as their
// values.
TEST(PlanSchema, SmallestPlanGetsEverySectionInDocumentOrder) {
  const auto p = parseWithFixedSources(minimalPlan());
  ASSERT_TRUE(p.issues.empty()) << issuesText(p.issues);
  // The keys are read from the parsed plan written back out, not from the input, so sections that
  // the parser fills in are counted too.
  const Json out = toJson(p.plan);
  std::vector<std::string> keys;
  // The expected list is not alphabetical, so this loop relies on Json iterating in insertion
  // order. A key-sorted object type would fail here even with every section present.
  for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
  // The vectors are compared element by element, so a missing, extra or moved section fails. A new
  // section has to be entered here at the place where toJson writes it.
  const std::vector<std::string> expected = {"meta",
                                             "settings",
                                             "individuals",
                                             "children",
                                             "dependents",
                                             "cashAccounts",
                                             "investments",
                                             "parkedInvestments",
                                             "parkedCashAccounts",
                                             "policies",
                                             "termLife",
                                             "accounts",
                                             "vehicles",
                                             "vehicleExpenses",
                                             "vehicleExpenseCategories",
                                             "homes",
                                             "rentedHome",
                                             "rentals",
                                             "equityGrants",
                                             "income",
                                             "budget",
                                             "medical",
                                             "ltcScenarios",
                                             "ltcQuote",
                                             "ltcRegionalCosts",
                                             "oneTimeEvents",
                                             "lifetimeGifts",
                                             "heirs",
                                             "trusts",
                                             "taxes",
                                             "retirement",
                                             "whatIfs",
                                             "notes",
                                             "quickTrack"};
  EXPECT_EQ(keys, expected);
  // Defaults from the tables: horizon 40, COLA constant 0.025, a fixed spending policy,
  // Monte Carlo 500 paths at 0.12, 2026 earnings-test limits 24480 and 65160.
  EXPECT_EQ(toJsonText(out["retirement"]["socialSecurityCola"]), R"({"kind":"constant","ratePerYear":0.025})");
  EXPECT_EQ(out["retirement"]["horizonYears"], 40);
  EXPECT_EQ(toJsonText(out["retirement"]["spendingPolicy"]), R"({"kind":"fixed"})");
  EXPECT_EQ(toJsonText(out["settings"]["monteCarlo"]), R"({"nPaths":500,"stdDev":0.12})");
  EXPECT_EQ(out["retirement"]["ssaEarningsTestAnnualLimit"], 24480);
  EXPECT_EQ(out["retirement"]["ssaEarningsTestFraYearLimit"], 65160);
  EXPECT_EQ(toJsonText(out["settings"]["acaSubsidy"]),
            R"({"enabled":false,"householdSize":2,"benchmarkPremiumMonthly":1200,"enhancedSubsidies":false})");
  EXPECT_EQ(out["meta"]["schemaVersion"], 3);
  // The same value that the PersonId test expects from derivePersonId for "primary", "Ann" and
  // "1960-01-01".
  EXPECT_EQ(out["individuals"][0]["personId"], "p-094qc7u");
}

// Whole documents are compared rather than the settings alone, so a difference in any section
// would show. This needs both parses to draw the same ids and times, or the texts would differ for
// reasons unrelated to settings.
TEST(PlanSchema, AbsentAndEmptySettingsAreTheSame) {
  Json with = minimalPlan();
  with["settings"] = Json::object();
  EXPECT_EQ(toJsonText(toJson(parseWithFixedSources(with).plan)),
            toJsonText(toJson(parseWithFixedSources(minimalPlan()).plan)));
}

// One change to the minimal plan per row; `expected` is the whole issue list, or
// the text of the changed value after parsing when `written` is set.
struct Row {
  // For written rows the same pointer also reads the result, so it must name a place that exists
  // in the serialized plan as well as in the input.
  const char* pointer;  // JSON pointer of the value to set
  // Because this is parsed as JSON, a string value needs its own quotes inside the raw literal:
  // R"("dark")" is the text value, while "null" is JSON null and not a removal.
  const char* value;    // JSON text; nullptr removes it
  // Compared exactly. Each issue reads "path: message" and ends in a newline, so two issues are
  // two lines in the order they were reported. An empty text on a row without `written` means the
  // change is accepted with no issue.
  const char* expected;
  // Defaults to false so that rows expecting issues can leave it out. When it is true, the row
  // also requires an empty issue list.
  bool written = false;
};

// Applies, parses and checks each row on its own. The plan is built anew inside the loop, so a
// change from one row can't leak into the next, and the pointer is put in every failure message to
// tell which row broke.
void runRows(const std::vector<Row>& rows) {
  for (const auto& row : rows) {
    Json in = minimalPlan();
    const Json::json_pointer ptr(row.pointer);
    // Indexing with a pointer creates what is missing on the way, so a row can set /accounts/cards
    // without the plan having that section first. On the array of individuals, index 1 adds a
    // second person after the first.
    if (row.value) in[ptr] = parseJsonText(row.value);
    else in[ptr.parent_pointer()].erase(ptr.back());
    const auto p = parseWithFixedSources(in);
    if (row.written) {
      // A failed ASSERT returns from runRows only: the remaining rows of this table are skipped,
      // but the calling test carries on with the statements after its runRows call.
      ASSERT_TRUE(p.issues.empty()) << row.pointer << " " << issuesText(p.issues);
      EXPECT_EQ(toJsonText(toJson(p.plan)[ptr]), row.expected) << row.pointer << " = " << row.value;
    } else {
      EXPECT_EQ(issuesText(p.issues), row.expected) << row.pointer << " = " << (row.value ? row.value : "absent");
    }
  }
}

// These settings never block a file: each row requires an empty issue list, and an unusable value
// is replaced instead of reported.
TEST(PlanSchema, SettingsForgivingFields) {
  // Lists fall back as a whole. The first dismissedPrompts row has one good entry and one lacking
  // "kind" and "at", and the result is an empty list. The next row shows that the good entry alone
  // is kept and gains a snoozeCount of 0.
  runRows({
      {"/settings/uiTheme", R"("sepia")", R"("dark")", true},
      {"/settings/uiTheme", R"("light")", R"("light")", true},
      {"/settings/uiTheme", "null", R"("dark")", true},
      {"/settings/startupPage", R"("nowhere")", R"("home")", true},
      {"/settings/dismissedPrompts", R"([{"code":"a","kind":"never","at":"x"},{"code":"b"}])", "[]", true},
      {"/settings/dismissedPrompts", R"([{"code":"a","kind":"never","at":"x"}])",
       R"([{"code":"a","kind":"never","at":"x","snoozeCount":0}])", true},
      {"/settings/visibleDashboardPanels", R"(["readiness","bogus"])", "[]", true},
  });
  // The rows above spoil one field at a time. Here two are bad in the same object, one an unknown
  // word and one a number where text belongs, and each must still get its own fallback.
  Json in = minimalPlan();
  in["settings"] = parseJsonText(R"({"uiTheme":"sepia","startupPage":3})");
  const Json out = toJson(parseWithFixedSources(in).plan);
  EXPECT_EQ(out["settings"]["uiTheme"], "dark");
  EXPECT_EQ(out["settings"]["startupPage"], "home");
  // An absent theme and an unusable one have different results: leaving it out gives "light",
  // while "sepia" or null gives "dark". Merging the two fallbacks into one default would break
  // either this line or the rows above.
  EXPECT_EQ(toJson(parseWithFixedSources(minimalPlan()).plan)["settings"]["uiTheme"], "light");
}

// Covers rules on the document's structure, dates, text and numeric limits. Limits are tested on
// both sides where it matters: a horizon of 60 years is accepted while 0 and 61 are refused, which
// fixes the range as 1 to 60 inclusive.
TEST(PlanSchema, DocumentRules) {
  // With three individuals only the length issue is expected, although "spouse" appears twice, so
  // the distinct-id rule adds no second line there. A createdAt with a +02:00 offset is refused,
  // and so is 1960-02-30, which has the right form but is no real day. For flowThru, null becomes
  // an empty list and a single object becomes a list of one.
  runRows({
      {"/individuals/1", R"({"id":"primary","name":"Bo","dateOfBirth":"1962-05-05"})",
       "individuals: Two individuals must have distinct ids\n"},
      {"/individuals/1", R"({"id":"spouse","name":"Bo","dateOfBirth":"1962-05-05"})", ""},
      {"/individuals",
       R"([{"id":"primary","name":"A","dateOfBirth":"1960-01-01"},{"id":"spouse","name":"B","dateOfBirth":"1960-01-01"},{"id":"spouse","name":"C","dateOfBirth":"1960-01-01"}])",
       "individuals: Array must contain at most 2 element(s)\n"},
      {"/individuals", "[]", "individuals: Array must contain at least 1 element(s)\n"},
      {"/meta/createdAt", R"("2026-03-01T10:00:00+02:00")", "meta.createdAt: Invalid datetime\n"},
      {"/individuals/0/dateOfBirth", R"("1960-02-30")", "individuals.0.dateOfBirth: Invalid date\n"},
      {"/meta/schemaVersion", "2", "meta.schemaVersion: Invalid literal value, expected 3\n"},
      {"/meta/planName", R"("")", "meta.planName: String must contain at least 1 character(s)\n"},
      {"/taxes/state", R"("tx")", "taxes.state: Two-letter uppercase USPS state code (e.g. 'TX')\n"},
      {"/taxes/state", R"("TEX")", "taxes.state: Two-letter uppercase USPS state code (e.g. 'TX')\n"},
      {"/meta", nullptr, "meta: Required\n"},
      {"/meta/flowThru", "null", "[]", true},
      {"/meta/flowThru",
       R"({"heirId":"h1","path":"x.velplan.json","sourceYear":2040,"createdAt":"2026-01-01T00:00:00Z"})",
       R"([{"heirId":"h1","path":"x.velplan.json","sourceYear":2040,"createdAt":"2026-01-01T00:00:00Z"}])", true},
      {"/retirement/horizonYears", "0", "retirement.horizonYears: Number must be greater than or equal to 1\n"},
      {"/retirement/horizonYears", "61", "retirement.horizonYears: Number must be less than or equal to 60\n"},
      {"/retirement/horizonYears", "60", "60", true},
      {"/retirement/startYear", "1999", "retirement.startYear: Number must be greater than or equal to 2000\n"},
      {"/retirement/withdrawalStrategy", R"({"kind":"fixedOrder","order":[]})",
       "retirement.withdrawalStrategy.order: Array must contain at least 1 element(s)\n"},
      {"/retirement/rothConversion", R"({"irmaaSafetyBuffer":999})",
       "retirement.rothConversion.irmaaSafetyBuffer: Number must be greater than or equal to 1000\n"},
      {"/taxes/itemizedDeductions/localSalesTaxRate", "7.25", "7.25", true},
  });
  // A top-level section the plan does not know is gone once the plan is written back, so saving a
  // parsed plan does not carry such data along.
  Json legacy = minimalPlan();
  legacy["legacySection"] = Json::array({1, 2});
  EXPECT_FALSE(toJson(parseWithFixedSources(legacy).plan).contains("legacySection"));
}

// The triggers and the target are checked against each other, and one policy can break two rules
// at once.
TEST(PlanSchema, SpendingPolicyRules) {
  // In the first row the raise trigger 0.2 is not below the cut trigger 0.18, and no target can
  // then lie between them, so 0.19 draws the second issue as well. In the second row the triggers
  // 0.01 and 0.18 are in order and only the target 0.2, above both, is reported. A row that gives
  // just the target passes with 0.18 and with 0.01.
  runRows({
      {"/retirement/spendingPolicy",
       R"({"kind":"riskBased","raiseTriggerRisk":0.2,"cutTriggerRisk":0.18,"postureRisk":0.19})",
       "retirement.spendingPolicy.raiseTriggerRisk: The raise trigger must be BELOW the cut trigger — otherwise a "
       "single risk level fires both rails.\n"
       "retirement.spendingPolicy.postureRisk: Your target risk has to sit between the two triggers — it is where "
       "the rails return you to, and both rails have to point at it.\n"},
      {"/retirement/spendingPolicy",
       R"({"kind":"riskBased","raiseTriggerRisk":0.01,"cutTriggerRisk":0.18,"postureRisk":0.2})",
       "retirement.spendingPolicy.postureRisk: Your target risk has to sit between the two triggers — it is where "
       "the rails return you to, and both rails have to point at it.\n"},
      {"/retirement/spendingPolicy", R"({"kind":"riskBased","postureRisk":0.18})", ""},
      {"/retirement/spendingPolicy", R"({"kind":"riskBased","postureRisk":0.01})", ""},
      {"/retirement/spendingPolicy", R"({"kind":"consumptionSmoothing"})",
       "retirement.spendingPolicy.standardPerAdultYearToday: Required\n"},
  });
}

// Mixes two kinds of row: records that break a rule, and older or sparse records that the parser
// completes. The completed ones are compared in full, so adding a field to such a record means
// extending its expected text here.
TEST(PlanSchema, RecordRulesAndSteps) {
  // Only four fields are given. The first row shows what parsing adds: a generated id, defaults
  // for the rest, and a first balanceHistory point that repeats the balance of 1000 under the
  // fixed date.
  const char* investment = R"([{"description":"IRA","bucket":"traditional-ira","balance":1000,"ownedBy":"primary"}])";
  // The allocation sum has a small tolerance: 0.6 + 0.3 + 0.0995 = 0.9995 passes, while 0.6 + 0.3
  // + 0.098 = 0.998 is refused. A grant without a kind is read as "rsu". A currency code may be
  // empty or three characters long, so "EU" fails. A growth rate of exactly -0.5 is still allowed.
  // Notes made of blanks alone give an empty list, and a note whose createdAt is a number gets the
  // fixed time instead.
  runRows({
      {"/investments", investment,
       R"([{"id":"inv-99999999","description":"IRA","bucket":"traditional-ira","balance":1000,"ratePerYear":null,)"
       R"("expenseRatio":null,"annualContribution":0,"employerMatchTodayDollars":0,"applyAgeBasedCatchUp":false,)"
       R"("hdhpEligible":false,"ownedBy":"primary","balanceHistory":[{"date":"2026-06-15","balance":1000,)"
       R"("contributionSincePrior":0,"withdrawalSincePrior":0}],"inheritedInfo":null,"costBasis":null,"glidepath":null}])",
       true},
      {"/investments",
       R"([{"id":"i","description":"IRA","bucket":"roth-ira","balance":5,"ownedBy":"joint","allocation":{"stocks":0.6,"bonds":0.3,"cash":0.0995}}])",
       ""},
      {"/investments",
       R"([{"id":"i","description":"IRA","bucket":"roth-ira","balance":5,"ownedBy":"joint","allocation":{"stocks":0.6,"bonds":0.3,"cash":0.098}}])",
       "investments.0.allocation: allocation stocks + bonds + cash must sum to 1.0\n"},
      {"/investments",
       R"([{"id":"i","description":"IRA","bucket":"roth-ira","balance":5,"ownedBy":"joint","glidepath":{"startAge":60,"endAge":55,"startEquityPct":0.6,"endEquityPct":0.3}}])",
       "investments.0.glidepath: glidepath endAge must be ≥ startAge\n"},
      {"/investments",
       R"([{"id":"i","description":"IRA","bucket":"roth-ira","balance":5,"ownedBy":"joint","employerMatchTiers":[{"matchPercent":1,"uptoPercentOfPay":0.03},{"matchPercent":0.5,"uptoPercentOfPay":0.02},{"matchPercent":0.1,"uptoPercentOfPay":0.01}]}])",
       "investments.0.employerMatchTiers: Array must contain at most 2 element(s)\n"},
      {"/equityGrants",
       R"([{"id":"g","description":"Grant","grantYear":2024,"fmvPerShareAtGrant":10,"vestingSchedule":[{"vestYear":2025,"sharesVesting":100}]}])",
       R"([{"kind":"rsu","id":"g","description":"Grant","attributedTo":"primary","projectedFmvGrowthRate":null,)"
       R"("grantYear":2024,"fmvPerShareAtGrant":10,"vestingSchedule":[{"vestYear":2025,"sharesVesting":100}],)"
       R"("sellAtVest":true,"holdingAccountId":null}])",
       true},
      // A grant being filled in (prices still 0) must not lock the user out of the file.
      {"/equityGrants",
       R"([{"kind":"nso","id":"g","description":"New","grantYear":2026,"strikePrice":0,"fmvPerShareAtGrant":0,"vestingSchedule":[{"vestYear":2027,"sharesVesting":10}]}])",
       ""},
      {"/budget",
       R"([{"id":"b","category":"Beauty","description":"Salon","amount":50,"frequency":"monthly","creditCardId":"c1"}])",
       ""},
      {"/budget", R"([{"id":"b","category":"Food","description":"Food","amount":50}])",
       "budget.0.frequency: Required\n"},
      {"/accounts/cards", R"([{"id":"c","paymentDueDay":29}])",
       "accounts.cards.0.paymentDueDay: Number must be less than or equal to 28\n"},
      {"/income",
       R"([{"kind":"recurring","id":"i","description":"SS","attributedTo":"primary","monthlyAmountTodayDollars":2000,"startYear":2030,"escalation":{"kind":"ssa-cola"},"taxTreatment":"social-security","ssaClaimAge":71}])",
       "income.0.ssaClaimAge: Number must be less than or equal to 70\n"},
      {"/income",
       R"([{"kind":"recurring","id":"i","description":"Pay","attributedTo":"primary","monthlyAmountTodayDollars":2000,"startYear":2030,"escalation":{"kind":"none"},"taxTreatment":"ordinary","foreignCurrency":{"currencyCode":""}}])",
       ""},
      {"/income",
       R"([{"kind":"recurring","id":"i","description":"Pay","attributedTo":"primary","monthlyAmountTodayDollars":2000,"startYear":2030,"escalation":{"kind":"none"},"taxTreatment":"ordinary","foreignCurrency":{"currencyCode":"EU"}}])",
       "income.0.foreignCurrency.currencyCode: String must contain exactly 3 character(s)\n"},
      {"/homes",
       R"([{"description":"H","currentValue":1,"costBasis":1,"ongoingCosts":[{"description":"Tax","amount":1}]}])",
       "homes.0.ongoingCosts.0.frequency: Required\n"},
      {"/homes",
       R"([{"description":"H","currentValue":1,"costBasis":1,"salePlan":{"saleYear":2035,"expectedSalePriceTodayDollars":0,"replacement":{"kind":"none"}}}])",
       "homes.0.salePlan.expectedSalePriceTodayDollars: Number must be greater than 0\n"},
      {"/trusts", R"([{"assumedGrowthRate":-0.6}])",
       "trusts.0.assumedGrowthRate: Number must be greater than or equal to -0.5\n"},
      {"/trusts", R"([{"assumedGrowthRate":-0.5}])", ""},
      {"/oneTimeEvents", R"([{"year":1999,"description":"x","amountTodayDollars":1}])",
       "oneTimeEvents.0.year: Number must be greater than or equal to 2000\n"},
      {"/whatIfs", R"([{"id":"w","name":"n","createdAt":"2026-01-01","changes":[]}])", "whatIfs.0.stamp: Required\n"},
      {"/whatIfs",
       R"([{"id":"w","name":"n","createdAt":"2026-01-01","changes":[{"kind":"teleport"}],"stamp":{"savedAt":"x","planHash":"h","depletionAge":null,"terminalBalance":1,"peakNetWorth":2}}])",
       "whatIfs.0.changes.0.kind: Invalid discriminator value. Expected 'retireYear' | 'ssClaimAge' | 'careWindow' | "
       "'lifeCoverage' | 'annuityPurchase' | 'oneTimeExpense' | 'recurringExpense' | 'oneTimeIncome' | "
       "'spendingChange' | 'partTimeIncome' | 'survivor' | 'marketShock' | 'inflation' | 'withdrawalOrder' | "
       "'spendingPolicy' | 'rothConversions' | 'sellProperty' | 'moveState'\n"},
      {"/notes", R"("  \n ")", "[]", true},
      {"/notes", R"([{"id":"n","createdAt":5}])",
       R"([{"id":"n","title":"","body":"","status":"Active","alertAtStartup":false,"alertStart":null,"alertStop":null,"atDeathOf":null,"createdAt":"2026-06-15T12:00:00.000Z"}])",
       true},
  });
}

// Follows older card and budget fields into their present form, reading the parsed structure
// directly because the values move to differently named members.
TEST(PlanSchema, PaymentCardsAndLegacyLines) {
  Json in = minimalPlan();
  // Of the eight digits in the first card only the last four, 5678, may reach displayLast4.
  in["accounts"] = parseJsonText(R"({"cards":[{"id":"c","lastFour":"12345678"},{"id":"d","lastFour":"QUJDRA=="}]})");
  // The first line has only creditCardId, so its payment method is built from it as "card:c1". The
  // second also has a paymentMethodId, which wins. No card in this plan has the id c1, and that
  // raises no issue.
  in["budget"] = parseJsonText(R"([
    {"id":"b1","category":"Beauty","description":"Salon","amount":50,"frequency":"monthly","creditCardId":"c1"},
    {"id":"b2","category":"beauty","description":"x","amount":5,"frequency":"monthly","creditCardId":"c1","paymentMethodId":"bank:p"}])");
  const auto p = parseWithFixedSources(in);
  ASSERT_TRUE(p.issues.empty()) << issuesText(p.issues);
  EXPECT_EQ(p.plan.accounts.cards[0].displayLast4, "5678");
  EXPECT_EQ(p.plan.accounts.cards[1].displayLast4, "");  // enciphered: left alone
  EXPECT_EQ(p.plan.budget[0].category, "Personal Care");
  EXPECT_EQ(p.plan.budget[0].paymentMethodId, "card:c1");
  // The renaming of "Beauty" to "Personal Care" is case-sensitive, so the lower-case category
  // stays as the user wrote it.
  EXPECT_EQ(p.plan.budget[1].category, "beauty");
  EXPECT_EQ(p.plan.budget[1].paymentMethodId, "bank:p");
}

// Notes were accepted as one plain text as well as a list. Text with content turns into a single
// note already marked resolved, whereas the blank text in the table above yields none.
TEST(PlanSchema, LegacyTextNoteBecomesOneResolvedNote) {
  Json in = minimalPlan();
  in["notes"] = "Call the lawyer";
  const auto p = parseWithFixedSources(in);
  ASSERT_TRUE(p.issues.empty()) << issuesText(p.issues);
  // Must stop the test on a wrong count, since the lines below index the first note.
  ASSERT_EQ(p.plan.notes.size(), 1u);
  EXPECT_EQ(p.plan.notes[0].id, "note-legacy-999999");
  EXPECT_EQ(p.plan.notes[0].title, "Imported plan note");
  EXPECT_EQ(p.plan.notes[0].body, "Call the lawyer");
  EXPECT_EQ(p.plan.notes[0].status, NoteStatus::Resolved);
  EXPECT_EQ(p.plan.notes[0].createdAt, "2026-06-15T12:00:00.000Z");
}

// Person ids as the page derives them (the two published cases).
TEST(PersonId, DerivedFromIdNameAndBirthDate) {
  EXPECT_EQ(derivePersonId("primary", "Ann", "1960-01-01"), "p-094qc7u");
  // Only the first argument differs from the line above, so two people sharing a name and birth
  // date still get separate ids.
  EXPECT_EQ(derivePersonId("spouse", "Ann", "1960-01-01"), "p-0ukcvfb");
  Json in = minimalPlan();
  // An id already in the file is kept even though it is not the derived one; derivation only fills
  // a gap. Otherwise references to the stored id would stop matching.
  in["individuals"][0]["personId"] = "p-kept";
  EXPECT_EQ(parseWithFixedSources(in).plan.individuals[0].personId, "p-kept");
}

}  // namespace
}  // namespace vel::plan
