// The plan document as the generated plan record, for the compile step that still
// receives JSON.
#include "projection/compile_household.hpp"

namespace vel::engine {

plan::Plan planRecordOf(const Json& document) {
  schema::Context ctx;
  plan::Plan record;
  plan::parsePlan(document, record, ctx);  // filled as far as it could be; the issues are not this step's
  return record;
}

}  // namespace vel::engine
