// Hand-written rules of the generator's test schema.
#include "fixture/fixture.gen.hpp"

namespace vel::fixture {

void refineSample(const Sample& value, schema::Context& ctx) {
  if (value.count > 5 && value.ratio > 0.9) ctx.issueAt({"ratio"}, "Ratio must be at most 0.9 when count exceeds 5");
}

}  // namespace vel::fixture
