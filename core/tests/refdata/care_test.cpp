#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "refdata/care.hpp"

namespace vel::refdata {
namespace {

Json call(const char* name, const Json& args) { return bindings::callValue(name, args); }

TEST(HistoricalEpisodes, OfferedByTheSeriesRange) {
  // A 1928–2025 series and a 30-year plan: 2008 covers 2008..2025 = 18 years.
  const Json all = call("episodesInRange", Json{{"first", 1928}, {"last", 2025}, {"yearsNeeded", 30}});
  ASSERT_EQ(all.size(), 11u);
  EXPECT_EQ(all[0]["id"], "crash-1929");
  EXPECT_EQ(all[0]["source"]["name"].get<std::string>().find("National Bureau of Economic Research"), 0u);
  for (const auto& e : all) {
    if (e["id"] == "financial-crisis-2008") {
      EXPECT_EQ(e["coveredYears"], 18);
      EXPECT_EQ(e["run"], "partial");
    }
    if (e["id"] == "stagflation-1966") { EXPECT_EQ(e["run"], "full"); }
  }
  const Json from1950 = call("episodesInRange", Json{{"first", 1950}, {"last", 2025}, {"yearsNeeded", 30}});
  EXPECT_EQ(from1950.size(), 8u);
  EXPECT_EQ(from1950[0]["id"], "stagflation-1966");
  const Json atLast = call("episodesInRange", Json{{"first", 1928}, {"last", 2022}, {"yearsNeeded", 30}});
  EXPECT_EQ(atLast.back()["id"], "inflation-shock-2022");
  EXPECT_EQ(atLast.back()["coveredYears"], 1);
}

TEST(HistoricalEpisodes, UnknownSourceStopsLoading) {
  HistoricalEpisodeTable t = historicalEpisodes();
  t.episodes[3].sourceId = "gallup";
  try {
    validateHistoricalEpisodes(t);
    ADD_FAILURE() << "accepted";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "historicalEpisodes: \"stagflation-1966\" cites unknown source \"gallup\"");
  }
}

// AALTCI 2026 figures: age-55 premiums, age factors 4,450/3,750 and 7,030/5,050.
TEST(PremiumEstimates, TraditionalAndLinkedBenefit) {
  struct Case {
    double age;
    const char* household;
    const char* growth;
    double benefit;
    Json annual;
    const char* basis;
  };
  const Case cases[] = {
      {62, "singleFemale", "compound3", 165000, 4450,
       "Derived: the age-60 rate applied at age 62; age 60 scaled from AALTCI's published age-55 figures."},
      {55, "singleMale", "level", 165000, 950, "Directly from AALTCI's 2026 Price Index for this exact profile."},
      {50, "couple", "compound5", 330000, 17150,
       "Derived: the age-55 rate applied at age 50; benefit scaled linearly from $165,000."},
      {65, "singleMale", "level", 165000, 950.0 * 7030 / 5050,
       "Derived: age 65 scaled from AALTCI's published age-55 figures."},
      {66, "singleMale", "level", 165000, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const Json r =
        call("traditionalLtcPremium",
             Json{{"age", c.age}, {"household", c.household}, {"growth", c.growth}, {"benefitAmount", c.benefit}});
    if (c.annual.is_null()) {
      EXPECT_TRUE(r.is_null()) << c.age;
      continue;
    }
    EXPECT_NEAR(r["annual"].get<double>(), c.annual.get<double>(), 1e-9) << c.age;
    EXPECT_EQ(r["basis"], c.basis) << c.age;
  }
  const auto linked = [](double age, const char* h, const char* g, double b) {
    return call("linkedBenefitPremium", Json{{"age", age}, {"household", h}, {"growth", g}, {"benefitAmount", b}});
  };
  EXPECT_TRUE(linked(55, "couple", "level", 180000).is_null());
  EXPECT_TRUE(linked(60, "singleMale", "level", 180000).is_null());
  EXPECT_TRUE(linked(55, "singleMale", "compound3", 180000).is_null());
  EXPECT_EQ(linked(55, "singleMale", "level", 180000)["annual"], 3540);
  const Json half = linked(55, "singleFemale", "level", 90000);
  EXPECT_EQ(half["annual"], 3265 / 2.0);
  EXPECT_EQ(half["basis"],
            "AALTCI's published linked-benefit example for a $180,000 pool (its Company A), at age 55 with "
            "level benefits — the only published anchor. Benefit scaled linearly from $180,000.");
}

Json sampleCard(const char* id, Json states, double premium60, double premium65) {
  return Json{{"id", id},
              {"carrier", "Acme Mutual"},
              {"product", "CarePlan"},
              {"kind", "traditional"},
              {"approvedStates", states},
              {"effectiveDate", "2026-01-01"},
              {"source", "carrier rate manual"},
              {"reference", Json{{"monthlyBenefit", 5000},
                                 {"benefitPeriodMonths", 36},
                                 {"benefitPool", nullptr},
                                 {"eliminationPeriodDays", 90},
                                 {"premiumYears", nullptr},
                                 {"deathBenefit", nullptr}}},
              {"grid", Json::array({Json{{"issueAge", 60},
                                         {"applicant", "coupleBoth"},
                                         {"healthClass", "select"},
                                         {"inflation", "compound3"},
                                         {"annualPremium", premium60}},
                                    Json{{"issueAge", 65},
                                         {"applicant", "coupleBoth"},
                                         {"healthClass", "select"},
                                         {"inflation", "compound3"},
                                         {"annualPremium", premium65}}})},
              {"discounts", Json{{"couple", 0.9}, {"preferredHealth", nullptr}}},
              {"notes", ""}};
}

TEST(RateCards, InterpolationScalingDiscountsAndStates) {
  const Json profile = {{"age", 62},
                        {"applicant", "coupleBoth"},
                        {"healthClass", "select"},
                        {"inflation", "compound3"},
                        {"monthlyBenefit", 5000}};
  // 2,000 + (3,000 − 2,000) × 2/5 = 2,400, then the 0.9 couple discount: 2,160.
  const Json q = call("rateCardQuote", Json{{"card", sampleCard("c1", {"CA"}, 2000, 3000)}, {"profile", profile}});
  EXPECT_EQ(q["annual"], 2160);
  EXPECT_EQ(q["basis"],
            "Acme Mutual CarePlan, carrier rate manual, effective 2026-01-01. Derived: age 62 interpolated "
            "between the card's 60 and 65; the card's couple discount of 10%. What the practice recorded, "
            "not a quote for this household.");
  EXPECT_EQ(q["illustrative"], true);
  Json younger = profile;
  younger["age"] = 59;
  EXPECT_TRUE(
      call("rateCardQuote", Json{{"card", sampleCard("c1", {"CA"}, 2000, 3000)}, {"profile", younger}}).is_null());
  Json doubled = profile;
  doubled["monthlyBenefit"] = 10000;  // 2,400 × 2 × 0.9
  EXPECT_EQ(call("rateCardQuote", Json{{"card", sampleCard("c1", {"CA"}, 2000, 3000)}, {"profile", doubled}})["annual"],
            4320);

  const Json cards = Json::array({sampleCard("ca", {"CA"}, 1000, 1500), sampleCard("ny-dear", {"NY", "CA"}, 3000, 4000),
                                  sampleCard("ny-cheap", {"NY"}, 2000, 3000)});
  const Json ny = call("quotesFromRateCards", Json{{"cards", cards}, {"profile", profile}, {"state", "NY"}});
  ASSERT_EQ(ny.size(), 2u);
  EXPECT_EQ(ny[0]["cardId"], "ny-cheap");
  EXPECT_EQ(ny[1]["cardId"], "ny-dear");
  EXPECT_EQ(call("quotesFromRateCards", Json{{"cards", cards}, {"profile", profile}}).size(), 3u);
}

TEST(RateCards, PastedGrid) {
  const Json ok = call("parseRateCardGrid", Json{{"text",
                                                  "Issue Age\tApplicant\tHealth Class\tInflation\tAnnual Premium\r\n"
                                                  "\n60\tmale\tselect\tnone\t\"$1,234.50\"\r\n"
                                                  "61,female,preferred,compound5,2000\n"}});
  EXPECT_EQ(ok["errors"], Json::array());
  ASSERT_EQ(ok["rows"].size(), 2u);
  EXPECT_EQ(ok["rows"][0]["annualPremium"], 1234.5);
  EXPECT_EQ(ok["rows"][1]["inflation"], "compound5");

  struct Case {
    const char* text;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"  \n \n", {"Nothing pasted."}},
      {"age,applicant\n60,male",
       {"The first line must name the columns: issueAge, applicant, healthClass, inflation, annualPremium. "
        "Found: age, applicant."}},
      {"issueAge,applicant,healthClass,inflation,annualPremium\n17.5,man,select,none,0",
       {"Line 2: the age is not a whole number between 18 and 90; the applicant must be one of male, female, "
        "coupleBoth; the premium is not a positive amount"}},
      {"issueAge,applicant,healthClass,inflation,annualPremium\n60,male,select,none,10\n60,male,select,none,12",
       {"Two rows price the same profile: age 60, male, select, none."}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(call("parseRateCardGrid", Json{{"text", c.text}})["errors"], Json(c.errors)) << c.text;
}

TEST(RateCards, StartersAndReadiness) {
  const Json starters = call("starterRateCards", Json::object());
  ASSERT_EQ(starters.size(), 2u);
  const Json& traditional = starters[0];
  EXPECT_EQ(traditional["id"], "starter-traditional");
  EXPECT_EQ(traditional["isStarter"], true);
  EXPECT_EQ(traditional["approvedStates"].size(), 51u);
  EXPECT_EQ(traditional["reference"]["benefitPool"], 165000);
  // Three ages × three applicants × three riders, all at standard health.
  ASSERT_EQ(traditional["grid"].size(), 27u);
  const auto premium = [&](int age, const char* applicant, const char* inflation) {
    for (const auto& r : traditional["grid"])
      if (r["issueAge"] == age && r["applicant"] == applicant && r["inflation"] == inflation) return r["annualPremium"];
    return Json(nullptr);
  };
  EXPECT_EQ(premium(55, "male", "none"), 950);          // the index's own age-55 figure
  EXPECT_EQ(premium(60, "female", "compound3"), 4450);  // 3,750 × 4,450 / 3,750
  // The linked-benefit example has no couple figure, so the hybrid starter has two rows.
  EXPECT_EQ(starters[1]["id"], "starter-hybrid");
  EXPECT_EQ(starters[1]["grid"].size(), 2u);
  EXPECT_NE(starters[1]["source"].get<std::string>().find("NOT a carrier's rate table"), std::string::npos);

  EXPECT_EQ(call("rateCardReadiness", Json{{"card", traditional}}),
            "The client comparison uses this card on its own — no picking. It draws a column for a client in one of "
            "the states above whose age falls within ages 55 to 65, at standard health with a compound 3% rider.");
  Json single = traditional;
  single["approvedStates"] = Json::array();
  single["grid"] = Json::array({{{"issueAge", 60},
                                 {"applicant", "male"},
                                 {"healthClass", "standard"},
                                 {"inflation", "compound3"},
                                 {"annualPremium", 1000}}});
  EXPECT_NE(call("rateCardReadiness", Json{{"card", single}})
                .get<std::string>()
                .find("any state, since none are recorded against it whose age falls within age 60,"),
            std::string::npos);
  single["grid"][0]["inflation"] = "compound5";
  EXPECT_EQ(call("rateCardReadiness", Json{{"card", single}}),
            "The client comparison prices standard health with a compound 3% rider, and this card has no rows at "
            "that profile — it will not appear as a column until it does.");
}

TEST(RateCards, NewCardForm) {
  const Json typed = {{"issueAge", 55},
                      {"applicant", "male"},
                      {"healthClass", "standard"},
                      {"inflation", "compound3"},
                      {"annualPremium", 2100}};
  const Json form = {{"carrier", " Acme Mutual "},
                     {"product", "CarePlan"},
                     {"kind", "traditional"},
                     {"monthlyBenefit", 6000},
                     {"effectiveDate", "2026-01-01"},
                     {"approvedStates", "co, tx az"},
                     {"source", "SERFF filing ACME-1234"},
                     {"rows", Json::array({typed})},
                     {"pasted",
                      "issueAge,applicant,healthClass,inflation,annualPremium\n60,male,standard,compound3,2500\n"
                      "65,male,standard,compound3,3100\n"}};
  const Json ok = call("checkNewRateCard", Json{{"form", form}, {"nowMs", 1767225600000}});
  EXPECT_EQ(ok["problems"], Json::array());
  EXPECT_EQ(ok["added"], "Acme Mutual CarePlan added — 3 rows.");
  EXPECT_EQ(ok["card"]["id"], "card-1767225600000");
  EXPECT_EQ(ok["card"]["approvedStates"], Json::array({"CO", "TX", "AZ"}));
  EXPECT_EQ(ok["card"]["reference"]["monthlyBenefit"], 6000);
  EXPECT_EQ(ok["card"]["reference"]["eliminationPeriodDays"], 90);
  EXPECT_EQ(ok["card"]["grid"][0]["issueAge"], 55);  // typed rows first, then the pasted ones
  EXPECT_EQ(ok["card"]["grid"][2]["issueAge"], 65);

  struct Case {
    const char* why;
    Json change;
    std::vector<std::string> problems;
    Json pasteNote;
  };
  const Case cases[] = {
      {"a state written out",
       {{"approvedStates", "CO, Colorado"}},
       {"Not state codes: COLORADO."},
       "Nothing was saved. 2 of 2 pasted lines were readable — fix the rest and save again, so the grid goes in "
       "whole."},
      {"one unreadable pasted line saves nothing",
       {{"pasted",
         "issueAge,applicant,healthClass,inflation,annualPremium\n60,male,standard,compound3,2500\n"
         "61,man,standard,compound3,2600\n"}},
       {"Line 3: the applicant must be one of male, female, coupleBoth"},
       "Nothing was saved. 1 of 2 pasted lines were readable — fix the rest and save again, so the grid goes in "
       "whole."},
      {"no rows at all",
       {{"rows", Json::array()}, {"pasted", "  "}},
       {"Add at least one rate row — type one below, or paste a grid."},
       nullptr},
      {"an empty form",
       {{"carrier", ""}, {"product", " "}, {"source", "ab"}, {"effectiveDate", ""}, {"monthlyBenefit", nullptr}},
       {"Name the carrier.", "Name the product.",
        "Say where the grid came from — a filing id, an illustration date, a rate sheet.",
        "Give the date the rates take effect.", "Give the monthly benefit every premium in the grid is priced at."},
       "Nothing was saved. 2 of 2 pasted lines were readable — fix the rest and save again, so the grid goes in "
       "whole."},
  };
  for (const auto& c : cases) {
    Json changed = form;
    changed.update(c.change);
    const Json r = call("checkNewRateCard", Json{{"form", changed}, {"nowMs", 1}});
    EXPECT_EQ(r["problems"], Json(c.problems)) << c.why;
    EXPECT_EQ(r["pasteNote"], c.pasteNote) << c.why;
    EXPECT_TRUE(r["card"].is_null()) << c.why;
  }
  EXPECT_THROW(call("checkNewRateCard", Json{{"form", form}, {"nowMs", 1.5}}), Error);
}

TEST(CareCosts, MostSpecificFigureWins) {
  const Json household = Json::array({Json{{"setting", "assistedLiving"},
                                           {"annual", 90000},
                                           {"vintage", "2025"},
                                           {"retrievedDate", "2026-03-01"},
                                           {"location", "Portland"}}});
  const Json firm = Json::array({Json{{"state", "OR"},
                                      {"setting", "assistedLiving"},
                                      {"annual", 85000},
                                      {"vintage", "2024"},
                                      {"retrievedDate", "2026-02-01"}}});
  const Json r = call("resolveCareCost",
                      Json{{"setting", "assistedLiving"}, {"household", household}, {"firm", firm}, {"state", "OR"}});
  EXPECT_EQ(r["tier"], "household");
  EXPECT_EQ(r["annual"], 90000);
  EXPECT_EQ(r["badge"],
            "Entered for this household from CareScout Cost of Care Survey, Portland (2025), read 2026-03-01.");
  const Json practice = call("resolveCareCost", Json{{"setting", "assistedLiving"}, {"firm", firm}, {"state", "OR"}});
  EXPECT_EQ(practice["badge"],
            "Entered by this practice from CareScout Cost of Care Survey for OR (2024), read 2026-02-01.");
  // A practice figure is for its own state: a Washington household is not priced at Oregon's.
  const Json elsewhere = call("resolveCareCost", Json{{"setting", "assistedLiving"}, {"firm", firm}, {"state", "WA"}});
  EXPECT_EQ(elsewhere["tier"], "national");
  EXPECT_EQ(elsewhere["annual"], 74400);

  // In-home care derived from wages: 21.35 × (35 / 17.21) × 44 × 52 for Oregon.
  const Json oregon = call("resolveCareCost", Json{{"setting", "inHome"}, {"state", "OR"}});
  EXPECT_EQ(oregon["tier"], "derived");
  EXPECT_NEAR(oregon["annual"].get<double>(), 21.35 * (35 / 17.21) * 44 * 52, 1e-6);
  EXPECT_EQ(oregon["badge"].get<std::string>().rfind(
                "Derived for OR from the BLS May 2025 median wage for home-care aides ($21.35/hour)", 0),
            0u);
  // Washington ≈ 106,789 a year; Wyoming has no published wage: the national 80,080.
  EXPECT_NEAR(call("resolveCareCost", Json{{"setting", "inHome"}, {"state", "WA"}})["annual"].get<double>(), 106789, 1);
  const Json wyoming = call("resolveCareCost", Json{{"setting", "inHome"}, {"state", "WY"}});
  EXPECT_EQ(wyoming["tier"], "national");
  EXPECT_EQ(wyoming["annual"], 80080);

  const Json all = call("resolveAllCareCosts", Json{{"state", "WY"}});
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[1]["setting"], "adultDay");
  EXPECT_TRUE(all[1]["annual"].is_null());  // no annual figure for adult day care
  EXPECT_EQ(all[4]["annual"], 129575);

  const Json scenarios = call("careScenarios", Json{{"state", "WY"}});
  ASSERT_EQ(scenarios.size(), 3u);
  EXPECT_EQ(scenarios[0]["annualCostTodayDollars"], 74400);
  EXPECT_EQ(scenarios[0]["costBasis"], "assisted living, national median");
  EXPECT_EQ(scenarios[2]["durationYears"], 8);
  const Json withHousehold = call("careScenarios", Json{{"state", "OR"}, {"household", household}});
  EXPECT_EQ(withHousehold[0]["annualCostTodayDollars"], 90000);
}

}  // namespace
}  // namespace vel::refdata

namespace vel::refdata {
namespace {

TEST(FirmSettings, UnreadableEntriesAreDroppedAndCounted) {
  const Json good = sampleCard("ok", {"CA"}, 1000, 1500);
  Json bad = good;
  bad["grid"] = Json::array();  // a card needs at least one row
  const Json cards = bindings::callValue("firmRateCards", Json{{"stored", Json::array({good, bad, 7})}});
  EXPECT_EQ(cards["value"].size(), 1u);
  EXPECT_EQ(cards["recovered"], "2 rate card(s) in firm.json could not be read and were ignored");
  EXPECT_TRUE(bindings::callValue("firmRateCards", Json{{"stored", nullptr}})["recovered"].is_null());
  const Json rows =
      bindings::callValue("firmCareCosts", Json{{"stored", Json::array({Json{{"state", "OREGON"},
                                                                             {"setting", "inHome"},
                                                                             {"annual", 1},
                                                                             {"vintage", "2025"},
                                                                             {"retrievedDate", "2026"}}})}});
  EXPECT_EQ(rows["value"], Json::array());
  EXPECT_EQ(rows["recovered"], "1 cost row(s) in firm.json could not be read and were ignored");
}

}  // namespace
}  // namespace vel::refdata
