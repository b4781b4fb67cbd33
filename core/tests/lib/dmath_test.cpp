/*
 * Checks the dmath functions exp, expm1, log, log1p, sin, cos and pow against long double results,
 * against the C library and against tables of special values. sweep supplies repeatable inputs,
 * and ulpError turns each result and its reference into one error figure that is held below
 * kMaxUlp. The table test uses same instead, because there NaN must match NaN and the sign of a
 * zero counts. The references are only sharper than the results where long double is wider than
 * double, as on x87. The ASSERT checks inside the sweeps end a test at its first miss, while the
 * tables use EXPECT and report every row that differs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>
#include "lib/bit_cast.hpp"

#include "lib/dmath.hpp"

namespace vel {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMinSub = std::numeric_limits<double>::denorm_min();
constexpr double kMinNormal = std::numeric_limits<double>::min();
constexpr double kMax = std::numeric_limits<double>::max();

// Distance from the x87 extended-precision reference (64-bit mantissa, so
// about 2^-11 of a double ulp) in units of the double ulp at the reference.
double ulpError(double got, long double ref) {
  // Two NaNs agree and score 0. A NaN on one side only scores 1e9, far above kMaxUlp, because a
  // NaN passed on to the arithmetic below would give no usable distance.
  if (std::isnan(got) || std::isnan(static_cast<double>(ref)))
    return std::isnan(got) && std::isnan(static_cast<double>(ref)) ? 0 : 1e9;
  const double refD = static_cast<double>(ref);
  // Infinities have no distance, so they must match exactly, sign included. A finite result where
  // the reference rounds to infinity scores 1e9, and so does the reverse.
  if (std::isinf(refD) || std::isinf(got)) return got == refD ? 0 : 1e9;
  int e;
  // frexp returns a fraction in [0.5, 1), so a reference of 1.0 gives e = 1 and an ulp of 2^(1-53)
  // = 2^-52. For zero it would report e = 0 and a far too large ulp of 2^-53, which would hide
  // errors, so the smallest subnormal stands in.
  std::frexp(refD == 0 ? kMinSub : refD, &e);
  // Subnormals are all 2^-1074 apart, so the exponent stops there. For kMinSub, e is -1073 and e -
  // 53 would be -1126, a spacing no double has.
  const long double ulp = std::ldexp(1.0L, std::max(e - 53, -1074));
  // The subtraction is done in long double so that the reference keeps the bits a double would
  // drop. A correctly rounded result can therefore score up to about 0.5 rather than 0.
  return static_cast<double>(std::fabs(static_cast<long double>(got) - ref) / ulp);
}

// A deterministic spread of inputs: a log-spaced sweep plus bit-pattern walks.
std::vector<double> sweep(double lo, double hi, int count) {
  std::vector<double> xs;
  // Counting to count inclusive takes in both ends, so the whole sweep returns 2 * count + 1
  // values: count + 1 evenly spaced ones, then count pseudo-random ones.
  for (int i = 0; i <= count; ++i) xs.push_back(lo + (hi - lo) * i / count);
  // The state restarts from the same seed on each call, so a failure repeats exactly. It must not
  // be zero, because the xor-shift steps below map zero to zero and would yield lo every time.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < count; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The shift keeps the top 53 bits, which a double holds exactly, and dividing by 2^53 gives a
    // fraction in [0, 1).
    xs.push_back(lo + (hi - lo) * static_cast<double>(state >> 11) / 9007199254740992.0);
  }
  return xs;
}

// The library's documented bound is below one ulp; finance only needs the
// same bits everywhere, but a regression in a constant would show here first.
constexpr double kMaxUlp = 1.0;

TEST(DeterministicMath, ExpAgainstExtendedPrecision) {
  double worst = 0;
  // The ends stay just inside the range of finite, non-zero results: exp overflows a little above
  // 709.78 and rounds to zero a little below -745.13.
  for (double x : sweep(-745.0, 709.7, 200000)) {
    const double err = ulpError(dmath::exp(x), std::exp(static_cast<long double>(x)));
    worst = std::max(worst, err);
    ASSERT_LT(err, kMaxUlp) << "exp(" << x << ")";
  }
  for (double x : sweep(-2.0, 2.0, 100000)) {
    ASSERT_LT(ulpError(dmath::exp(x), std::exp(static_cast<long double>(x))), kMaxUlp) << "exp(" << x << ")";
  }
  // Reached only when every check above passed. The figure covers the wide sweep alone, since the
  // second loop does not update worst.
  RecordProperty("worstUlp", std::to_string(worst));
}

TEST(DeterministicMath, LogAgainstExtendedPrecision) {
  for (auto [lo, hi] : {std::pair{1e-300, 1e-290}, std::pair{1e-5, 2.0}, std::pair{0.5, 1.5}, std::pair{1.0, 1e6},
                        std::pair{1e300, kMax}}) {
    for (double x : sweep(lo, hi, 100000)) {
      ASSERT_LT(ulpError(dmath::log(x), std::log(static_cast<long double>(x))), kMaxUlp) << "log(" << x << ")";
    }
  }
  // Multiplying crosses the subnormals in fewer than 30 steps and visits every magnitude, where
  // even spacing would land almost wholly on the largest ones. Rounding cannot stall it: one unit
  // times 3.7 rounds to 4 units, then to 15.
  for (double x = kMinSub; x < kMinNormal; x *= 3.7) {
    ASSERT_LT(ulpError(dmath::log(x), std::log(static_cast<long double>(x))), kMaxUlp) << "log(" << x << ")";
  }
  // Just either side of 1, where the result cancels.
  for (int i = 1; i < 2000; ++i) {
    // Here log(x) is close to x - 1, so a result near 1e-13 has an ulp of 2^-96. An absolute error
    // that would pass unnoticed near 1 is enormous in that unit.
    for (double x : {std::nextafter(1.0, 2.0) + i * 1e-13, 1.0 - i * 1e-13}) {
      ASSERT_LT(ulpError(dmath::log(x), std::log(static_cast<long double>(x))), kMaxUlp) << "log(" << x << ")";
    }
  }
}

TEST(DeterministicMath, SinCosAgainstExtendedPrecision) {
  // The Box-Muller angles lie in [0, 2 pi); the wider range checks the reduction's
  // second and third steps near multiples of pi/2.
  for (auto [lo, hi] : {std::pair{-1e-6, 1e-6}, std::pair{0.0, 6.283185307179586}, std::pair{-1e5, 1e5}}) {
    for (double x : sweep(lo, hi, 100000)) {
      ASSERT_LT(ulpError(dmath::sin(x), std::sin(static_cast<long double>(x))), kMaxUlp) << "sin(" << x << ")";
      ASSERT_LT(ulpError(dmath::cos(x), std::cos(static_cast<long double>(x))), kMaxUlp) << "cos(" << x << ")";
    }
  }
  for (int k = 1; k < 2000; ++k) {
    // The double nearest a multiple of pi/2 leaves either the sine or the cosine almost zero, so
    // the result consists of what the reduction left over. For k = 2 the sine is about 1.2e-16.
    const double x = k * 1.5707963267948966;
    ASSERT_LT(ulpError(dmath::sin(x), std::sin(static_cast<long double>(x))), kMaxUlp) << "sin(" << x << ")";
    ASSERT_LT(ulpError(dmath::cos(x), std::cos(static_cast<long double>(x))), kMaxUlp) << "cos(" << x << ")";
  }
  EXPECT_TRUE(std::isnan(dmath::sin(kInf)));
  EXPECT_TRUE(std::isnan(dmath::cos(kNaN)));
  EXPECT_EQ(dmath::sin(-0.0), -0.0);
  EXPECT_EQ(dmath::cos(0.0), 1.0);
}

TEST(DeterministicMath, Log1pAndExpm1AgainstExtendedPrecision) {
  for (auto [lo, hi] :
       {std::pair{-0.999999, 1.0}, std::pair{-1e-6, 1e-6}, std::pair{1.0, 1e10}, std::pair{-1e-300, 1e-300}}) {
    for (double x : sweep(lo, hi, 100000)) {
      ASSERT_LT(ulpError(dmath::log1p(x), std::log1p(static_cast<long double>(x))), kMaxUlp) << "log1p(" << x << ")";
    }
  }
  for (auto [lo, hi] : {std::pair{-40.0, 40.0}, std::pair{-1.0, 1.0}, std::pair{-1e-8, 1e-8}, std::pair{40.0, 709.7}}) {
    for (double x : sweep(lo, hi, 100000)) {
      ASSERT_LT(ulpError(dmath::expm1(x), std::expm1(static_cast<long double>(x))), kMaxUlp) << "expm1(" << x << ")";
    }
  }
}

TEST(DeterministicMath, PowAgainstExtendedPrecision) {
  // Growth factors, discounting, annuity factors, survival ratios: bases near 1
  // with moderate exponents, plus wide sweeps. powl is accurate enough here
  // because the results stay far from overflow.
  const auto bases = sweep(1e-3, 10.0, 600);
  const auto exponents = sweep(-60.0, 60.0, 600);
  // Each sweep of 600 returns 1201 values, so these loops test 1201 * 1201, about 1.44 million,
  // pairs. Raising the counts raises the run time with their product.
  for (double x : bases) {
    for (double y : exponents) {
      ASSERT_LT(ulpError(dmath::pow(x, y), std::pow(static_cast<long double>(x), static_cast<long double>(y))), kMaxUlp)
          << "pow(" << x << ", " << y << ")";
    }
  }
  for (double x : sweep(0.9, 1.1, 600)) {
    // The exponents of a million push bases out of range on purpose: 1.1 to the 1e6 is infinite as
    // a double and 0.9 to the 1e6 is zero, so ulpError then needs the same infinity or a result
    // within one subnormal step of zero.
    for (double y : {1.0 / 12, 0.5, 1.0 / 3, 7.0, 30.5, -2.25, 365.0, 1e6, -1e6}) {
      ASSERT_LT(ulpError(dmath::pow(x, y), std::pow(static_cast<long double>(x), static_cast<long double>(y))), kMaxUlp)
          << "pow(" << x << ", " << y << ")";
    }
  }
  // Exact powers come back exact: (1.5)^k, 10^k and 2^k.
  for (int k = -20; k <= 20; ++k) { EXPECT_EQ(dmath::pow(2.0, k), std::ldexp(1.0, k)); }
  EXPECT_EQ(dmath::pow(-3.0, 3), -27.0);
  EXPECT_EQ(dmath::pow(1.5, 4), 5.0625);
  // 10^22 is the last power of ten a double holds exactly, because 5^22 still fits in 53 bits and
  // 5^23 does not.
  for (int k = 0; k <= 22; ++k) EXPECT_EQ(dmath::pow(10.0, k), std::pow(10.0, k)) << k;
}

// The C library's own functions are within an ulp of the true value too, so the
// two never differ by more than one ulp.
TEST(DeterministicMath, AgreesWithTheCLibraryWithinOneUlp) {
  // Read as integers, neighbouring doubles of the same sign differ by 1, so the difference counts
  // the steps between them. Negative values run the other way, hence the larger minus the smaller.
  // Both arguments must have the same sign for the count to mean anything.
  const auto ulpsApart = [](double a, double b) {
    const auto ia = std::bit_cast<int64_t>(a), ib = std::bit_cast<int64_t>(b);
    return ia > ib ? ia - ib : ib - ia;
  };
  for (double x : sweep(-700.0, 700.0, 50000)) {
    ASSERT_LE(ulpsApart(dmath::exp(x), std::exp(x)), 1) << "exp(" << x << ")";
    ASSERT_LE(ulpsApart(dmath::expm1(x), std::expm1(x)), 1) << "expm1(" << x << ")";
  }
  for (double x : sweep(1e-6, 1e6, 50000)) {
    ASSERT_LE(ulpsApart(dmath::log(x), std::log(x)), 1) << "log(" << x << ")";
    ASSERT_LE(ulpsApart(dmath::log1p(x), std::log1p(x)), 1) << "log1p(" << x << ")";
  }
  for (double x : sweep(0.5, 2.0, 300)) {
    for (double y : sweep(-40.0, 40.0, 300)) {
      ASSERT_LE(ulpsApart(dmath::pow(x, y), std::pow(x, y)), 1) << "pow(" << x << ", " << y << ")";
    }
  }
}

// Plain == fails for NaN against NaN and cannot tell 0.0 from -0.0. This accepts any two NaNs and
// compares the sign bits, so same(0.0, -0.0) is false.
bool same(double a, double b) {
  if (std::isnan(a)) return std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

// C99 Annex F special values (F.9.3.1 exp, F.9.3.7 log, F.9.3.9 log1p,
// F.9.3.3 expm1, F.9.4.4 pow).
TEST(DeterministicMath, SpecialValuesFollowAnnexF) {
  struct Unary {
    double (*fn)(double);
    double x;
    double want;
    const char* name;
  };
  // Some rows sit just past a limit: 710 overflows exp, and -746 is below half the smallest
  // subnormal, so it gives zero. For tiny x, log1p and expm1 must return x itself, down to a
  // single subnormal unit.
  const Unary unary[] = {
      {dmath::exp, 0.0, 1.0, "exp"},        {dmath::exp, -0.0, 1.0, "exp"},
      {dmath::exp, kInf, kInf, "exp"},      {dmath::exp, -kInf, 0.0, "exp"},
      {dmath::exp, kNaN, kNaN, "exp"},      {dmath::exp, 710.0, kInf, "exp"},
      {dmath::exp, -746.0, 0.0, "exp"},     {dmath::exp, 1e-320, 1.0, "exp"},
      {dmath::log, 1.0, 0.0, "log"},        {dmath::log, 0.0, -kInf, "log"},
      {dmath::log, -0.0, -kInf, "log"},     {dmath::log, -1.0, kNaN, "log"},
      {dmath::log, -kInf, kNaN, "log"},     {dmath::log, kInf, kInf, "log"},
      {dmath::log, kNaN, kNaN, "log"},      {dmath::log1p, 0.0, 0.0, "log1p"},
      {dmath::log1p, -0.0, -0.0, "log1p"},  {dmath::log1p, -1.0, -kInf, "log1p"},
      {dmath::log1p, -2.0, kNaN, "log1p"},  {dmath::log1p, kInf, kInf, "log1p"},
      {dmath::log1p, kNaN, kNaN, "log1p"},  {dmath::log1p, kMinSub, kMinSub, "log1p"},
      {dmath::expm1, 0.0, 0.0, "expm1"},    {dmath::expm1, -0.0, -0.0, "expm1"},
      {dmath::expm1, kInf, kInf, "expm1"},  {dmath::expm1, -kInf, -1.0, "expm1"},
      {dmath::expm1, kNaN, kNaN, "expm1"},  {dmath::expm1, -800.0, -1.0, "expm1"},
      {dmath::expm1, 710.0, kInf, "expm1"}, {dmath::expm1, -kMinSub, -kMinSub, "expm1"},
  };
  for (const auto& c : unary) EXPECT_TRUE(same(c.fn(c.x), c.want)) << c.name << "(" << c.x << ") = " << c.fn(c.x);

  struct Binary {
    double x, y, want;
  };
  // A negative base keeps its sign only for odd integer exponents: -0.0 to the -3 is -inf but to
  // the -2 is +inf. A base of 1 or an exponent of 0 gives 1 even beside a NaN. 2^-1075 lies
  // halfway between 0 and kMinSub, and the tie goes to the even neighbour, 0.
  const Binary pow[] = {
      {0.0, -3.0, kInf},       {-0.0, -3.0, -kInf},        {0.0, -2.0, kInf},   {-0.0, -2.0, kInf},
      {0.0, -kInf, kInf},      {-0.0, -0.5, kInf},         {0.0, 3.0, 0.0},     {-0.0, 3.0, -0.0},
      {-0.0, 2.0, 0.0},        {-0.0, 0.5, 0.0},           {-1.0, kInf, 1.0},   {-1.0, -kInf, 1.0},
      {1.0, kNaN, 1.0},        {1.0, -kInf, 1.0},          {kNaN, 0.0, 1.0},    {kNaN, -0.0, 1.0},
      {-2.0, 0.5, kNaN},       {-2.0, 3.0, -8.0},          {-2.0, 2.0, 4.0},    {0.5, -kInf, kInf},
      {2.0, -kInf, 0.0},       {0.5, kInf, 0.0},           {2.0, kInf, kInf},   {-kInf, -3.0, -0.0},
      {-kInf, -2.0, 0.0},      {-kInf, 3.0, -kInf},        {-kInf, 2.0, kInf},  {kInf, -1.0, 0.0},
      {kInf, 0.5, kInf},       {kNaN, 1.0, kNaN},          {2.0, kNaN, kNaN},   {10.0, 400.0, kInf},
      {10.0, -400.0, 0.0},     {-10.0, 401.0, -kInf},      {2.0, 1024.0, kInf}, {2.0, -1074.0, kMinSub},
      {2.0, -1075.0, 0.0},     {2.0, -1022.0, kMinNormal}, {4.0, 0.5, 2.0},     {kMinSub, 0.5, std::sqrt(kMinSub)},
      {1.0000001, 1e30, kInf}, {0.9999999, 1e30, 0.0},
  };
  for (const auto& c : pow) {
    EXPECT_TRUE(same(dmath::pow(c.x, c.y), c.want)) << "pow(" << c.x << ", " << c.y << ") = " << dmath::pow(c.x, c.y);
  }
}

TEST(DeterministicMath, SubnormalResultsAreRoundedOnce) {
  // Normal results end near x = -708.4. At -745.1 the true value is about 0.52 of the smallest
  // subnormal, so the range runs down to the last inputs that still round to something above zero.
  for (double x : sweep(-745.1, -708.0, 20000)) {
    ASSERT_LT(ulpError(dmath::exp(x), std::exp(static_cast<long double>(x))), kMaxUlp) << "exp(" << x << ")";
  }
  // Fractional exponents matter here, since whole ones give exact powers of two with nothing to
  // round. The range crosses from subnormal to normal results at -1022.
  for (double y : sweep(-1074.0, -1000.0, 5000)) {
    ASSERT_LT(ulpError(dmath::pow(2.0, y), std::pow(2.0L, static_cast<long double>(y))), kMaxUlp)
        << "pow(2, " << y << ")";
  }
}

}  // namespace
}  // namespace vel
