#pragma once
// Plan records for tests that need only a part of a plan.
#include <gtest/gtest.h>

#include "lib/json.hpp"
#include "plan/plan.gen.hpp"

namespace vel::support {

// A plan record holding only the given investments, each parsed through the schema.
inline plan::Plan planWithInvestments(const Json& investments) {
  plan::Plan p;
  schema::Context ctx;
  for (const Json& inv : investments) {
    plan::Investment x;
    EXPECT_TRUE(plan::parseInvestment(inv, x, ctx)) << inv.dump();
    p.investments.push_back(std::move(x));
  }
  return p;
}

}  // namespace vel::support
