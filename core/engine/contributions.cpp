#include "engine/contributions.hpp"

#include <algorithm>
#include <cmath>

namespace vel::engine {

double employerMatchPercent(std::vector<EmployerMatchTier> tiers, double percentOfPay) {
  std::stable_sort(tiers.begin(), tiers.end(), [](const EmployerMatchTier& a, const EmployerMatchTier& b) {
    return a.uptoPercentOfPay < b.uptoPercentOfPay;
  });
  double match = 0;
  double floor = 0;
  for (const auto& tier : tiers) {
    match += tier.matchPercent * std::max(0.0, std::min(percentOfPay, tier.uptoPercentOfPay) - floor);
    floor = tier.uptoPercentOfPay;
  }
  return match;
}

namespace {

enum class CatchUpFamily { None, Deferral, Ira, Hsa, Simple };

CatchUpFamily catchUpFamilyOf(std::string_view bucket) {
  // Roth 403(b) and Roth 457(b) share the elective-deferral catch-up of their
  // pre-tax twins (IRC 414(v) counts designated Roth deferrals alike).
  if (bucket == "401k" || bucket == "roth-401k" || bucket == "tsp" || bucket == "roth-tsp" || bucket == "403b" ||
      bucket == "roth-403b" || bucket == "457b" || bucket == "roth-457b")
    return CatchUpFamily::Deferral;
  if (bucket == "traditional-ira" || bucket == "roth-ira") return CatchUpFamily::Ira;
  if (bucket == "hsa") return CatchUpFamily::Hsa;
  if (bucket == "simple-ira") return CatchUpFamily::Simple;
  return CatchUpFamily::None;
}

bool inSixtyToSixtyThree(std::optional<int64_t> age) { return age && *age >= 60 && *age <= 63; }

}  // namespace

std::optional<CatchUpRule> catchUpRuleFor(std::string_view bucket, const CatchUpAmounts& amounts,
                                          std::optional<int64_t> ownerAge) {
  // Built-in amounts stand in only when the reference data lacks the tax year's.
  switch (catchUpFamilyOf(bucket)) {
    case CatchUpFamily::Deferral:
      if (inSixtyToSixtyThree(ownerAge) && amounts.deferral60to63) return CatchUpRule{*amounts.deferral60to63, 50};
      return CatchUpRule{amounts.deferral50.value_or(7500), 50};
    case CatchUpFamily::Ira:
      return CatchUpRule{amounts.ira50.value_or(1000), 50};
    case CatchUpFamily::Hsa:
      return CatchUpRule{amounts.hsa55.value_or(1000), 55};
    case CatchUpFamily::Simple:
      if (inSixtyToSixtyThree(ownerAge) && amounts.simple60to63) return CatchUpRule{*amounts.simple60to63, 50};
      return CatchUpRule{amounts.simple50.value_or(3500), 50};
    case CatchUpFamily::None:
      break;
  }
  return std::nullopt;
}

double ageCatchUpAmountFor(std::string_view bucket, bool applyAgeBasedCatchUp, std::optional<int64_t> ownerAge,
                           const CatchUpAmounts& amounts) {
  if (!applyAgeBasedCatchUp || !ownerAge) return 0;
  const auto rule = catchUpRuleFor(bucket, amounts, ownerAge);
  if (!rule || *ownerAge < rule->fromAge) return 0;
  return rule->amount;
}

double contributionLimitForValues(std::string_view bucket, const std::optional<ElectiveDeferralLimits>& deferral,
                                  const std::optional<HsaContributionLimits>& hsa, int64_t peopleCount,
                                  std::optional<int64_t> ownerAge) {
  if (bucket == "hsa") {
    if (!hsa) return kUnlimited;
    // The family limit applies to a couple whoever owns the account.
    double limit = peopleCount >= 2 ? hsa->family : hsa->selfOnly;
    if (ownerAge && *ownerAge >= 55) limit += hsa->catchUp55;
    return limit;
  }
  if (!deferral) return kUnlimited;
  double limit = deferral->base;
  if (inSixtyToSixtyThree(ownerAge))
    limit += deferral->catchUp60to63;
  else if (ownerAge && *ownerAge >= 50)
    limit += deferral->catchUp50;
  return limit;
}

double annualAdditionsRoom(const std::optional<ElectiveDeferralLimits>& deferral, double employeeAmount,
                           double match) {
  if (!deferral || !deferral->annualAdditionsLimit || *deferral->annualAdditionsLimit == 0) return kUnlimited;
  return std::max(0.0, *deferral->annualAdditionsLimit - employeeAmount - match);
}

int64_t contributionStopYearFor(bool joint, std::optional<int64_t> ownerRetirementYear,
                                const std::vector<int64_t>& peopleRetirementYears, JointStopRule rule,
                                int64_t planStartYear) {
  if (!joint) return ownerRetirementYear.value_or(planStartYear);
  if (peopleRetirementYears.empty()) return planStartYear;
  if (peopleRetirementYears.size() == 1) return peopleRetirementYears.front();
  const auto [lo, hi] = std::minmax_element(peopleRetirementYears.begin(), peopleRetirementYears.end());
  return rule == JointStopRule::Both ? *hi : *lo;
}

IncomeLinkedAmounts incomeLinkedContribution(const IncomeLinkedInput& in) {
  IncomeLinkedAmounts out;
  const double wanted = in.percentOfPay * in.pay;
  out.employeeAmount = std::min(wanted, in.limit);
  if (!in.matchTiers.empty())
    out.match = employerMatchPercent(in.matchTiers, in.percentOfPay) * in.pay;
  else if (in.matchFixedNominal > 0)
    out.match = in.matchFixedNominal;
  out.excess = std::max(0.0, wanted - out.employeeAmount);
  if (out.excess > 0 && in.hasOverflowAccount) {
    double room = kUnlimited;
    if (in.annualAdditionsLimit && *in.annualAdditionsLimit != 0)
      room = std::max(0.0, *in.annualAdditionsLimit - out.employeeAmount - out.match);
    out.overflow = std::max(0.0, std::min(out.excess, room));
  }
  return out;
}

Json contributionRowJson(const ContributionRow& row) {
  Json j = Json::object();
  j["accountId"] = row.accountId;
  j["bucket"] = row.bucket;
  j["isIncomeLinked"] = row.isIncomeLinked;
  j["employeeAmount"] = row.employeeAmount;
  j["employerMatchAmount"] = row.employerMatchAmount;
  j["isPreTaxEmployee"] = row.isPreTaxEmployee;
  j["overflowBucket"] = row.overflowBucket ? Json(*row.overflowBucket) : Json(nullptr);
  j["overflowAccountId"] = row.overflowAccountId ? Json(*row.overflowAccountId) : Json(nullptr);
  j["overflowAmount"] = row.overflowAmount;
  return j;
}

std::vector<double> scaleToTotal(const std::vector<double>& collected, double total) {
  std::vector<double> out(collected.size(), 0.0);
  if (out.empty()) return out;
  double sum = 0;
  for (double v : collected) sum += v;
  if (sum == 0) {
    out[0] = total;
    return out;
  }
  for (size_t i = 0; i < collected.size(); ++i) out[i] = collected[i] / sum * total;
  return out;
}

}  // namespace vel::engine
