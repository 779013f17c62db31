// density_grid STRUCTURE_FILE OUTPUT [SPACING]: writes the stand-in's
// promolecular density of a structure file (see structure_file.h) on a grid,
// as a cube file for a molecule (4 bohr beyond the atoms) or as an XSF
// crystal cell. SPACING is in bohr, 0.1 unless given.
#include <fstream>
#include <iostream>
#include <string>

#include "base/conversions.h"
#include "base/failure.h"
#include "base/text_lines.h"
#include "tools/density_grid.h"
#include "tools/structure_file.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: density_grid STRUCTURE_FILE OUTPUT [SPACING]\n";
    return 2;
  }
  try {
    const std::string input = argv[1];
    const auto structure = nerovix::standin::parse_structure(nerovix::read_text_file(input), input);
    const double spacing = argc == 4 ? nerovix::decimal_of(argv[3], "SPACING") : 0.1;
    if (!(spacing > 0.0)) throw nerovix::Failure("SPACING must be above 0");
    const std::string text = structure.lattice ? nerovix::standin::density_xsf_text(structure, spacing)
                                               : nerovix::standin::density_cube_text(structure, spacing, 4.0);
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    out.close();
    if (!out) throw nerovix::Failure(std::string(argv[2]) + ": cannot be written");
  } catch (const nerovix::Failure& failure) {
    std::cerr << failure.what() << "\n";
    return 1;
  }
  return 0;
}
