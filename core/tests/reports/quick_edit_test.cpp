// The quick edit of a figure's record: what it reads, what it refuses before anything
// is written, and that a save changes that one record alone.
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "reports/quick_edit.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::reports {
namespace {

// Builds a small plan with two income records and two mortgaged rentals, then checks how one
// record is read and saved through the quick edit. The read test calls the C++ functions on a
// typed plan, while the save tests send JSON through the "quickEdit" binding and inspect the plan
// or refusal that comes back. These tests find saved records by array index, so the order here
// matters: pension then bonus, rnt-1 then rnt-2. Each list holds a second record so that a change
// landing on the wrong one shows up.
Json incomePart() {
  return {{"income",
           {{{"kind", "recurring"},
             {"id", "inc-pension"},
             {"description", "Pension"},
             {"attributedTo", "primary"},
             {"monthlyAmountTodayDollars", 2500},
             {"startYear", 2030},
             {"stopYear", nullptr},
             {"escalation", {{"kind", "none"}}},
             {"taxTreatment", "ordinary"}},
            {{"kind", "lumpSum"},
             {"id", "inc-bonus"},
             {"description", "Bonus"},
             {"attributedTo", "joint"},
             {"year", 2031},
             {"amountTodayDollars", 10000},
             {"taxTreatment", "ordinary"}}}},
          {"rentals",
           {{{"id", "rnt-1"},
             {"description", "Duplex"},
             {"currentValue", 300000},
             {"costBasis", 200000},
             {"monthlyRentalIncome", 2000},
             {"mortgage", {{"monthlyPayment", 900}, {"currentBalance", 120000}}}},
            {{"id", "rnt-2"},
             {"description", "Condo"},
             {"currentValue", 200000},
             {"costBasis", 150000},
             {"monthlyRentalIncome", 1500},
             {"mortgage", {{"monthlyPayment", 700}, {"currentBalance", 90000}}}}}}};
}

// A record with no owner or years: the fields of a table kind or a mortgage.
Json plain(const char* description, double amount) {
  // The keys without a value are sent as explicit nulls rather than left out, so the edit has the
  // same five keys as the one for an income stream.
  return {{"description", description},
          {"attributedTo", nullptr},
          {"amount", amount},
          {"startYear", nullptr},
          {"stopYear", nullptr}};
}

Json call(const Json& args) { return bindings::callValue("quickEdit", args); }

// The defaults repeat the pension's stored owner, start and open end, so a test that passes only
// an amount changes nothing else.
Json edit(double amount, int64_t start = 2030, Json stop = nullptr) {
  return {{"description", "Pension"},
          {"attributedTo", "primary"},
          {"amount", amount},
          {"startYear", start},
          {"stopYear", stop}};
}

TEST(QuickEdit, ReadsTheRecordBehindTheFigure) {
  const plan::Plan plan = support::planRecord(incomePart());
  const std::optional<QuickEditRecord> pension = quickEditRecord(plan, LeafSourceKind::incomeStream, "inc-pension");
  ASSERT_TRUE(pension);
  EXPECT_EQ(pension->amount, 2500);
  EXPECT_EQ(pension->startYear, 2030);
  EXPECT_FALSE(pension->lumpSum);
  const std::optional<QuickEditRecord> bonus = quickEditRecord(plan, LeafSourceKind::incomeStream, "inc-bonus");
  ASSERT_TRUE(bonus);
  EXPECT_TRUE(bonus->lumpSum);
  EXPECT_EQ(bonus->startYear, 2031);
  EXPECT_FALSE(bonus->stopYear);
  // A mortgage is looked up by its property's id plus the list that holds the property. The amount
  // read is the balance of 90,000, not the 700 payment.
  const std::optional<QuickEditRecord> owed = quickEditRecord(plan, LeafSourceKind::mortgage, "rnt-2", "rentals");
  ASSERT_TRUE(owed);
  EXPECT_EQ(owed->description, "Condo");
  EXPECT_EQ(owed->amount, 90000);
  // The id exists, but under rentals, so naming another list finds nothing.
  EXPECT_FALSE(quickEditRecord(plan, LeafSourceKind::mortgage, "rnt-2", "homes"));
  EXPECT_FALSE(quickEditRecord(plan, LeafSourceKind::home, "gone"));
  const std::optional<RecordSpan> span = recordSpan(plan, LeafSourceKind::incomeStream, "inc-pension");
  ASSERT_TRUE(span);
  EXPECT_EQ(span->start, 2030);
  // A mortgage has no span even though its record can be read.
  EXPECT_FALSE(recordSpan(plan, LeafSourceKind::mortgage, "rnt-1"));
}

TEST(QuickEdit, SavesOrRefusesWithASentence) {
  const Json doc = support::planDocument(incomePart());
  const auto args = [&](const char* kind, const char* id, Json e, const char* list = "") {
    return Json{{"plan", doc}, {"kind", kind}, {"id", id}, {"list", list}, {"edit", std::move(e)}};
  };
  // A monthly 2,600 is saved on that stream.
  const Json saved = call(args("incomeStream", "inc-pension", edit(2600)));
  ASSERT_TRUE(saved["plan"].is_object());
  EXPECT_EQ(saved["plan"]["income"][0]["monthlyAmountTodayDollars"], 2600);
  // Comparing the whole bonus record with the input catches a change to any of its fields, not
  // just the amount.
  EXPECT_EQ(saved["plan"]["income"][1], doc["income"][1]);

  struct Refused {
    const char* name;
    Json edit;
    const char* kind;
    const char* id;
    const char* sentence;
  };
  // Null stands for an empty amount field, which is refused as missing; it is not read as zero.
  Json blank = edit(0);
  blank["amount"] = nullptr;
  Json noOwner = edit(2600);
  noOwner["attributedTo"] = nullptr;
  Json noStart = edit(2600);
  noStart["startYear"] = nullptr;
  // Each case spoils one thing, so the expected sentence can come from only one rule. For example,
  // a stop of 2029 against a start of 2030 is in range but out of order, while 20300 is out of
  // range with no stop to compare.
  const Refused cases[] = {
      {"blank amount", blank, "incomeStream", "inc-pension", "Enter an amount to save."},
      {"negative balance", plain("Duplex", -5), "rental", "rnt-1", "The amount can't be below zero."},
      {"stop before start", edit(2600, 2030, 2029), "incomeStream", "inc-pension",
       "The stop year can't be before the start year."},
      {"five-digit year", edit(2600, 20300), "incomeStream", "inc-pension", "Enter years between 1900 and 2100."},
      {"no owner", noOwner, "incomeStream", "inc-pension", "Choose whose income this is."},
      {"no start", noStart, "incomeStream", "inc-pension", "Enter the year it starts."},
      {"record gone", edit(2600), "incomeStream", "inc-gone",
       "The plan no longer holds this record, so there is nothing to save."},
  };
  for (const Refused& c : cases) {
    const Json out = call(args(c.kind, c.id, c.edit));
    // A refusal still carries the plan key, set to null, so a caller can tell it from a save by
    // that key alone.
    EXPECT_TRUE(out["plan"].is_null()) << c.name;
    // The fallback to empty text turns an absent refusal into a failed comparison that names the
    // case.
    EXPECT_EQ(out.value("refusal", ""), c.sentence) << c.name;
  }
}

TEST(QuickEdit, ChangesOneRecordOnly) {
  const Json doc = support::planDocument(incomePart());
  // One rental's mortgage: the other property keeps its balance.
  const Json out = call(
      {{"plan", doc}, {"kind", "mortgage"}, {"id", "rnt-1"}, {"list", "rentals"}, {"edit", plain("Duplex", 100000)}});
  // Stops the test here on a refusal, since the lines below index into the returned plan.
  ASSERT_TRUE(out["plan"].is_object());
  EXPECT_EQ(out["plan"]["rentals"][0]["mortgage"]["currentBalance"], 100000);
  EXPECT_EQ(out["plan"]["rentals"][1]["mortgage"]["currentBalance"], 90000);
  EXPECT_EQ(out["plan"]["rentals"][0]["description"], "Duplex");

  // A lump sum writes its year and no stop.
  const Json lump = call({{"plan", doc},
                          {"kind", "incomeStream"},
                          {"id", "inc-bonus"},
                          {"edit",
                           {{"description", "Signing bonus"},
                            {"attributedTo", "spouse"},
                            {"amount", 12000},
                            {"startYear", 2033},
                            {"stopYear", nullptr},
                            {"lumpSum", true}}}});
  // This edit passes no list, which an income stream does not need, and sets lumpSum so that
  // startYear 2033 is stored as the record's year.
  ASSERT_TRUE(lump["plan"].is_object());
  const Json& bonus = lump["plan"]["income"][1];
  EXPECT_EQ(bonus["year"], 2033);
  EXPECT_EQ(bonus["amountTodayDollars"], 12000);
  EXPECT_EQ(bonus["attributedTo"], "spouse");
  // The null stop sent with the edit must not appear as a key on the saved lump sum.
  EXPECT_FALSE(bonus.contains("stopYear"));
}

}  // namespace
}  // namespace vel::reports
