#pragma once
// Keep a pension (any recurring income that is not Social Security) or take a lump sum
// rolled directly into a pre-tax account. Only the direct rollover is modelled: cashing
// out or converting to Roth would owe a one-time tax the comparison does not charge.
#include <optional>
#include <string>
#include <vector>

#include "decisions/frame.hpp"

namespace vel::decisions {

// The ids of the recurring income streams that are not Social Security, in plan order.
std::vector<std::string> pensionStreamIds(const plan::Plan& plan);
// The ids of the investment accounts a rollover can go into: pre-tax tax-deferred ones.
std::vector<std::string> rolloverDestinationIds(const plan::Plan& plan);

struct LumpSumComparison {
  RunSummary keep, take;
  plan::Plan keepPlan, takePlan;
};

// The plan unchanged against its copy without the stream and with the lump sum added to
// the destination's balance. None when the stream is not such a pension or the account
// is not pre-tax deferred.
std::optional<LumpSumComparison> compareLumpSumToPension(const plan::Plan& plan, const SearchContext& ctx,
                                                         const std::string& streamId, double lumpSum,
                                                         const std::string& destinationId);

}  // namespace vel::decisions
