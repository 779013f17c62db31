#pragma once
// The two input files of the outside program, byte for byte: every line ends
// in a line feed, the last one included.

#include <array>
#include <string>

namespace nerovix {

// trho.inp: the topology analysis (5 lines, 38 bytes).
std::string trho_input_text();

// A point of the map plane: x and y in Å.
struct PlanePoint {
  double x = 0.0;
  double y = 0.0;
};

// What one slice's map input needs; everything else in it is fixed.
struct MapInput {
  PlanePoint a, b, c;   // the plane points, in Å
  double height = 0.0;  // the slice height z, in Å
  double x_min = 0.0, x_max = 0.0, x_inc = 0.0;  // Å, written as entered
  double y_min = 0.0, y_max = 0.0, y_inc = 0.0;
  // SURFRHOO, SURFSPDE, SURFLAPP, SURFLAPM, SURFGRHO, SURFKKIN, SURFGKIN,
  // SURFVIRI, SURFELFB, TRAJGRAD, MOLGRAPH, TRAJMOLG, in that order.
  std::array<bool, 12> maps{};
  std::string title;  // the name of the calculation directory
};

// pl2d.inp of one slice (21 lines). Positions go to the program in bohr.
std::string pl2d_input_text(const MapInput& input);

}  // namespace nerovix
