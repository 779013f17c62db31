#pragma once
// The structure file of the stand-in, read from `fort.9` (the real program's
// wavefunction file stands there). A small keyword text:
//
//   # comment lines and blank lines are ignored
//   TITLE any text up to the end of the line
//   UNITS ANGSTROM            (or BOHR; for the lattice and the atoms)
//   LATTICE                   (optional: a crystal, periodic along a, b, c)
//     ax ay az
//     bx by bz
//     cx cy cz
//   ATOMS
//     Z  x  y  z              (atomic number 1 to 112 and Cartesian position)
//     ...
//   END
//
// UNITS and ATOMS are required, each keyword at most once, UNITS before any
// positions. Anything else is an error naming the file, the line and what was
// expected there.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/space.h"

namespace nerovix::standin {

struct Atom {
  int atomic_number = 0;
  Vec3 position;  // bohr
};

struct Structure {
  std::string title;
  std::vector<Atom> atoms;
  std::optional<std::array<Vec3, 3>> lattice;  // bohr; set for crystals
};

// `file` names the file in failures (InputFailure).
Structure parse_structure(std::string_view text, std::string_view file);

}  // namespace nerovix::standin
