#include <gtest/gtest.h>

#include "engine_fixtures.hpp"
#include "lib/error.hpp"
#include "projection/compile.hpp"

namespace vel::engine {
namespace {

std::string compileError(const Json& plan) {
  try {
    compilePlan(plan);
  } catch (const Error& e) { return e.what(); }
  return "";
}

// A document the plan schema rejects never reaches the projection: the caller gets
// the schema's report, naming each faulty field.
TEST(CompilePlan, ARejectedDocumentGivesTheSchemaReport) {
  Json plan = fixturePlan("two_homes");
  plan["individuals"][0]["id"] = "p1";
  plan["retirement"].erase("startYear");
  const std::string error = compileError(plan);
  EXPECT_EQ(error.rfind("Plan failed schema validation:", 0), 0u) << error;
  EXPECT_NE(error.find("individuals.0.id"), std::string::npos) << error;
  EXPECT_NE(error.find("retirement.startYear"), std::string::npos) << error;
  EXPECT_EQ(compileError(Json::array()), "simulate: the plan is not a record.");
}

// The schema's defaults are the figures the projection reads for what the document
// leaves out, so the document and the record it parses to compile alike.
TEST(CompilePlan, LeftOutFiguresTakeTheSchemaDefaults) {
  Json plan = fixturePlan("two_homes");
  plan["vehicles"] = Json::parse(R"([{"id": "v1", "description": "Car", "currentValue": 20000}])");
  plan["rentedHome"] = Json::parse(R"({"id": "r1", "monthlyRent": 1500})");
  const EnginePlan fromDocument = compilePlan(plan);
  ASSERT_EQ(fromDocument.vehicles.size(), 1u);
  EXPECT_EQ(fromDocument.vehicles[0].annualDepreciationRate, 0.15);
  ASSERT_TRUE(fromDocument.rentedHome);
  EXPECT_EQ(fromDocument.rentedHome->rentInflationRate, 0.03);
  EXPECT_EQ(fromDocument.rentedHome->description, "Rented Home");
  EXPECT_EQ(fromDocument.earningsTestAnnualLimit, 24480);
  EXPECT_EQ(fromDocument.horizonYears, plan["retirement"]["horizonYears"].get<int64_t>());
}

}  // namespace
}  // namespace vel::engine
