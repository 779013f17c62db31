#pragma once
// Surfaces coloured by a second field: each vertex by that field's value on a
// scale of its own, with its own colour bar titled with the field.
//
// - `potential`: the electrostatic potential as chemists draw it, red where
//   it is negative (where a molecule gives electrons, is attacked by
//   protons), white at zero, blue where positive; the range symmetric about
//   zero unless given.
// - `interaction`: sign(λ₂)ρ of a non-covalent interaction picture, blue
//   (hydrogen bonds, negative) through green (van der Waals, near zero) to
//   red (steric clashes, positive).

#include <string>

#include <nlohmann/json.hpp>

#include "figures/colours/colour_scale.h"

namespace nerovix {

enum class FieldScale { potential, interaction };

struct FieldColouring {
  std::string title;  // the colour bar's: "ESP (a.u.)"
  FieldScale scale = FieldScale::potential;
  double cmin = -1, cmax = 1;
};

// The colour of `fraction` (0 at cmin, 1 at cmax) of each scale, linear in
// sRGB between its stops as the page does; below 0 (or NaN) the first stop,
// above 1 the last. Plain functions, for files that carry colours.
Rgb potential_colour(double fraction);
Rgb interaction_colour(double fraction);
Rgb (*field_colour_function(FieldScale scale))(double);

// The scale as the figure script takes it, and the colour bar, titled.
nlohmann::json field_colour_scale(FieldScale scale);
nlohmann::json field_colour_bar(const FieldColouring& colouring);

// The range symmetric about zero that holds every finite value of
// [lowest, highest], its end rounded up to two significant digits; 1 when
// they are both zero or not finite.
double symmetric_limit(double lowest, double highest);

}  // namespace nerovix
