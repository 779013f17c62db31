#pragma once
// How an atom is drawn as a sphere, by element: the CPK-like colours
// molecular viewers use (those of Jmol) and the covalent radii of Cordero
// et al. (2008), for atomic numbers 1 to 112. Scenes and pictures share it.

#include <cstdint>

namespace nerovix {

struct Rgb8 {
  std::uint8_t r = 0, g = 0, b = 0;  // sRGB
};

struct ElementStyle {
  Rgb8 colour;
  double covalent_radius = 0;  // Å
};

// The style of atomic number `z`; a number outside 1 to 112 gets a neutral
// grey and a radius of 1.5 Å, so an odd entry still shows.
ElementStyle element_style(long long z);

// The radius of an atom's ball in a ball-and-stick scene: half its covalent
// radius, so bonded balls stay apart.
inline double atom_ball_radius(long long z) { return element_style(z).covalent_radius / 2; }

}  // namespace nerovix
