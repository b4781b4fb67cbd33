/*
 * Flattens the outcomes of a range of paths into base64 columns and rebuilds them from several
 * such shares. Per-year columns run the paths' years end to end, and yearCounts holds the lengths
 * that cut them apart again; per-path columns hold one entry a path. Unpacking first checks that
 * the shares join up, then checks a column's decoded length before indexing into it. A column
 * added on one side must be added on the other with the same element type.
 */
#include "risk/monte_carlo_share.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "lib/base64.hpp"
#include "lib/error.hpp"

namespace vel::risk {
namespace {

// Both builds (x86-64 and wasm32) are little-endian, the byte order of the packed doubles.
static_assert(std::endian::native == std::endian::little, "packed doubles are little-endian");

// Copies the raw bits, so a value comes back exactly, with no rounding through decimal text. Three
// doubles make 24 bytes. An empty vector skips memcpy because its data pointer may be null.
std::string packDoubles(const std::vector<double>& values) {
  std::string bytes(values.size() * sizeof(double), '\0');
  if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return base64Encode(bytes);
}

// T fixes the stored byte: through int8_t the mark noRecord (-1) becomes 0xFF, and through uint8_t
// a bool becomes 0 or 1.
template <class T, class Of>
std::string packBytes(const std::vector<Of>& values) {
  std::string bytes;
  bytes.reserve(values.size());
  for (const Of& v : values) bytes += static_cast<char>(static_cast<T>(v));
  return base64Encode(bytes);
}

// Being noreturn, it lets the unpackers dereference the decoded optional straight after their
// check.
[[noreturn]] void mismatched(const char* field) {
  throw Error(std::string("A Monte Carlo share's ") + field + " does not match its paths.");
}

std::string unpackBytes(const std::string& text, size_t count, const char* field) {
  std::optional<std::string> bytes = base64Decode(text);
  if (!bytes || bytes->size() != count) mismatched(field);
  return std::move(*bytes);
}

std::vector<double> unpackDoubles(const std::string& text, size_t count, const char* field) {
  std::optional<std::string> bytes = base64Decode(text);
  // The remainder test guards the memcpy below: 20 bytes would divide to 2 doubles and match a
  // count of 2, yet copying them would overrun the 16 bytes of the vector.
  if (!bytes || bytes->size() % sizeof(double) != 0 || bytes->size() / sizeof(double) != count) mismatched(field);
  std::vector<double> values(count);
  if (count > 0) std::memcpy(values.data(), bytes->data(), bytes->size());
  return values;
}

// The number of years over all paths of a share; counts too large to be real fail
// here rather than as a wrapped size later.
size_t cellCount(const std::vector<int64_t>& yearCounts) {
  constexpr uint64_t kMostCells = uint64_t{1} << 31;
  uint64_t cells = 0;
  for (const int64_t c : yearCounts) {
    if (c < 0) mismatched("yearCounts");
    cells += static_cast<uint64_t>(c);
    // Tested after each addition, so the sum cannot wrap: at most 2^31 plus one int64_t still fits
    // in 64 bits. The bound also fits a 32-bit size_t, which the final cast relies on.
    if (cells > kMostCells) mismatched("yearCounts");
  }
  return static_cast<size_t>(cells);
}

}  // namespace

MonteCarloShare packMonteCarloShare(const MonteCarloOutcomes& outcomes) {
  MonteCarloShare s;
  s.from = outcomes.from;
  s.to = outcomes.to;
  s.years = outcomes.years;
  std::vector<double> wealth, taxes, worstCut, drawdown, yearsBelow, lifetime;
  std::vector<GuardrailMark> rails;
  std::vector<bool> frozen, moneyLasted, floorHeld, irmaaHit;
  for (const MonteCarloPathOutcome& o : outcomes.paths) {
    s.yearCounts.push_back(static_cast<int64_t>(o.wealth.size()));
    wealth.insert(wealth.end(), o.wealth.begin(), o.wealth.end());
    // One rail mark and one freeze flag a year, whatever the path recorded.
    for (size_t y = 0; y < o.wealth.size(); ++y) {
      // The length of wealth decides how many years a path has. With three years of wealth and one
      // recorded mark, the path gets that mark and then two noRecord; entries past the last year
      // of wealth are dropped.
      rails.push_back(y < o.railByYear.size() ? o.railByYear[y] : GuardrailMark::noRecord);
      frozen.push_back(y < o.frozenByYear.size() && o.frozenByYear[y]);
    }
    taxes.push_back(o.totalTaxesPaid);
    worstCut.push_back(o.spending.worstCut);
    drawdown.push_back(o.spending.drawdown);
    yearsBelow.push_back(o.spending.yearsBelow);
    lifetime.push_back(o.spending.lifetime);
    moneyLasted.push_back(o.moneyLasted);
    floorHeld.push_back(o.floorHeld);
    irmaaHit.push_back(o.irmaaHit);
  }
  s.wealth = packDoubles(wealth);
  s.totalTaxesPaid = packDoubles(taxes);
  s.worstCut = packDoubles(worstCut);
  s.drawdown = packDoubles(drawdown);
  s.yearsBelow = packDoubles(yearsBelow);
  s.lifetimeSpending = packDoubles(lifetime);
  // Most plans have no guardrails: their shares carry no rail columns at all.
  if (std::any_of(rails.begin(), rails.end(), [](GuardrailMark m) { return m != GuardrailMark::noRecord; })) {
    // The two columns are written together or not at all, because unpacking takes a share as free
    // of guardrails only when both are empty.
    s.railByYear = packBytes<int8_t>(rails);
    s.frozenByYear = packBytes<uint8_t>(frozen);
  }
  s.moneyLasted = packBytes<uint8_t>(moneyLasted);
  s.floorHeld = packBytes<uint8_t>(floorHeld);
  s.irmaaHit = packBytes<uint8_t>(irmaaHit);
  return s;
}

// Works in two passes: the first checks ranges and path counts over the shares without decoding
// anything, the second decodes and slices the columns.
MonteCarloOutcomes unpackMonteCarloShares(const std::vector<MonteCarloShare>& shares, int64_t nPaths) {
  // The shares must follow one another from path 0 to the last; a plan with no horizon
  // projects no path in any of them.
  const int64_t wanted = std::max<int64_t>(nPaths, 0);
  int64_t next = 0;
  size_t held = 0;
  bool inOrder = true;
  for (const MonteCarloShare& s : shares) {
    // Each share must start where the one before ended: 0 to 50 then 50 to 100 passes, 0 to 50
    // then 60 to 100 stops at the second share.
    inOrder = inOrder && s.from == next && s.to >= s.from;
    if (!inOrder) break;
    const size_t n = s.yearCounts.size();
    // A share with no paths is let through here even if its range is not empty, as a plan with no
    // horizon produces such shares.
    if (n != 0 && n != static_cast<size_t>(s.to - s.from)) mismatched("yearCounts");
    next = s.to;
    held += n;
  }
  const bool none = held == 0;
  // Either no share holds a path or the paths held add up to the whole run, so a mix of filled and
  // empty shares is refused.
  if (!inOrder || next != wanted || (!none && held != static_cast<size_t>(wanted)))
    throw Error("The Monte Carlo shares do not cover paths 0 to " + std::to_string(wanted) + " in order.");

  MonteCarloOutcomes out;
  if (none) return out;
  // The first share starts at path 0, whose years are the ones the bands need.
  out.years = shares.front().years;
  out.paths.reserve(held);
  for (const MonteCarloShare& s : shares) {
    const size_t n = s.yearCounts.size();
    if (n != static_cast<size_t>(s.to - s.from)) mismatched("yearCounts");
    const size_t cells = cellCount(s.yearCounts);
    const std::vector<double> wealth = unpackDoubles(s.wealth, cells, "wealth");
    const bool noRails = s.railByYear.empty() && s.frozenByYear.empty();
    // The filler has the same byte form as a packed column, so the loop below needs no separate
    // case for plans without guardrails.
    const std::string rails = noRails ? std::string(cells, static_cast<char>(GuardrailMark::noRecord))
                                      : unpackBytes(s.railByYear, cells, "railByYear");
    const std::string frozen = noRails ? std::string(cells, '\0') : unpackBytes(s.frozenByYear, cells, "frozenByYear");
    const std::string moneyLasted = unpackBytes(s.moneyLasted, n, "moneyLasted");
    const std::string floorHeld = unpackBytes(s.floorHeld, n, "floorHeld");
    const std::string irmaaHit = unpackBytes(s.irmaaHit, n, "irmaaHit");
    const std::vector<double> taxes = unpackDoubles(s.totalTaxesPaid, n, "totalTaxesPaid");
    const std::vector<double> worstCut = unpackDoubles(s.worstCut, n, "worstCut");
    const std::vector<double> drawdown = unpackDoubles(s.drawdown, n, "drawdown");
    const std::vector<double> yearsBelow = unpackDoubles(s.yearsBelow, n, "yearsBelow");
    const std::vector<double> lifetime = unpackDoubles(s.lifetimeSpending, n, "lifetimeSpending");
    // Start of the current path's years in the per-year columns. With yearCounts of 3 and 2, path
    // 0 reads cells 0 to 2 and path 1 reads cells 3 and 4.
    size_t cell = 0;
    for (size_t i = 0; i < n; ++i) {
      MonteCarloPathOutcome o;
      const auto count = static_cast<size_t>(s.yearCounts[i]);
      o.wealth.assign(wealth.begin() + static_cast<std::ptrdiff_t>(cell),
                      wealth.begin() + static_cast<std::ptrdiff_t>(cell + count));
      o.railByYear.reserve(count);
      o.frozenByYear.reserve(count);
      for (size_t y = cell; y < cell + count; ++y) {
        // The cast through int8_t turns byte 0xFF back into -1 whether or not char is signed. The
        // range test that follows must be widened when GuardrailMark gains a value.
        const auto mark = static_cast<int8_t>(rails[y]);
        if (mark < -1 || mark > 2) mismatched("railByYear");
        o.railByYear.push_back(static_cast<GuardrailMark>(mark));
        o.frozenByYear.push_back(frozen[y] != 0);
      }
      cell += count;
      o.moneyLasted = moneyLasted[i] != 0;
      o.floorHeld = floorHeld[i] != 0;
      o.irmaaHit = irmaaHit[i] != 0;
      o.totalTaxesPaid = taxes[i];
      o.spending = SpendingCutStats{
          .worstCut = worstCut[i], .drawdown = drawdown[i], .yearsBelow = yearsBelow[i], .lifetime = lifetime[i]};
      out.paths.push_back(std::move(o));
    }
  }
  return out;
}

}  // namespace vel::risk
