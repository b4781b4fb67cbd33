#pragma once
// Elementary functions that give the same bits on every platform. The C
// libraries of the native build and of the wasm build round exp, log and pow
// differently in rare cases, which would make native and wasm projections
// disagree; these versions use only IEEE-exact operations (+ - * / sqrt and
// exponent scaling), so their results depend on nothing but the input.
// Same signatures and special-value behaviour as the std:: functions.

namespace vel::dmath {

double exp(double x);
double log(double x);
double pow(double x, double y);
double log1p(double x);
double expm1(double x);
// Sine and cosine (fdlibm's kernels). The argument reduction is exact for |x| below
// 2^20 * pi/2, which covers every angle the core uses (Box-Muller angles in [0, 2 pi)).
double sin(double x);
double cos(double x);

}  // namespace vel::dmath
