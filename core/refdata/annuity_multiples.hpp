#pragma once
// The IRS expected-return multiples for annuities (26 CFR 1.72-9, reprinted in IRS
// Pub 939): Table V (one life), Table VI (joint and last survivor) and Table VIA (joint
// life only), unisex, for whole ages 5 to 115 at the nearest birthday. From
// published/annuity-tables, carried in the built-in tables.
#include <optional>

namespace vel::refdata {

// Nullopt for an age outside 5 to 115 or not a whole number.
std::optional<double> singleLifeMultiple(double age);                       // Table V
std::optional<double> jointLastSurvivorMultiple(double ageA, double ageB);  // Table VI
std::optional<double> jointLifeOnlyMultiple(double ageA, double ageB);      // Table VIA

}  // namespace vel::refdata
