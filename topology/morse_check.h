#pragma once
// The Morse relation of the critical points of a density: maxima (nuclei and
// non-nuclear maxima) − bonds + rings − cages is 1 for a molecule (a density that vanishes far away) and 0
// for the points of one crystal cell (a function on the three-torus). A sum
// that does not hold means the search missed points or found spurious ones.

#include <string>

namespace nerovix {

struct MorseCheck {
  long long nuclei = 0;
  long long bonds = 0;
  long long rings = 0;
  long long cages = 0;
  bool periodic = false;  // the points of one crystal cell
  long long non_nuclear_maxima = 0;

  long long sum() const { return nuclei + non_nuclear_maxima - bonds + rings - cages; }
  long long expected() const { return periodic ? 0 : 1; }
  bool holds() const { return sum() == expected(); }
};

// One line for standard error when the relation fails, with the counts, e.g.
// "the critical points of water.cube break the Morse relation: 3 nuclei - 1
// bonds + 0 rings - 0 cages = 2, a molecule needs 1"; non-nuclear maxima
// are added after the nuclei ("0 nuclei + 8 non-nuclear maxima - 16 bonds
// ...").
std::string morse_failure_text(const MorseCheck& check, const std::string& file);

}  // namespace nerovix
