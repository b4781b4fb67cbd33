/*
 * Exercises the calls that write a short form's few figures into a full plan: a home payment, a
 * vehicle payment and the automatic Medicare lines. Plans start from editedPlan, a base plan with
 * JSON edits applied, and each call hands back the plan to inspect. Results are often fed into the
 * next call, which shows whether an existing entry is updated, left alone or refused instead of
 * added a second time.
 */
#include <gtest/gtest.h>

#include "health/simple_entry.hpp"
#include "health_fixtures.hpp"
#include "lib/error.hpp"
#include "lib/json.hpp"

namespace vel::health {
namespace {

using testing::editedPlan;

TEST(SimpleEntry, HousingAndVehiclePayments) {
  // The quiet plan rents: the rent changes, to the cent.
  const plan::Plan renting =
      setHomePayment(editedPlan(nullptr), HousingKind::rent, {1600.555, std::nullopt, std::nullopt});
  EXPECT_EQ(renting.rentedHome->monthlyRent, 1600.56);
  // The id is still "r" after the call, so the rent is changed on the home already there.
  EXPECT_EQ(renting.rentedHome->id, "r");
  EXPECT_EQ(housingKind(renting), HousingKind::rent);

  // Without a home, owning makes one with a mortgage; a later payment updates it.
  const plan::Plan noHome = editedPlan([](Json& p) { p.erase("rentedHome"); });
  EXPECT_EQ(housingKind(noHome), std::nullopt);
  // A negative payment is stored as 0, while the balance and rate given with it are still kept.
  plan::Plan owned = setHomePayment(noHome, HousingKind::own, {-5, 250000, 0.06});
  ASSERT_EQ(owned.homes.size(), 1u);
  EXPECT_EQ(owned.homes[0].id, "home1");
  EXPECT_EQ(owned.homes[0].mortgage->monthlyPayment, 0);
  EXPECT_EQ(owned.homes[0].mortgage->currentBalance, 250000);
  owned = setHomePayment(owned, HousingKind::own, {1800, 250000, 0.06});
  EXPECT_EQ(owned.homes[0].mortgage->monthlyPayment, 1800);
  EXPECT_EQ(owned.homes[0].mortgage->interestRate, 0.06);
  // The Home card's boxes are the mortgage: a blanked balance or rate is cleared, not
  // put back; a blanked payment reads as 0 and leaves the balance and rate entered.
  const plan::Plan cleared = setHomePayment(owned, HousingKind::own, {1800, std::nullopt, std::nullopt});
  EXPECT_EQ(cleared.homes[0].mortgage->monthlyPayment, 1800);
  EXPECT_EQ(cleared.homes[0].mortgage->currentBalance, std::nullopt);
  EXPECT_EQ(cleared.homes[0].mortgage->interestRate, std::nullopt);
  // This starts from owned again, not from cleared, so the balance and rate are there to be kept.
  const plan::Plan noPayment = setHomePayment(owned, HousingKind::own, {0, 250000, 0.06});
  EXPECT_EQ(noPayment.homes[0].mortgage->monthlyPayment, 0);
  EXPECT_EQ(noPayment.homes[0].mortgage->currentBalance, 250000);
  try {
    // owned already holds home1, so asking for rent and then for owning again must end in an
    // error. A try block is used instead of EXPECT_THROW because the message text is checked too,
    // and ADD_FAILURE covers the path where nothing is thrown.
    setHomePayment(setHomePayment(owned, HousingKind::rent, {900, std::nullopt, std::nullopt}), HousingKind::own,
                   {1, std::nullopt, std::nullopt});
    ADD_FAILURE() << "a second home was written";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "setHomePayment: more than one home on the plan — the Housing screen owns it");
  }

  plan::Plan car = setVehiclePayment(noHome, {350, 12000, 0.07});
  ASSERT_EQ(car.vehicles.size(), 1u);
  EXPECT_EQ(car.vehicles[0].id, "veh1");
  EXPECT_EQ(car.vehicles[0].loanBalance, 12000);
  // The second call reuses the vehicle made by the first, and a blank balance clears the stored
  // 12,000 just as it does for a mortgage.
  car = setVehiclePayment(car, {300, std::nullopt, std::nullopt});
  EXPECT_EQ(car.vehicles[0].monthlyPayment, 300);
  EXPECT_EQ(car.vehicles[0].loanBalance, std::nullopt);
  // With two vehicles on the plan there is no single one to take the payment, so the call throws.
  car.vehicles.push_back(car.vehicles[0]);
  EXPECT_THROW(setVehiclePayment(car, {1, std::nullopt, std::nullopt}), Error);
}

// Flattens each item to "id description amount" in list order, so one comparison covers ids,
// texts, amounts and order. Other fields, such as frequency, do not show up in it.
std::vector<std::string> lines(const std::vector<plan::MedicalItem>& items) {
  std::vector<std::string> out;
  for (const plan::MedicalItem& m : items) out.push_back(m.id + " " + m.description + " " + jsNumberText(m.amount));
  return out;
}

// The standard Part B premium of the built-in data is $202.90 a month.
TEST(SimpleEntry, MedicareLinesFollowTheCover) {
  const auto refData = refdata::bundledRefData();
  const auto onMedicare = [](Json& p) { p["individuals"][0]["preMedicareCoverage"] = "onMedicare"; };
  const plan::Plan synced = syncMedicareLines(editedPlan(onMedicare), refData->typed);
  EXPECT_EQ(lines(synced.medical.individual1),
            (std::vector<std::string>{"med-medicare-part-b-individual1 Medicare B 202.9",
                                      "med-medicare-part-d-individual1 Medicare D 55"}));
  EXPECT_TRUE(synced.medical.individual1[0].ssDeduction);
  // Syncing an already synced plan changes nothing, so the call can be repeated without doubling
  // the lines.
  EXPECT_EQ(syncMedicareLines(synced, refData->typed), synced);

  struct Case {
    const char* name;
    testing::PlanEdit edit;
    std::vector<std::string> expected;
  };
  // Has the automatic Part B line's id and description but a different amount, so the cases can
  // tell whether the line was removed, reset to 202.9 or kept at 250.
  const Json partB250 = {{"id", "med-medicare-part-b-individual1"}, {"description", "Medicare B"}, {"amount", 250}};
  const Case cases[] = {
      {"a Medicare Advantage line stands in for both",
       [](Json& p) {
         p["individuals"][0]["preMedicareCoverage"] = "onMedicare";
         p["medical"]["individual1"] = {{{"id", "c"}, {"description", "Medicare C"}, {"amount", 30}}};
       },
       {"c Medicare C 30"}},
      {"before Medicare the automatic lines go; the person's own stay",
       [&](Json& p) {
         p["medical"]["individual1"] = {partB250, {{"id", "own"}, {"description", "Dental"}, {"amount", 40}}};
       },
       {"own Dental 40"}},
      {"an edited monthly Part B goes back to the standard premium",
       [&](Json& p) {
         p["individuals"][0]["chargeMedicareFrom65"] = true;
         // The array is spelled out because braces around a single Json value can be taken as a
         // copy of that value instead of a one-element list.
         p["medical"]["individual1"] = Json::array({partB250});
       },
       {"med-medicare-part-b-individual1 Medicare B 202.9", "med-medicare-part-d-individual1 Medicare D 55"}},
      {"an annual Part B is left as entered",
       [&](Json& p) {
         p["individuals"][0]["chargeMedicareFrom65"] = true;
         Json annual = partB250;
         // Only the frequency differs from the case before, and it decides between keeping 250 and
         // going back to 202.9. The missing Part D line is added either way.
         annual["frequency"] = "annual";
         p["medical"]["individual1"] = Json::array({annual});
       },
       {"med-medicare-part-b-individual1 Medicare B 250", "med-medicare-part-d-individual1 Medicare D 55"}},
      {"the person's own Part D replaces the automatic one",
       [](Json& p) {
         p["individuals"][0]["preMedicareCoverage"] = "onMedicare";
         // Matched by its description, since the id "d" is not the automatic one. The entered line
         // keeps its place and the automatic Part B follows it.
         p["medical"]["individual1"] = {{{"id", "d"}, {"description", "Medicare D"}, {"amount", 70}}};
       },
       {"d Medicare D 70", "med-medicare-part-b-individual1 Medicare B 202.9"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lines(syncMedicareLines(editedPlan(c.edit), refData->typed).medical.individual1), c.expected) << c.name;
}

}  // namespace
}  // namespace vel::health
