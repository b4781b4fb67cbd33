#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "refdata/fingerprint.hpp"
#include "refdata/store.hpp"

namespace vel::refdata {
namespace {

const Json& builtIn() { return bundledRefData()->value(); }

std::vector<std::string> messagesAt(const schema::Issues& issues, const std::string& path) {
  std::vector<std::string> out;
  for (const auto& issue : issues)
    if (schema::pathText(issue.path) == path) out.push_back(issue.message);
  return out;
}

TEST(BundledRefData, PassesItsOwnSchemaWithNoIssue) {
  const Json raw = buildBundledRefData();
  const RefDataParse again = parseRefDataBundle(raw);
  EXPECT_TRUE(again.issues.empty()) << describeIssues(again.issues);
  // The thirteen domains, in their fixed order, after the manifest and tax year.
  std::vector<std::string> keys;
  for (auto it = raw.begin(); it != raw.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> expected = {
      "taxYear",    "manifest",  "federal",           "states",       "irmaa",
      "rmd",        "colaCpi",   "lifeExpectancy",    "costOfLiving", "modestBudget",
      "parameters", "awiSeries", "medicaidStandards", "ltcByState",   "homeCareWageByState"};
  EXPECT_EQ(keys, expected);
}

// The built-in bundle is read at start from the record the build encoded; it must be
// the record the schema reads from the bundle's text, figure for figure.
TEST(BundledRefData, EncodedRecordIsTheOneTheSchemaReads) {
  const RefData parsed = bundledRefDataParsed();
  const RefData encoded = bundledRefDataRecord();
  EXPECT_TRUE(encoded == parsed);
  // Domain by domain as written-back text (which also tells -0 from 0), so that a
  // failure names the table that differs.
  const Json parsedJson = toJson(parsed);
  const Json encodedJson = toJson(encoded);
  ASSERT_EQ(encodedJson.size(), parsedJson.size());
  for (auto it = parsedJson.begin(); it != parsedJson.end(); ++it) {
    ASSERT_TRUE(encodedJson.contains(it.key())) << it.key();
    EXPECT_EQ(toJsonText(encodedJson.at(it.key())), toJsonText(it.value())) << it.key();
  }
  EXPECT_EQ(bundledRefData()->fingerprint(), refDataFingerprint(parsedJson));
  // The text handed to the page is the one the core would write for that record.
  std::string written;
  appendJsonText(written, parsedJson);
  const std::string_view built = bundledRefData()->builtText;
  const auto differ = std::mismatch(written.begin(), written.end(), built.begin(), built.end());
  EXPECT_TRUE(written == built) << "the texts part at byte " << (differ.first - written.begin()) << ": "
                                << written.substr(differ.first - written.begin(), 80);
  std::string handed;
  bundledRefData()->appendText(handed);
  EXPECT_EQ(handed.size(), written.size());
}

TEST(BundledRefData, HoldsEveryJurisdiction) {
  // A plan in any state must find its tax rules in the built-in data.
  const Json& states = builtIn()["states"]["states"];
  for (const char* code :
       {"AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI", "IA", "ID", "IL", "IN", "KS",
        "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NC", "ND", "NE", "NH", "NJ", "NM", "NV",
        "NY", "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VA", "VT", "WA", "WI", "WV", "WY"})
    EXPECT_TRUE(states.contains(code)) << code;
  EXPECT_EQ(states.size(), 51u);
}

// Each broken rule gives its own sentence at its own path; the built-in bundle with
// one change applied is the fixture.
TEST(RefDataSchema, EachCrossFieldRuleBrokenGivesItsMessage) {
  struct Case {
    const char* name;
    std::function<void(Json&)> breakIt;
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"awi years reversed", [](Json& b) { b["awiSeries"]["earliestYear"] = 2030; }, "awiSeries.earliestYear",
       "awiSeries.earliestYear must not be after latestYear"},
      {"awi gap in 1990", [](Json& b) { b["awiSeries"]["seriesByYear"].erase("1990"); }, "awiSeries.seriesByYear",
       "awiSeries.seriesByYear must contain every year from earliestYear to latestYear with no gaps"},
      {"two wage bases", [](Json& b) { b["parameters"]["payroll"]["ficaWageBase"] = 176100; },
       "parameters.payroll.ficaWageBase",
       "parameters.payroll.ficaWageBase must equal parameters.socialSecurity.wageBase — they are the same Social "
       "Security taxable maximum (see D1, 2026-08-06). A bundle with two different values is invalid, not merely "
       "inconsistent."},
      {"income cap not 300%", [](Json& b) { b["medicaidStandards"]["incomeCap"] = 2982.01; },
       "medicaidStandards.incomeCap",
       "incomeCap must be exactly 300% of the individual SSI federal benefit rate — the bulletin defines it that way"},
      // 30% of 3,381.25 is 1,014.375, published as 1,014.38; one cent less fails.
      {"alaska allowance a cent short", [](Json& b) { b["medicaidStandards"]["housingAllowance"]["alaska"] = 1014.37; },
       "medicaidStandards.housingAllowance",
       "housingAllowance must be 30% of the MMMNA in every region — the statute defines it as that share"},
      {"csra reversed", [](Json& b) { b["medicaidStandards"]["csra"]["minimum"] = 162660; }, "medicaidStandards.csra",
       "csra.minimum must be below csra.maximum"},
      {"home equity reversed", [](Json& b) { b["medicaidStandards"]["homeEquity"]["maximum"] = 752000; },
       "medicaidStandards.homeEquity", "homeEquity.minimum must be below homeEquity.maximum"},
      {"mmmna above maximum", [](Json& b) { b["medicaidStandards"]["mmmnaMaximum"] = 2705; }, "medicaidStandards.mmmna",
       "mmmna.standard must be below mmmnaMaximum"},
      {"partnership bands reversed",
       [](Json& b) { b["medicaidStandards"]["partnershipInflation"]["compoundRequiredBelowAge"] = 76; },
       "medicaidStandards.partnershipInflation",
       "the compound-required age band must end before the some-inflation band does"},
      {"flat csra without figure",
       [](Json& b) {
         b["ltcByState"]["states"]["OH"] = parseJsonText(R"({"medicaid":{"reviewedOn":"2026-09-11",
           "citations":[{"url":"https://example.gov/rule","what":"state Medicaid manual"}],
           "assetLimitSingle":2000,"csraMethod":"flatStandard","csraFlat":null,"homeEquityChoice":"federalMinimum",
           "incomeCapState":true,"applicantRetirementInPayoutExempt":false,"spouseRetirementExempt":true,
           "nursingFacilityPrivatePayMonthly":null,"personalNeedsAllowanceMonthly":50}})");
       },
       "ltcByState.states",
       "a state whose csraMethod is flatStandard must give the figure — the method alone cannot be applied"},
      {"billing rate below wage", [](Json& b) { b["homeCareWageByState"]["nationalSurveyHourlyRate"] = 17.21; },
       "homeCareWageByState.nationalSurveyHourlyRate",
       "the survey's billing rate must exceed the wage it pays — a ratio at or below 1 would mean an agency charging "
       "less than its own payroll, which is a misread column rather than a market"},
      {"awi latest year differs", [](Json& b) { b["parameters"]["socialSecurity"]["awiLatestYear"] = 2023; },
       "parameters.socialSecurity.awiLatestYear",
       "parameters.socialSecurity.awiLatestYear must equal awiSeries.latestYear when both are present — the scalar is "
       "a cross-checked convenience copy of the series' own boundary, not an independent figure."},
      {"unlimited tier with phase-out",
       [](Json& b) {
         b["states"]["states"]["IA"]["retirementExclusion"]["phaseOut"] =
             Json{{"startSingle", 50000}, {"startMarried", 75000}, {"ratePerDollar", 1}};
       },
       "states.states.IA.retirementExclusion",
       "an unlimited tier cannot be combined with phaseOut or reducedBySocialSecurity — the engine skips the reduction "
       "for unlimited tiers, so the state would silently get more relief than its statute allows"},
  };
  for (const auto& c : cases) {
    Json bundle = builtIn();
    c.breakIt(bundle);
    const auto parsed = parseRefDataBundle(bundle);
    EXPECT_FALSE(parsed.typed.has_value()) << c.name;
    EXPECT_EQ(messagesAt(parsed.issues, c.path), std::vector<std::string>{c.message})
        << c.name << ": " << describeIssues(parsed.issues);
  }
}

// Shape and bound failures a downloaded bundle may carry, including the zero widths
// and steps that would make the state rules divide by zero.
TEST(RefDataSchema, RefusesBadShapesAndBounds) {
  struct Case {
    const char* name;
    std::function<void(Json&)> breakIt;
    const char* path;
  };
  const Case cases[] = {
      {"five IRMAA tiers", [](Json& b) { b["irmaa"]["tiers"].erase(5); }, "irmaa.tiers"},
      {"tier numbered 7", [](Json& b) { b["irmaa"]["tiers"][5]["tier"] = 7; }, "irmaa.tiers.5.tier"},
      {"RMD row for 59", [](Json& b) { b["rmd"]["rows"][0]["age"] = 59; }, "rmd.rows.0.age"},
      {"two-digit COLA year", [](Json& b) { b["colaCpi"]["colaPercentByYear"]["99"] = 1.0; },
       "colaCpi.colaPercentByYear.99"},
      {"missing domain", [](Json& b) { b.erase("rmd"); }, "rmd"},
      {"text for a number", [](Json& b) { b["federal"]["single"]["standardDeduction"] = "16100"; },
       "federal.single.standardDeduction"},
      {"negative deduction", [](Json& b) { b["federal"]["single"]["standardDeduction"] = -1; },
       "federal.single.standardDeduction"},
      {"rate above 1", [](Json& b) { b["federal"]["single"]["brackets"][0]["rate"] = 10; },
       "federal.single.brackets.0.rate"},
      {"zero step-down step",
       [](Json& b) { b["states"]["states"]["AL"]["single"]["standardDeductionStepDown"]["step"] = 0; },
       "states.states.AL.single.standardDeductionStepDown.step"},
      {"zero low-income step", [](Json& b) { b["states"]["states"]["AR"]["single"]["lowIncomeSchedule"]["step"] = 0; },
       "states.states.AR.single.lowIncomeSchedule.step"},
      {"zero exemption phase-out step",
       [](Json& b) { b["states"]["states"]["CT"]["single"]["personalExemptionStepPhaseOut"]["step"] = 0; },
       "states.states.CT.single.personalExemptionStepPhaseOut.step"},
      {"zero recapture width", [](Json& b) { b["states"]["states"]["NY"]["taxBenefitRecapture"]["phaseWidth"] = 0; },
       "states.states.NY.taxBenefitRecapture.phaseWidth"},
      {"zero add-on step", [](Json& b) { b["states"]["states"]["CT"]["single"]["taxAddOnByAgi"][0]["step"] = 0; },
       "states.states.CT.single.taxAddOnByAgi.0.step"},
      {"unknown state code", [](Json& b) { b["states"]["states"]["ZZ"] = b["states"]["states"]["TX"]; },
       "states.states.ZZ"},
      {"bad date", [](Json& b) { b["federal"]["retrievedDate"] = "2026-02-30"; }, "federal.retrievedDate"},
      {"manifest without domains", [](Json& b) { b["manifest"]["domains"] = Json::array(); }, "manifest.domains"},
  };
  for (const auto& c : cases) {
    Json bundle = builtIn();
    c.breakIt(bundle);
    const auto parsed = parseRefDataBundle(bundle);
    EXPECT_FALSE(parsed.typed.has_value()) << c.name;
    EXPECT_EQ(messagesAt(parsed.issues, c.path).size(), 1u) << c.name << ": " << describeIssues(parsed.issues);
  }
}

TEST(RefDataSchema, OptionalDomainsAndDefaults) {
  // Either of parameters and awiSeries may stand alone.
  for (const char* drop : {"parameters", "awiSeries", "medicaidStandards", "ltcByState", "homeCareWageByState"}) {
    Json bundle = builtIn();
    bundle.erase(drop);
    EXPECT_TRUE(parseRefDataBundle(bundle).issues.empty()) << drop;
  }
  // An unnamed field is dropped, and a missing estate top rate is 0.4.
  Json bundle = builtIn();
  bundle["federal"]["notes"] = "not a field of the record";
  bundle["federal"]["estateExemption"].erase("topRate");
  const auto parsed = parseRefDataBundle(bundle);
  ASSERT_TRUE(parsed.typed) << describeIssues(parsed.issues);
  const Json out = toJson(*parsed.typed);
  EXPECT_FALSE(out["federal"].contains("notes"));
  EXPECT_EQ(out["federal"]["estateExemption"]["topRate"], 0.4);
  // Hence the same tables print the same whatever the extra fields or key order.
  EXPECT_EQ(refDataFingerprint(out), bundledRefData()->fingerprint());
}

TEST(RefDataSchema, SeparateFilerTiersOfZeroWidthAreValid) {
  // The published separate-filer columns of tiers 2-4 run from 109,000 to 109,000.
  const Json& tiers = builtIn()["irmaa"]["tiers"];
  EXPECT_EQ(tiers[1]["mfsMagiMin"], tiers[1]["mfsMagiMax"]);
}

TEST(LoadRefData, RefusesBadBundlesAndKeepsTheDataInForce) {
  const auto before = bundledRefData();
  struct Case {
    const char* name;
    std::string text;
    const char* startsWith;
  };
  Json tooNew = builtIn();
  tooNew["manifest"]["minAppVersion"] = "2.0.0";
  Json badType = builtIn();
  badType["irmaa"]["basePartBPremiumMonthly"] = "lots";
  const Case cases[] = {
      {"not JSON", "{\"taxYear\": 2026,", ""},
      {"not an object", "[1,2,3]", "Schema validation failed — (root): Expected object, received array"},
      {"wrong type", toJsonText(badType), "Schema validation failed — irmaa.basePartBPremiumMonthly: Expected number"},
      {"newer app", toJsonText(tooNew), "This data was published for version 2.0.0 or later"},
      {"50 MB", std::string(50u << 20, ' '), "This reference data is larger than 8 MB"},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), ""},
  };
  for (const auto& c : cases) {
    try {
      loadRefDataText(c.text);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.startsWith, 0), 0u) << c.name << ": " << e.what();
    }
  }
  EXPECT_EQ(bundledRefData(), before);
  EXPECT_EQ(bundledRefData()->value(), before->value());
}

TEST(LoadRefData, AddsAValidBundleUnderItsFingerprint) {
  Json other = builtIn();
  other["irmaa"]["basePartBPremiumMonthly"] = 210.0;
  const Json summary = bindings::callValue("loadRefData", Json{{"text", toJsonText(other)}});
  const std::string fp = summary["fingerprint"];
  EXPECT_NE(fp, bundledRefData()->fingerprint());
  EXPECT_EQ(summary["taxYear"], 2026);
  EXPECT_EQ(bindings::callValue("standardPartBMonthly", Json{{"refData", fp}}), 210.0);
  EXPECT_EQ(bindings::callValue("standardPartBMonthly", Json::object()), 202.9);
  EXPECT_THROW(bindings::callValue("standardPartBMonthly", Json{{"refData", "v1:00000000"}}), Error);
  // Loading the same tables again finds the entry already held.
  EXPECT_EQ(loadRefDataValue(other), findRefData(fp));
}

}  // namespace
}  // namespace vel::refdata
