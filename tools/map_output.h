#pragma once
// A map run of the stand-in: pl2d.out with the echo of the plot window, and
// one Surfer grid file (DSAA) per requested field in the working directory.
// Grid rows run along x (values per row: the x points), one row per y point,
// each row starting on a new line, eight values to a line. The trajectory and
// molecular graph outputs (TRAJGRAD, MOLGRAPH, TRAJMOLG) are placeholder
// texts: the stand-in draws no gradient paths.

#include <ostream>
#include <string>

#include "tools/keyword_input.h"
#include "tools/structure_file.h"

namespace nerovix::standin {

// The point of the map plane at (x, y) Å: from A along B - A and, at right
// angles in the plane, towards C.
struct MapPlane {
  explicit MapPlane(const MapRequest& request);
  Vec3 at(double x_ang, double y_ang) const;
  Vec3 origin, along, across;  // unit vectors in bohr
};

// Writes the grid files into `directory` and the run's text output to `out`.
void run_map(const Structure& structure, const MapRequest& request, const std::string& directory, std::ostream& out);

}  // namespace nerovix::standin
