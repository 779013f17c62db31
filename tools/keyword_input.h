#pragma once
// The keyword input the stand-in reads on standard input, as the set-up
// writes it: "TOPO", then "TRHO" (topology analysis) or "PL2D" (one map),
// their lines, and "END". Numbers on a line are separated by blanks or
// commas, as Fortran's list-directed input takes them.

#include <array>
#include <string>
#include <string_view>

#include "tools/space.h"

namespace nerovix::standin {

// The twelve map outputs, in the order of the map line.
inline constexpr std::array<const char*, 12> map_keywords = {"SURFRHOO", "SURFSPDE", "SURFLAPP", "SURFLAPM",
                                                            "SURFGRHO", "SURFKKIN", "SURFGKIN", "SURFVIRI",
                                                            "SURFELFB", "TRAJGRAD", "MOLGRAPH", "TRAJMOLG"};

struct MapRequest {
  Vec3 a, b, c;                             // plane points, bohr
  double x_min = 0, x_max = 0, x_inc = 0;   // Å, along B - A from A
  double y_min = 0, y_max = 0, y_inc = 0;   // Å, across, towards C
  std::array<bool, 12> maps{};
  std::string title;
};

struct KeywordInput {
  bool topology = false;  // TRHO; otherwise PL2D with `map`
  MapRequest map;
};

// `source` names the input in failures (InputFailure with line numbers).
KeywordInput parse_keyword_input(std::string_view text, std::string_view source);

// Points along one axis of the map: min, min + inc, ... up to max.
long long axis_points(double min, double max, double inc);

}  // namespace nerovix::standin
