/*
 * Builds the text of the two input files, one fixed and the other filled in from a MapInput. Plane
 * points and the height are converted from Å to bohr, the ranges are not.
 */
#include "setup/map_input.h"

#include "readers/plot_window.h"
#include "base/number_text.h"

namespace nerovix {

namespace {

std::string point_line(const PlanePoint& point, double height) {
  return number_text(point.x / bohr_to_ang) + " " + number_text(point.y / bohr_to_ang) + " " +
         number_text(height / bohr_to_ang) + "\n";
}

std::string range_line(double min, double max, double inc) {
  return number_text(min) + " " + number_text(max) + " " + number_text(inc) + "\n";
}

}  // namespace

std::string trho_input_text() { return "TOPO\nTRHO\n-1\n1,0,1,0,30,10,10.,5.\nEND\n"; }

std::string pl2d_input_text(const MapInput& in) {
  std::string maps;
  // With only the first and third of the flags set this gives 1,0,1,0,0,0,0,0,0,0,0,0.
  for (std::size_t i = 0; i < in.maps.size(); ++i) {
    if (i > 0) maps += ',';
    maps += in.maps[i] ? '1' : '0';
  }
  // The three points share one height, which keeps the map plane at constant z.
  return "TOPO\nPL2D\n0\n" + point_line(in.a, in.height) + "0\n" + point_line(in.b, in.height) + "0\n" +
         point_line(in.c, in.height) + "3\n0\n30,15.0\n1\n" + range_line(in.x_min, in.x_max, in.x_inc) +
         range_line(in.y_min, in.y_max, in.y_inc) + maps + "\n" + in.title + "\n1\n2.,0.0,0\n2.2,1,1,1\n36,0\nEND\n";
}

}  // namespace nerovix
