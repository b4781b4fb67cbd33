// Ported from fdlibm 5.3 (e_exp.c, e_log.c, e_pow.c, s_log1p.c, s_expm1.c, k_sin.c,
// k_cos.c, e_rem_pio2.c, s_sin.c, s_cos.c), with
// the later corrections made in FreeBSD's msun and the C99 Annex F special
// cases. Word access goes through vel::bitCast instead of pointer puns, and
// exponent scaling through std::ldexp, which is exact.
//
// ====================================================
// Copyright (C) 1993-2004 by Sun Microsystems, Inc. All rights reserved.
//
// Permission to use, copy, modify, and distribute this
// software is freely granted, provided that this notice
// is preserved.
// ====================================================
#include "lib/dmath.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include "lib/bit_cast.hpp"

// The constants keep fdlibm's names (P1, Lg1, ivln2_h, ...), so that the code can be
// read line by line beside the original.
// NOLINTBEGIN(readability-identifier-naming)
namespace vel::dmath {
namespace {

constexpr int32_t hiWord(double x) {
  return static_cast<int32_t>(static_cast<uint32_t>(vel::bitCast<uint64_t>(x) >> 32));
}
constexpr uint32_t loWord(double x) { return static_cast<uint32_t>(vel::bitCast<uint64_t>(x)); }
constexpr double fromWords(uint32_t hi, uint32_t lo) {
  return vel::bitCast<double>((static_cast<uint64_t>(hi) << 32) | lo);
}
constexpr double withLo(double x, uint32_t lo) { return fromWords(static_cast<uint32_t>(hiWord(x)), lo); }
constexpr double withHi(double x, int32_t hi) { return fromWords(static_cast<uint32_t>(hi), loWord(x)); }

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each constant is spelled as the hexadecimal words it was published with; the
// decimal spellings below are checked against them so a typo cannot slip in.
constexpr double ln2Hi = fromWords(0x3fe62e42, 0xfee00000);
constexpr double ln2Lo = fromWords(0x3dea39ef, 0x35793c76);
constexpr double invLn2 = fromWords(0x3ff71547, 0x652b82fe);
static_assert(ln2Hi == 6.93147180369123816490e-01);
static_assert(ln2Lo == 1.90821492927058770002e-10);
static_assert(invLn2 == 1.44269504088896338700e+00);

// exp on [-0.5 ln2, 0.5 ln2]: the Remez fit of R(r) = r*(exp(r)+1)/(exp(r)-1).
constexpr double P1 = fromWords(0x3FC55555, 0x5555553E);
constexpr double P2 = fromWords(0xBF66C16C, 0x16BEBD93);
constexpr double P3 = fromWords(0x3F11566A, 0xAF25DE2C);
constexpr double P4 = fromWords(0xBEBBBD41, 0xC5D26BF1);
constexpr double P5 = fromWords(0x3E663769, 0x72BEA4D0);
static_assert(P1 == 1.66666666666666019037e-01);
static_assert(P2 == -2.77777777770155933842e-03);
static_assert(P3 == 6.61375632143793436117e-05);
static_assert(P4 == -1.65339022054652515390e-06);
static_assert(P5 == 4.13813679705723846039e-08);

// log: the fit of (log(1+f) - 2s - s*f... ) in s = f/(2+f).
constexpr double Lg1 = fromWords(0x3FE55555, 0x55555593);
constexpr double Lg2 = fromWords(0x3FD99999, 0x9997FA04);
constexpr double Lg3 = fromWords(0x3FD24924, 0x94229359);
constexpr double Lg4 = fromWords(0x3FCC71C5, 0x1D8E78AF);
constexpr double Lg5 = fromWords(0x3FC74664, 0x96CB03DE);
constexpr double Lg6 = fromWords(0x3FC39A09, 0xD078C69F);
constexpr double Lg7 = fromWords(0x3FC2F112, 0xDF3E5244);
static_assert(Lg1 == 6.666666666666735130e-01);
static_assert(Lg2 == 3.999999999940941908e-01);
static_assert(Lg3 == 2.857142874366239149e-01);
static_assert(Lg4 == 2.222219843214978396e-01);
static_assert(Lg5 == 1.818357216161805012e-01);
static_assert(Lg6 == 1.531383769920937332e-01);
static_assert(Lg7 == 1.479819860511658591e-01);

constexpr double two54 = 1.80143985094819840000e+16;
constexpr double twom1000 = fromWords(0x01700000, 0);
static_assert(twom1000 == 9.33263618503218878990e-302);
constexpr double expOverflow = fromWords(0x40862E42, 0xFEFA39EF);
constexpr double expUnderflow = fromWords(0xc0874910, 0xD52D3051);
static_assert(expOverflow == 7.09782712893383973096e+02);
static_assert(expUnderflow == -7.45133219101941108420e+02);

}  // namespace

double exp(double x) {
  int32_t hx = hiWord(x);
  const int xsb = (hx >> 31) & 1;
  hx &= 0x7fffffff;

  if (hx >= 0x40862E42) {  // |x| >= 709.78
    if (hx >= 0x7ff00000) {
      if (((hx & 0xfffff) | loWord(x)) != 0) return x + x;  // NaN
      return xsb == 0 ? x : 0.0;
    }
    if (x > expOverflow) return kInf;
    if (x < expUnderflow) return 0.0;
  }

  double hi = 0.0, lo = 0.0;
  int k = 0;
  if (hx > 0x3fd62e42) {    // |x| > 0.5 ln2: reduce to r = x - k ln2
    if (hx < 0x3FF0A2B2) {  // and |x| < 1.5 ln2
      hi = xsb == 0 ? x - ln2Hi : x + ln2Hi;
      lo = xsb == 0 ? ln2Lo : -ln2Lo;
      k = 1 - xsb - xsb;
    } else {
      k = static_cast<int>(invLn2 * x + (xsb == 0 ? 0.5 : -0.5));
      const double t = k;
      hi = x - t * ln2Hi;  // exact: ln2Hi has trailing zeros
      lo = t * ln2Lo;
    }
    x = hi - lo;
  } else if (hx < 0x3e300000) {  // |x| < 2^-28
    return 1.0 + x;
  }

  const double t = x * x;
  const double c = x - t * (P1 + t * (P2 + t * (P3 + t * (P4 + t * P5))));
  if (k == 0) return 1.0 - ((x * c) / (c - 2.0) - x);
  const double y = 1.0 - ((lo - (x * c) / (2.0 - c)) - hi);
  if (k >= -1021) return std::ldexp(y, k);
  // A subnormal result: scale in two steps so it is rounded only once.
  return std::ldexp(y, k + 1000) * twom1000;
}

double log(double x) {
  int32_t hx = hiWord(x);
  const uint32_t lx = loWord(x);
  int k = 0;
  if (hx < 0x00100000) {  // x < 2^-1022
    if (((hx & 0x7fffffff) | lx) == 0) return -kInf;
    if (hx < 0) return kNaN;
    k -= 54;
    x *= two54;  // subnormal: scale up
    hx = hiWord(x);
  }
  if (hx >= 0x7ff00000) return x + x;
  k += (hx >> 20) - 1023;
  hx &= 0x000fffff;
  int32_t i = (hx + 0x95f64) & 0x100000;
  x = withHi(x, hx | (i ^ 0x3ff00000));  // normalise x or x/2 into [sqrt(2)/2, sqrt(2))
  k += (i >> 20);
  const double f = x - 1.0;
  const double dk = k;
  if ((0x000fffff & (2 + hx)) < 3) {  // |f| < 2^-20
    if (f == 0.0) return k == 0 ? 0.0 : dk * ln2Hi + dk * ln2Lo;
    const double R = f * f * (0.5 - 0.33333333333333333 * f);
    if (k == 0) return f - R;
    return dk * ln2Hi - ((R - dk * ln2Lo) - f);
  }
  const double s = f / (2.0 + f);
  const double z = s * s;
  i = hx - 0x6147a;
  const double w = z * z;
  const int32_t j = 0x6b851 - hx;
  const double t1 = w * (Lg2 + w * (Lg4 + w * Lg6));
  const double t2 = z * (Lg1 + w * (Lg3 + w * (Lg5 + w * Lg7)));
  i |= j;
  const double R = t2 + t1;
  if (i > 0) {
    const double hfsq = 0.5 * f * f;
    if (k == 0) return f - (hfsq - s * (hfsq + R));
    return dk * ln2Hi - ((hfsq - (s * (hfsq + R) + dk * ln2Lo)) - f);
  }
  if (k == 0) return f - s * (f - R);
  return dk * ln2Hi - ((s * (f - R) - dk * ln2Lo) - f);
}

double log1p(double x) {
  const int32_t hx = hiWord(x);
  const int32_t ax = hx & 0x7fffffff;
  int k = 1;
  double f = 0.0, c = 0.0;
  int32_t hu = 0;
  if (hx < 0x3FDA827A) {     // 1+x < sqrt(2)+
    if (ax >= 0x3ff00000) {  // x <= -1
      if (x == -1.0) return -kInf;
      return kNaN;
    }
    if (ax < 0x3e200000) {            // |x| < 2^-29
      if (ax < 0x3c900000) return x;  // |x| < 2^-54
      return x - x * x * 0.5;
    }
    if (hx > 0 || hx <= static_cast<int32_t>(0xbfd2bec4u)) {  // sqrt(2)/2- <= 1+x < sqrt(2)+
      k = 0;
      f = x;
      hu = 1;
    }
  }
  if (hx >= 0x7ff00000) return x + x;
  if (k != 0) {
    double u;
    if (hx < 0x43400000) {
      u = 1.0 + x;
      hu = hiWord(u);
      k = (hu >> 20) - 1023;
      c = (k > 0) ? 1.0 - (u - x) : x - (u - 1.0);  // the rounding error of 1+x
      c /= u;
    } else {
      u = x;
      hu = hiWord(u);
      k = (hu >> 20) - 1023;
      c = 0;
    }
    hu &= 0x000fffff;
    if (hu < 0x6a09e) {  // u < sqrt(2)
      u = withHi(u, hu | 0x3ff00000);
    } else {
      k += 1;
      u = withHi(u, hu | 0x3fe00000);
      hu = (0x00100000 - hu) >> 2;
    }
    f = u - 1.0;
  }
  const double hfsq = 0.5 * f * f;
  const double dk = k;
  if (hu == 0) {  // |f| < 2^-20
    if (f == 0.0) {
      if (k == 0) return 0.0;
      c += dk * ln2Lo;
      return dk * ln2Hi + c;
    }
    const double R = hfsq * (1.0 - 0.66666666666666666 * f);
    if (k == 0) return f - R;
    return dk * ln2Hi - ((R - (dk * ln2Lo + c)) - f);
  }
  const double s = f / (2.0 + f);
  const double z = s * s;
  const double R = z * (Lg1 + z * (Lg2 + z * (Lg3 + z * (Lg4 + z * (Lg5 + z * (Lg6 + z * Lg7))))));
  if (k == 0) return f - (hfsq - s * (hfsq + R));
  return dk * ln2Hi - ((hfsq - (s * (hfsq + R) + (dk * ln2Lo + c))) - f);
}

namespace {
// expm1 on [-0.5 ln2, 0.5 ln2]: scaled coefficients of the rational form.
constexpr double Q1 = fromWords(0xBFA11111, 0x111110F4);
constexpr double Q2 = fromWords(0x3F5A01A0, 0x19FE5585);
constexpr double Q3 = fromWords(0xBF14CE19, 0x9EAADBB7);
constexpr double Q4 = fromWords(0x3ED0CFCA, 0x86E65239);
constexpr double Q5 = fromWords(0xBE8AFDB7, 0x6E09C32D);
static_assert(Q1 == -3.33333333333331316428e-02);
static_assert(Q2 == 1.58730158725481460165e-03);
static_assert(Q3 == -7.93650757867487942473e-05);
static_assert(Q4 == 4.00821782732936239552e-06);
static_assert(Q5 == -2.01099218183624371326e-07);
}  // namespace

double expm1(double x) {
  int32_t hx = hiWord(x);
  const bool negative = hx < 0;
  hx &= 0x7fffffff;

  if (hx >= 0x4043687A) {    // |x| >= 56 ln2
    if (hx >= 0x40862E42) {  // |x| >= 709.78
      if (hx >= 0x7ff00000) {
        if (((hx & 0xfffff) | loWord(x)) != 0) return x + x;  // NaN
        return negative ? -1.0 : x;
      }
      if (x > expOverflow) return kInf;
    }
    if (negative) return -1.0;  // exp(x) is below half an ulp of 1
  }

  double hi, lo, c = 0.0;
  int k = 0;
  if (hx > 0x3fd62e42) {    // |x| > 0.5 ln2
    if (hx < 0x3FF0A2B2) {  // and |x| < 1.5 ln2
      if (!negative) {
        hi = x - ln2Hi;
        lo = ln2Lo;
        k = 1;
      } else {
        hi = x + ln2Hi;
        lo = -ln2Lo;
        k = -1;
      }
    } else {
      k = static_cast<int>(invLn2 * x + (negative ? -0.5 : 0.5));
      const double t = k;
      hi = x - t * ln2Hi;
      lo = t * ln2Lo;
    }
    x = hi - lo;
    c = (hi - x) - lo;
  } else if (hx < 0x3c900000) {  // |x| < 2^-54
    return x;
  }

  const double hfx = 0.5 * x;
  const double hxs = x * hfx;
  const double r1 = 1.0 + hxs * (Q1 + hxs * (Q2 + hxs * (Q3 + hxs * (Q4 + hxs * Q5))));
  double t = 3.0 - r1 * hfx;
  double e = hxs * ((r1 - t) / (6.0 - x * t));
  if (k == 0) return x - (x * e - hxs);
  e = (x * (e - c) - c);
  e -= hxs;
  if (k == -1) return 0.5 * (x - e) - 0.5;
  if (k == 1) {
    if (x < -0.25) return -2.0 * (e - (x + 0.5));
    return 1.0 + 2.0 * (x - e);
  }
  if (k <= -2 || k > 56) {  // exp(x)-1 is as good as expm1 here
    double y = 1.0 - (e - x);
    y = std::ldexp(y, k);
    return y - 1.0;
  }
  double y;
  if (k < 20) {
    t = fromWords(static_cast<uint32_t>(0x3ff00000 - (0x200000 >> k)), 0);  // 1 - 2^-k
    y = t - (e - x);
  } else {
    t = fromWords(static_cast<uint32_t>((0x3ff - k) << 20), 0);  // 2^-k
    y = x - (e + t);
    y += 1.0;
  }
  return std::ldexp(y, k);
}

namespace {
constexpr double bp[] = {1.0, 1.5};
constexpr double dp_h[] = {0.0, fromWords(0x3FE2B803, 0x40000000)};  // log2(1.5) high
constexpr double dp_l[] = {0.0, fromWords(0x3E4CFDEB, 0x43CFD006)};  // log2(1.5) low
static_assert(dp_h[1] == 5.84962487220764160156e-01);
static_assert(dp_l[1] == 1.35003920212974897128e-08);
constexpr double two53 = 9007199254740992.0;
constexpr double huge = 1.0e300;
constexpr double tiny = 1.0e-300;
// (3/2)*(log(x) - 2s - 2/3 s^3) as a polynomial in s^2
constexpr double L1 = fromWords(0x3FE33333, 0x33333303);
constexpr double L2 = fromWords(0x3FDB6DB6, 0xDB6FABFF);
constexpr double L3 = fromWords(0x3FD55555, 0x518F264D);
constexpr double L4 = fromWords(0x3FD17460, 0xA91D4101);
constexpr double L5 = fromWords(0x3FCD864A, 0x93C9DB65);
constexpr double L6 = fromWords(0x3FCA7E28, 0x4A454EEF);
static_assert(L1 == 5.99999999999994648725e-01);
static_assert(L2 == 4.28571428578550184252e-01);
static_assert(L3 == 3.33333329818377432918e-01);
static_assert(L4 == 2.72728123808534006489e-01);
static_assert(L5 == 2.30660745775561754067e-01);
static_assert(L6 == 2.06975017800338417784e-01);
constexpr double lg2 = fromWords(0x3FE62E42, 0xFEFA39EF);
constexpr double lg2_h = fromWords(0x3FE62E43, 0x00000000);
constexpr double lg2_l = fromWords(0xBE205C61, 0x0CA86C39);
static_assert(lg2 == 6.93147180559945286227e-01);
static_assert(lg2_h == 6.93147182464599609375e-01);
static_assert(lg2_l == -1.90465429995776804525e-09);
constexpr double ovt = 8.0085662595372944372e-17;         // -(1024 - log2(overflow + 0.5 ulp))
constexpr double cp = fromWords(0x3FEEC709, 0xDC3A03FD);  // 2/(3 ln2)
constexpr double cp_h = fromWords(0x3FEEC709, 0xE0000000);
constexpr double cp_l = fromWords(0xBE3E2FE0, 0x145B01F5);
static_assert(cp == 9.61796693925975554329e-01);
static_assert(cp_h == 9.61796700954437255859e-01);
static_assert(cp_l == -7.02846165095275826516e-09);
constexpr double ivln2 = fromWords(0x3FF71547, 0x652B82FE);
constexpr double ivln2_h = fromWords(0x3FF71547, 0x60000000);
constexpr double ivln2_l = fromWords(0x3E54AE0B, 0xF85DDF44);
static_assert(ivln2_h == 1.44269502162933349609e+00);
static_assert(ivln2_l == 1.92596299112661746887e-08);
}  // namespace

double pow(double x, double y) {
  const int32_t hx = hiWord(x);
  const uint32_t lx = loWord(x);
  const int32_t hy = hiWord(y);
  const uint32_t ly = loWord(y);
  int32_t ix = hx & 0x7fffffff;
  const int32_t iy = hy & 0x7fffffff;

  if ((iy | ly) == 0) return 1.0;               // x^0 = 1, even for NaN
  if (hx == 0x3ff00000 && lx == 0) return 1.0;  // 1^y = 1, even for NaN

  if (ix > 0x7ff00000 || (ix == 0x7ff00000 && lx != 0) || iy > 0x7ff00000 || (iy == 0x7ff00000 && ly != 0))
    return x + y;

  // For x < 0: is y an odd integer (1), an even integer (2), or not an integer (0)?
  int yisint = 0;
  if (hx < 0) {
    if (iy >= 0x43400000) {
      yisint = 2;
    } else if (iy >= 0x3ff00000) {
      const int k = (iy >> 20) - 0x3ff;
      if (k > 20) {
        const uint32_t j = ly >> (52 - k);
        if ((j << (52 - k)) == ly) yisint = 2 - static_cast<int>(j & 1);
      } else if (ly == 0) {
        const int32_t j = iy >> (20 - k);
        if ((j << (20 - k)) == iy) yisint = 2 - static_cast<int>(j & 1);
      }
    }
  }

  if (ly == 0) {
    if (iy == 0x7ff00000) {                           // y = +-inf
      if (((ix - 0x3ff00000) | lx) == 0) return 1.0;  // (-1)^+-inf = 1
      if (ix >= 0x3ff00000) return hy >= 0 ? y : 0.0;
      return hy < 0 ? -y : 0.0;
    }
    if (iy == 0x3ff00000) return hy < 0 ? 1.0 / x : x;
    if (hy == 0x40000000) return x * x;
    if (hy == 0x3fe00000 && hx >= 0) return std::sqrt(x);
  }

  double ax = std::fabs(x);
  if (lx == 0) {
    if (ix == 0x7ff00000 || ix == 0 || ix == 0x3ff00000) {  // x is +-0, +-inf, -1
      double z = ax;
      if (hy < 0) z = 1.0 / z;
      if (hx < 0) {
        if (((ix - 0x3ff00000) | yisint) == 0) {
          z = kNaN;  // (-1)^non-integer
        } else if (yisint == 1) {
          z = -z;
        }
      }
      return z;
    }
  }

  int n = (hx >> 31) + 1;              // 0 for negative x
  if ((n | yisint) == 0) return kNaN;  // negative^non-integer

  double s = 1.0;  // sign of the result
  if ((n | (yisint - 1)) == 0) s = -1.0;

  double t1, t2;
  if (iy > 0x41e00000) {    // |y| > 2^31
    if (iy > 0x43f00000) {  // |y| > 2^64: must overflow or underflow
      if (ix <= 0x3fefffff) return hy < 0 ? huge * huge : tiny * tiny;
      if (ix >= 0x3ff00000) return hy > 0 ? huge * huge : tiny * tiny;
    }
    if (ix < 0x3fefffff) return hy < 0 ? s * huge * huge : s * tiny * tiny;
    if (ix > 0x3ff00000) return hy > 0 ? s * huge * huge : s * tiny * tiny;
    // |1-x| <= 2^-20: log(x) by its series is accurate enough
    const double t = ax - 1.0;
    const double w = (t * t) * (0.5 - t * (0.3333333333333333333333 - t * 0.25));
    const double u = ivln2_h * t;
    const double v = t * ivln2_l - w * ivln2;
    t1 = withLo(u + v, 0);
    t2 = v - (t1 - u);
  } else {
    n = 0;
    if (ix < 0x00100000) {  // subnormal x
      ax *= two53;
      n -= 53;
      ix = hiWord(ax);
    }
    n += ((ix) >> 20) - 0x3ff;
    const int32_t j = ix & 0x000fffff;
    int k;
    ix = j | 0x3ff00000;
    if (j <= 0x3988E) {
      k = 0;  // |x| < sqrt(3/2)
    } else if (j < 0xBB67A) {
      k = 1;  // |x| < sqrt(3)
    } else {
      k = 0;
      n += 1;
      ix -= 0x00100000;
    }
    ax = withHi(ax, ix);

    // ss = s_h + s_l = (x-1)/(x+1) or (x-1.5)/(x+1.5)
    double u = ax - bp[k];
    double v = 1.0 / (ax + bp[k]);
    const double ss = u * v;
    const double s_h = withLo(ss, 0);
    double t_h = fromWords(static_cast<uint32_t>(((ix >> 1) | 0x20000000) + 0x00080000 + (k << 18)), 0);
    double t_l = ax - (t_h - bp[k]);
    const double s_l = v * ((u - s_h * t_h) - s_h * t_l);
    // log(ax)
    double s2 = ss * ss;
    double r = s2 * s2 * (L1 + s2 * (L2 + s2 * (L3 + s2 * (L4 + s2 * (L5 + s2 * L6)))));
    r += s_l * (s_h + ss);
    s2 = s_h * s_h;
    t_h = withLo(3.0 + s2 + r, 0);
    t_l = r - ((t_h - 3.0) - s2);
    u = s_h * t_h;
    v = s_l * t_h + t_l * ss;
    const double p_h = withLo(u + v, 0);
    const double p_l = v - (p_h - u);
    const double z_h = cp_h * p_h;
    const double z_l = cp_l * p_h + p_l * cp + dp_l[k];
    // log2(ax) = n + dp_h + z_h + z_l
    const double t = n;
    t1 = withLo(((z_h + z_l) + dp_h[k]) + t, 0);
    t2 = z_l - (((t1 - t) - dp_h[k]) - z_h);
  }

  // y*log2(x) as (y1+y2)*(t1+t2)
  const double y1 = withLo(y, 0);
  const double p_l = (y - y1) * t1 + y * t2;
  double p_h = y1 * t1;
  double z = p_l + p_h;
  int32_t j = hiWord(z);
  const uint32_t i = loWord(z);
  if (j >= 0x40900000) {  // z >= 1024
    if (((j - 0x40900000) | static_cast<int32_t>(i)) != 0) return s * huge * huge;
    if (p_l + ovt > z - p_h) return s * huge * huge;
  } else if ((j & 0x7fffffff) >= 0x4090cc00) {  // z <= -1075
    if (((static_cast<uint32_t>(j) - 0xc090cc00u) | i) != 0) return s * tiny * tiny;
    if (p_l <= z - p_h) return s * tiny * tiny;
  }

  // 2^(p_h+p_l)
  const int32_t iz = j & 0x7fffffff;
  int k = (iz >> 20) - 0x3ff;
  n = 0;
  if (iz > 0x3fe00000) {  // |z| > 0.5: n = nearest integer
    n = j + (0x00100000 >> (k + 1));
    k = ((n & 0x7fffffff) >> 20) - 0x3ff;
    const double t = fromWords(static_cast<uint32_t>(n & ~(0x000fffff >> k)), 0);
    n = ((n & 0x000fffff) | 0x00100000) >> (20 - k);
    if (j < 0) n = -n;
    p_h -= t;
  }
  const double t = withLo(p_l + p_h, 0);
  const double u = t * lg2_h;
  const double v = (p_l - (t - p_h)) * lg2 + t * lg2_l;
  z = u + v;
  const double w = v - (z - u);
  const double tt = z * z;
  const double tt1 = z - tt * (P1 + tt * (P2 + tt * (P3 + tt * (P4 + tt * P5))));
  const double r = (z * tt1) / (tt1 - 2.0) - (w + z * w);
  z = 1.0 - (r - z);
  return s * std::ldexp(z, n);
}

// --- sin, cos ----------------------------------------------------------------------
namespace {

constexpr double S1 = -1.66666666666666324348e-01;
constexpr double S2 = 8.33333333332248946124e-03;
constexpr double S3 = -1.98412698298579493134e-04;
constexpr double S4 = 2.75573137070700676789e-06;
constexpr double S5 = -2.50507602534068634195e-08;
constexpr double S6 = 1.58969099521155010221e-10;
constexpr double C1 = 4.16666666666666019037e-02;
constexpr double C2 = -1.38888888888741095749e-03;
constexpr double C3 = 2.48015872894767294178e-05;
constexpr double C4 = -2.75573143513906633035e-07;
constexpr double C5 = 2.08757232129817482790e-09;
constexpr double C6 = -1.13596475577881948265e-11;
constexpr double invpio2 = fromWords(0x3FE45F30, 0x6DC9C883);
constexpr double pio2_1 = fromWords(0x3FF921FB, 0x54400000);
constexpr double pio2_1t = fromWords(0x3DD0B461, 0x1A626331);
constexpr double pio2_2 = fromWords(0x3DD0B461, 0x1A600000);
constexpr double pio2_2t = fromWords(0x3BA3198A, 0x2E037073);
constexpr double pio2_3 = fromWords(0x3BA3198A, 0x2E000000);
constexpr double pio2_3t = fromWords(0x397B839A, 0x252049C1);
static_assert(invpio2 == 6.36619772367581382433e-01);
static_assert(pio2_1 == 1.57079632673412561417e+00);
static_assert(pio2_1t == 6.07710050650619224932e-11);

// sin(x + y) for |x| <= pi/4, y the tail of x (used when iy is 1).
double kernelSin(double x, double y, int iy) {
  const double z = x * x;
  const double w = z * z;
  const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
  const double v = z * x;
  if (iy == 0) return x + v * (S1 + z * r);
  return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

double kernelCos(double x, double y) {
  const double z = x * x;
  double w = z * z;
  const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
  const double hz = 0.5 * z;
  w = 1.0 - hz;
  return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// x - n * pi/2 as y[0] + y[1]; returns n. fdlibm's medium-size reduction (three
// parts of pi/2), exact for |x| < 2^20 * pi/2.
int remPio2(double x, double y[2]) {
  const int32_t ix = hiWord(x) & 0x7fffffff;
  constexpr double toInt = 6755399441055744.0;  // 1.5 * 2^52: rounds to the nearest integer
  const double fn = (x * invpio2 + toInt) - toInt;
  const int n = static_cast<int>(fn);
  double r = x - fn * pio2_1;
  double w = fn * pio2_1t;
  const int32_t j = ix >> 20;
  y[0] = r - w;
  int32_t i = j - ((hiWord(y[0]) >> 20) & 0x7ff);
  if (i > 16) {
    double t = r;
    w = fn * pio2_2;
    r = t - w;
    w = fn * pio2_2t - ((t - r) - w);
    y[0] = r - w;
    i = j - ((hiWord(y[0]) >> 20) & 0x7ff);
    if (i > 49) {
      t = r;
      w = fn * pio2_3;
      r = t - w;
      w = fn * pio2_3t - ((t - r) - w);
      y[0] = r - w;
    }
  }
  y[1] = (r - y[0]) - w;
  return n;
}

}  // namespace

double sin(double x) {
  const int32_t ix = hiWord(x) & 0x7fffffff;
  if (ix <= 0x3fe921fb) {
    if (ix < 0x3e500000) return x;  // |x| < 2^-26
    return kernelSin(x, 0.0, 0);
  }
  if (ix >= 0x7ff00000) return x - x;  // NaN or infinity
  double y[2];
  switch (remPio2(x, y) & 3) {
    case 0: return kernelSin(y[0], y[1], 1);
    case 1: return kernelCos(y[0], y[1]);
    case 2: return -kernelSin(y[0], y[1], 1);
    default: return -kernelCos(y[0], y[1]);
  }
}

double cos(double x) {
  const int32_t ix = hiWord(x) & 0x7fffffff;
  if (ix <= 0x3fe921fb) {
    if (ix < 0x3e46a09e) return 1.0;  // |x| < 2^-27 * sqrt(2)
    return kernelCos(x, 0.0);
  }
  if (ix >= 0x7ff00000) return x - x;
  double y[2];
  switch (remPio2(x, y) & 3) {
    case 0: return kernelCos(y[0], y[1]);
    case 1: return -kernelSin(y[0], y[1], 1);
    case 2: return -kernelCos(y[0], y[1]);
    default: return kernelSin(y[0], y[1], 1);
  }
}

}  // namespace vel::dmath
// NOLINTEND(readability-identifier-naming)
