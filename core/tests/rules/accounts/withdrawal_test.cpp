/*
 * Checks withdrawal rules at two levels: draws from whole tax buckets, then moves between single
 * accounts. Bucket tests build a BucketMap with balances(), run a draw and read the taken,
 * remaining and shortfall figures from a WithdrawalDistribution. Ledger tests share the account
 * list from iraBook(), and their AccountVectors are positional: slot i holds the balance, basis or
 * income of the i-th account in that list. Ledger calls change those vectors in place, so later
 * checks in a test depend on the steps before them.
 */
#include <gtest/gtest.h>

#include "lib/error.hpp"
#include "rules/accounts/withdrawal.hpp"

namespace vel::engine {
namespace {

using B = Bucket;

// Buckets left out of the list keep the value-initialised amount; a bucket listed twice keeps its
// last value.
BucketMap balances(std::initializer_list<std::pair<B, double>> items) {
  BucketMap m{};
  for (auto [b, v] : items) m[index(b)] = v;
  return m;
}

TEST(AccountProfiles, OrdersAndPredicatesFollowTheProfileTable) {
  EXPECT_EQ(bucketId(kCanonicalBucketOrder[0]), "taxable");
  EXPECT_EQ(bucketId(kCanonicalBucketOrder[8]), "annuity-cash-value");
  EXPECT_EQ(bucketId(kCanonicalBucketOrder[15]), "529");
  EXPECT_EQ(kFallbackBucketOrder.size(), 15u);
  // ASSERT rather than EXPECT, so that back() is not read from a list of the wrong size.
  ASSERT_EQ(kRmdPassOrder.size(), 11u);
  EXPECT_EQ(kRmdPassOrder.back(), B::roth457b);
  // The rows that differ from their neighbours.
  EXPECT_FALSE(hasEarlyWithdrawalPenalty(B::b457));
  EXPECT_FALSE(hasEarlyWithdrawalPenalty(B::roth457b));
  EXPECT_FALSE(bucketTracksDeferredBasis(B::rothIra));
  EXPECT_TRUE(bucketTracksDeferredBasis(B::roth401k));
  // An HSA is pre-tax but not pre-tax deferred, so a drain filtered by isPreTaxDeferredBucket
  // passes it over.
  EXPECT_TRUE(isPreTaxBucket(B::hsa));
  EXPECT_FALSE(isPreTaxDeferredBucket(B::hsa));
  EXPECT_TRUE(isIraBucket(B::simpleIra));
  EXPECT_FALSE(isIraBucket(B::k401));
  EXPECT_EQ(bucketFromId("roth-403b"), B::roth403b);
  EXPECT_EQ(bucketFromId("nope"), std::nullopt);
}

TEST(Draws, TakeInOrderSkipsEmptyBucketsAndReportsShortfall) {
  const BucketMap bal = balances({{B::taxable, 100}, {B::rothIra, 50}, {B::k401, -5}});
  // Taxable is listed twice on purpose: the second entry must find nothing left, so a need of 130
  // takes 100 there and 30 from the Roth IRA. The overdrawn 401k counts as empty and does not add
  // 5 to the need.
  const std::vector<B> order = {B::k401, B::taxable, B::taxable, B::rothIra};
  WithdrawalDistribution d;
  takeInOrder(130, bal, order, d);
  EXPECT_EQ(d.taken[index(B::taxable)], 100);
  EXPECT_EQ(d.taken[index(B::rothIra)], 30);
  EXPECT_EQ(d.taken[index(B::k401)], 0);
  EXPECT_EQ(d.remaining[index(B::rothIra)], 20);
  EXPECT_EQ(d.shortfall, 0);
  // Reusing d shows that each call starts again from bal: 200 − (100 + 50) leaves 50 short.
  // Continuing from the 20 left by the first call would leave 180.
  takeInOrder(200, bal, order, d);
  EXPECT_EQ(d.shortfall, 50);
  EXPECT_EQ(bal[index(B::taxable)], 100);  // input untouched
}

TEST(Draws, BracketTargetingCapsThePrimarySourceAtTheRoom) {
  // The primary source also stands first in thenOrder, so the second pass could draw it beyond the
  // bracket room if it were not skipped there.
  WithdrawalStrategy s = WithdrawalStrategy::fromJson(Json::parse(
      R"({"kind":"bracketTargeting","fillThroughRate":0.12,"primarySource":"traditional-ira","thenOrder":["traditional-ira","taxable","roth-ira"]})"));
  const BucketMap bal = balances({{B::traditionalIra, 100000}, {B::taxable, 20000}, {B::rothIra, 50000}});
  struct Case {
    double pre, top, need, ira, taxable, roth, shortfall;
  };
  const Case cases[] = {
      {30000, 50000, 35000, 20000, 15000, 0, 0},  // room 20,000; rest from taxable, not the IRA again
      {60000, 50000, 10000, 0, 10000, 0, 0},      // income already past the top: no room
      {0, 50000, 80000, 50000, 20000, 10000, 0},
      {0, 1e300, 5000, 5000, 0, 0, 0},
  };
  for (const auto& c : cases) {
    BracketContext ctx{c.pre, c.top};
    WithdrawalDistribution d;
    distributeWithdrawal(c.need, bal, s, 2030, &ctx, d);
    EXPECT_EQ(d.taken[index(B::traditionalIra)], c.ira) << c.need;
    EXPECT_EQ(d.taken[index(B::taxable)], c.taxable) << c.need;
    EXPECT_EQ(d.taken[index(B::rothIra)], c.roth) << c.need;
    EXPECT_EQ(d.shortfall, c.shortfall);
    // The primary source leads the reported order even in the row where the room is zero and
    // nothing is drawn from it.
    EXPECT_EQ(d.orderUsed->front(), B::traditionalIra);
  }
  // Without a context the strategy draws plainly in order, with no cap.
  WithdrawalDistribution d;
  // The 100,000 IRA is emptied first and taxable covers the other 20,000.
  distributeWithdrawal(120000, bal, s, 2030, nullptr, d);
  EXPECT_EQ(d.taken[index(B::traditionalIra)], 100000);
  EXPECT_THROW(distributeWithdrawal(-1, bal, s, 2030, nullptr, d), Error);
}

TEST(Draws, YearlyOverrideAppliesToItsYearOnlyAndTheFirstWins) {
  const auto s = WithdrawalStrategy::fromJson(Json::parse(
      R"({"kind":"yearlyOverride","default":["taxable"],"overrides":[{"year":2031,"order":["roth-ira"]},{"year":2031,"order":["hsa"]}]})"));
  EXPECT_EQ(withdrawalOrderForYear(s, 2030), std::vector<B>{B::taxable});
  EXPECT_EQ(withdrawalOrderForYear(s, 2031), std::vector<B>{B::rothIra});
  // The description counts both override entries, although the second one for 2031 never takes
  // effect.
  EXPECT_EQ(describeWithdrawalStrategy(s), "Taxable + 2 per-year overrides");
}

TEST(Draws, DescribesStrategiesByTaxFamily) {
  struct Case {
    const char* json;
    const char* text;
  };
  // A family is named once, where it first appears, so the closing traditional-ira adds no second
  // "Deferred". An order with no named family gives an empty text, and a rate of 22.5% is shown
  // rounded up to 23%.
  const Case cases[] = {
      {R"({"kind":"fixedOrder","order":["taxable","hsa","401k","roth-ira","traditional-ira"]})",
       "Taxable → Deferred → Roth"},
      {R"({"kind":"fixedOrder","order":["annuity-cash-value"]})", ""},
      {R"({"kind":"yearlyOverride","default":["roth-ira","taxable"],"overrides":[{"year":2030,"order":["hsa"]}]})",
       "Roth → Taxable + 1 per-year override"},
      {R"({"kind":"bracketTargeting","fillThroughRate":0.225,"primarySource":"401k","thenOrder":[]})",
       "Bracket targeting — fill to 23%"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(describeWithdrawalStrategy(WithdrawalStrategy::fromJson(Json::parse(c.json))), c.text) << c.json;
}

// Three people-owned IRAs and a joint one; persons 0 and 1.
AccountBook iraBook() {
  AccountBook book;
  book.personCount = 2;
  // The list order fixes the slot numbers used by the ledger tests: IRAs 0 to 2, taxable 3 and 4,
  // inherited 5, annuity 6. Owner −1 marks the joint account and the last flag the inherited one.
  // Adding an account in the middle would shift every vector below.
  book.accounts = {{"a", "A", B::traditionalIra, 0, false},
                   {"j", "J", B::traditionalIra, -1, false},
                   {"b", "B", B::traditionalIra, 1, false},
                   {"t1", "T1", B::taxable, 0, false},
                   {"t2", "T2", B::taxable, 1, false},
                   {"inh", "Inherited", B::taxable, 0, true},
                   {"an", "Annuity", B::annuityCashValue, 0, false}};
  book.index();
  return book;
}

TEST(Ledger, RmdIsTakenFromEachOwnersAccountsThenInListOrder) {
  const AccountBook book = iraBook();
  AccountVector bal = {1000, 5000, 2000, 0, 0, 0, 0};
  // Indexed by person, not by account; the two entries add up to the 2,800 passed as the amount.
  std::vector<double> rmd = {300, 2500};
  takeRmdByOwner(bal, book, B::traditionalIra, 2800, rmd);
  // Person 1 can only find 2,000 in their own account; the remaining 500 of the
  // amount comes from the list order, the joint account included.
  // After the owners: a 700, b 0; the 500 left comes from a first in list order.
  EXPECT_EQ(bal[0], 200);
  EXPECT_EQ(bal[1], 5000);
  EXPECT_EQ(bal[2], 0);
  EXPECT_EQ(rmd[0], 0);
  // The 500 stays here although it has been drawn from account a: the vector reports what each
  // owner's own accounts could not cover, not what is still to be withdrawn.
  EXPECT_EQ(rmd[1], 500);
}

TEST(Ledger, TaxableSaleSplitsBasisAndGain) {
  const AccountBook book = iraBook();
  struct Case {
    double bal1, basis1, bal2, basis2, amount, recovered, gain, newBasis1;
  };
  const Case cases[] = {
      // 40 % gain in the first account: a 500 draw is 300 basis and 200 gain.
      {1000, 600, 1000, 1000, 500, 300, 200, 300},
      // Basis above the balance: no gain, and the recorded basis falls only by the draw.
      {1000, 1500, 0, 0, 400, 400, 0, 1100},
      // Draw spills into the second account.
      {100, 50, 1000, 250, 300, 50 + 50, 50 + 150, 0},
  };
  for (const auto& c : cases) {
    AccountVector bal = {0, 0, 0, c.bal1, c.bal2, 999, 0};
    AccountVector basis = {0, 0, 0, c.basis1, c.basis2, 999, 0};
    // Accounts are sold one after another, not side by side. In the first row an even split would
    // recover 150 + 250 = 400 of basis instead of 300. In the last row, 100 comes from the first
    // account and 200 from the second, whose basis is a quarter of its balance: 50 basis and 150
    // gain.
    const ShareSale s = sellTaxableShares(bal, basis, book, c.amount);
    EXPECT_DOUBLE_EQ(s.basisRecovered, c.recovered) << c.amount;
    EXPECT_DOUBLE_EQ(s.ltcgRealized, c.gain) << c.amount;
    EXPECT_DOUBLE_EQ(basis[3], c.newBasis1) << c.amount;
    EXPECT_EQ(bal[5], 999);  // inherited slot never moves
  }
}

TEST(Ledger, HarvestAnnuityAndInKindMoves) {
  const AccountBook book = iraBook();
  AccountVector bal = {0, 0, 0, 1000, 500, 0, 10000};
  AccountVector basis = {0, 0, 0, 400, 500, 0, 0};
  // The result is the realised gain, 1,000 − 400. Basis rises to the balance while the balance
  // itself stays, as after a sale and immediate repurchase.
  EXPECT_EQ(harvestGains(bal, basis, book, 1000), 600);  // only the first account has gain
  EXPECT_EQ(basis[3], 1000);
  EXPECT_EQ(bal[3], 1000);
  // In kind: basis leaves in proportion, no gain.
  basis[3] = 400;
  // A quarter of the 1,000 balance leaves, and with it a quarter of the 400 basis.
  EXPECT_DOUBLE_EQ(removeSharesAtBasis(bal, basis, 3, 250), 100);
  EXPECT_DOUBLE_EQ(basis[3], 300);
  // Annuity: earnings first, then basis.
  AccountVector annuityBasis = {0, 0, 0, 0, 0, 0, 8000};
  AccountVector ordinary(7, 0);
  // Earnings are 10,000 − 8,000 = 2,000, so a draw of 3,000 uses them all and takes 1,000 from
  // basis. The taxable part is also recorded in the account's own slot of ordinary.
  const AnnuityDraw a = withdrawAnnuityEarningsFirst(bal, annuityBasis, book, 3000, ordinary);
  EXPECT_EQ(a.ordinaryRealized, 2000);
  EXPECT_EQ(a.basisRecovered, 1000);
  EXPECT_EQ(annuityBasis[6], 7000);
  EXPECT_EQ(ordinary[6], 2000);
}

TEST(Ledger, ProRataAndOwnerChanges) {
  const AccountBook book = iraBook();
  AccountVector bal = {100, 300, 0, 0, 0, 0, 0};
  // The 40 is split 1 : 3 by balance, 10 and 30; the empty third IRA gets no share.
  addToBucketProRata(bal, book, B::traditionalIra, 40);
  EXPECT_DOUBLE_EQ(bal[0], 110);
  EXPECT_DOUBLE_EQ(bal[1], 330);
  AccountVector zero(7, 0);
  addToBucketProRata(zero, book, B::traditionalIra, 30);  // no money yet: equal parts
  EXPECT_DOUBLE_EQ(zero[0], 10);
  const AccountVector before = {100, 300, 50, 0, 0, 0, 0};
  const AccountVector after = {150, 200, 50, 0, 0, 0, 0};
  std::vector<double> change;
  // The predicate picks which accounts count, and the empty change vector comes back with one
  // entry per person.
  deferredChangeByOwner(before, after, book, bucketTracksDeferredBasis, change);
  EXPECT_DOUBLE_EQ(change[0], 50 - 50);  // own +50, half of the joint −100
  EXPECT_DOUBLE_EQ(change[1], -50);
}

TEST(BucketMaps, DrainTakesInCanonicalOrder) {
  BucketMap m = balances({{B::k401, 100}, {B::traditionalIra, 50}, {B::rothIra, 500}});
  // The 50 in the IRA goes first, then 70 from the 401k.
  EXPECT_EQ(drainBucketsWhere(m, 120, isPreTaxDeferredBucket), 120);
  EXPECT_EQ(m[index(B::traditionalIra)], 0);  // traditional-ira comes before 401k
  EXPECT_EQ(m[index(B::k401)], 30);
  // Asking for more than is there returns the amount found, 30, and leaves the Roth IRA alone
  // because the predicate excludes it.
  EXPECT_EQ(drainBucketsWhere(m, 1000, isPreTaxDeferredBucket), 30);
  EXPECT_EQ(sumBucketsWhere(m, isDeferredOrRothBucket), 500);
}

}  // namespace
}  // namespace vel::engine
