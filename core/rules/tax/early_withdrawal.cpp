#include "rules/tax/early_withdrawal.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "rules/tax/brackets.hpp"
#include "rules/tax/payroll.hpp"

namespace vel::tax {

using engine::Bucket;

namespace {

constexpr double kPenaltyRate = 0.1;
constexpr double kRuleOf55Age = 55;
constexpr double kPublicSafetyAge = 50;
constexpr double kPublicSafetyServiceYears = 25;

std::optional<double> birthYear(const std::string& dob) {
  if (dob.size() < 4) return std::nullopt;
  double y = 0;
  for (int i = 0; i < 4; ++i) {
    if (dob[i] < '0' || dob[i] > '9') return std::nullopt;
    y = y * 10 + (dob[i] - '0');
  }
  return y;
}

std::string joinWith(const std::vector<std::string>& parts, const char* sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
  return out;
}

// One text from its parts, sized once rather than grown piece by piece.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string out;
  out.reserve(size);
  for (std::string_view part : parts) out += part;
  return out;
}

}  // namespace

std::string formatWholeDollars(double amount) {
  return std::isfinite(amount) ? groupedFixed(roundHalfUp(amount), 0) : "0";
}

EarlyWithdrawalPenaltyResult computeEarlyWithdrawalPenalty(const EarlyWithdrawalPenaltyInput& in) {
  const engine::AccountBook& book = *in.book;
  const double year = static_cast<double>(in.year);
  const auto& people = in.dateOfBirthByPerson;
  // The share of the year's draws made before the owner reached 59½; a joint
  // account takes the youngest owner's.
  auto shareBefore = [&](int person) { return shareOfYearBefore59Half(people[static_cast<size_t>(person)], year); };
  double anyoneShare = 0;
  for (const std::string& d : people) anyoneShare = std::max(anyoneShare, shareOfYearBefore59Half(d, year));

  double penalized = 0;
  double noBasisTotal = 0;
  std::vector<std::string> noBasis;
  std::vector<std::string> notes;

  for (Bucket bucket : engine::kCanonicalBucketOrder) {
    if (!engine::hasEarlyWithdrawalPenalty(bucket)) continue;
    for (int i : book.byBucket[engine::index(bucket)]) {
      const auto& info = book.accounts[static_cast<size_t>(i)];
      if (info.inherited) continue;
      double amount = 0;
      if (bucket == Bucket::annuityCashValue) {
        amount = in.annuityOrdinaryByAccount ? (*in.annuityOrdinaryByAccount)[static_cast<size_t>(i)] : 0;
      } else {
        double change =
            (*in.accountBalances)[static_cast<size_t>(i)] - (*in.tdBalancesYearStart)[static_cast<size_t>(i)];
        if (static_cast<size_t>(i) < in.nuaOrdinaryByAccount.size() && in.nuaOrdinaryByAccount[static_cast<size_t>(i)])
          change = -*in.nuaOrdinaryByAccount[static_cast<size_t>(i)];
        // A conversion to Roth is not a distribution for the penalty.
        if (in.rothConversionByAccount) change += (*in.rothConversionByAccount)[static_cast<size_t>(i)];
        amount = -change;
      }
      if (!(amount > 0)) continue;

      double ownerShare = 0;
      if (info.owner == -1) ownerShare = anyoneShare;
      else if (info.owner >= 0 && static_cast<size_t>(info.owner) < people.size()) ownerShare = shareBefore(info.owner);
      if (!(ownerShare > 0)) continue;
      amount *= ownerShare;

      const PenaltyAccountInput& acc = in.accounts[static_cast<size_t>(i)];
      const std::string name = info.description.empty() ? info.id : info.description;

      if (engine::taxClassOf(bucket) == engine::TaxClass::roth) {
        if (!acc.rothContributionBasis) {
          // Without the contribution basis the whole draw is treated as earnings.
          noBasis.push_back(name);
          noBasisTotal += amount;
        } else {
          double& consumed = (*in.rothBasisConsumed)[static_cast<size_t>(i)];
          const double available = std::max(0.0, *acc.rothContributionBasis - consumed);
          const double fromContributions = std::min(amount, available);
          consumed += fromContributions;
          amount -= fromContributions;
          if (fromContributions > 0)
            notes.push_back(name + ": $" + formatWholeDollars(fromContributions) +
                            " came out of Roth contributions (never penalized)");
          if (!(amount > 0)) continue;
        }
      }

      if (acc.ruleOf55 && year >= acc.ruleOf55->separationYear &&
          engine::accountProfile(bucket).contributionLimitGroup == engine::LimitGroup::k401Group) {
        const auto& r = *acc.ruleOf55;
        const double qualifyingAge = r.publicSafety ? kPublicSafetyAge : kRuleOf55Age;
        auto oldEnough = [&](const std::string& dob) {
          const auto by = birthYear(dob);
          return by && r.separationYear - *by >= qualifyingAge;
        };
        bool ageTest = false;
        if (info.owner == -1) ageTest = std::any_of(people.begin(), people.end(), oldEnough);
        else if (info.owner >= 0 && static_cast<size_t>(info.owner) < people.size())
          ageTest = oldEnough(people[static_cast<size_t>(info.owner)]);
        const bool serviceTest =
            r.publicSafety && r.yearsOfServiceAtSeparation.value_or(0) >= kPublicSafetyServiceYears;
        if (ageTest || serviceTest) {
          const char* label = !r.publicSafety ? "Rule of 55"
                              : ageTest       ? "public safety separation at 50+"
                                              : "public safety, 25+ years of service";
          notes.push_back(name + ": " + label + " exempts $" + formatWholeDollars(amount));
          continue;
        }
      }

      if (acc.seppSchedule && year >= acc.seppSchedule->startYear) {
        const double schedule = acc.seppSchedule->annualAmountToday * in.seppInflationFactor;
        const double exempt = std::min(amount, schedule);
        const double rest = amount - exempt;
        if (exempt > 0) {
          std::string note = name + ": 72(t)/SEPP exempts $" + formatWholeDollars(exempt) + " of this year's draw";
          if (rest > 0) note += " ($" + formatWholeDollars(rest) + " over the schedule is still penalized)";
          notes.push_back(note);
        }
        penalized += std::max(0.0, rest);
        continue;
      }
      penalized += amount;
    }
  }

  const std::string y = std::to_string(in.year);
  if (in.diagnostics) {
    if (!noBasis.empty())
      in.diagnostics->push_back(
          {in.year, "warning", "ROTH_EARLY_DRAW_NO_BASIS",
           "Year " + y + ": $" + formatWholeDollars(noBasisTotal) + " was drawn before age 59½ from " +
               joinWith(noBasis, ", ") +
               ", and the whole amount was treated as earnings for the 10% early-withdrawal penalty. Roth money comes "
               "out "
               "CONTRIBUTIONS FIRST, and contributions are never penalized — so if any of this balance came from "
               "contributions, this penalty is overstated. Enter the account's Roth contribution basis on the Assets "
               "screen "
               "to model it properly."});
  }
  EarlyWithdrawalPenaltyResult out;
  out.earlyWithdrawalPenalty = kPenaltyRate * penalized;
  if (in.diagnostics) {
    if (out.earlyWithdrawalPenalty > 1)
      in.diagnostics->push_back(
          {in.year, "info", "EARLY_WITHDRAWAL_PENALTY",
           joined({"Year ", y, ": a 10% early-withdrawal penalty of $", formatWholeDollars(out.earlyWithdrawalPenalty),
                   " applies to pre-59½ taxable withdrawals. If an exception applies (disability, "
                   "first-home, etc.), the plan doesn't model it."})});
    if (!notes.empty())
      in.diagnostics->push_back(
          {in.year, "info", "EARLY_PENALTY_EXCEPTION_APPLIED",
           joined({"Year ", y, ": early-withdrawal penalty exception(s) applied — ", joinWith(notes, "; "),
                   ". Modifying or exceeding a 72(t)/SEPP schedule retroactively busts the exemption "
                   "for every prior year too — this plan doesn't model that clawback."})});
  }
  return out;
}

}  // namespace vel::tax
