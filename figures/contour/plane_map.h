#pragma once
// The contour map of one grid plane with what lies in it: the critical
// points within half a grid step of the plane in the page's marker colours
// (atoms blue, bond points red, ring points orange, cage points light
// green; on a cell's face their periodic images too), the atoms among them
// labelled once, and the bond path of each bond point drawn, as its two halves from the point to the nuclei it joins,
// projected onto the plane.

#include <optional>
#include <string>
#include <vector>

#include "figures/contour/contour_map.h"
#include "figures/contour/grid_plane.h"

namespace nerovix {

enum class MapPointKind { atom, bond, ring, cage };

struct MapPoint {
  MapPointKind kind = MapPointKind::atom;
  std::string label;  // drawn for atoms: "O1"
  Point3 position;    // Å
};

struct MapBondPath {
  Point3 bond_point;                // Å
  std::array<Point3, 2> ends;       // Å: the nuclei the path runs to
};

struct PlaneMapRequest {
  std::string title;
  ContourField field = ContourField::density;
  std::vector<double> levels{};  // empty: the field's usual levels
  // The names of the grid's three axes, for the map's axis titles where
  // they do not run along x, y or z ("a", "b", "c").
  std::array<std::string, 3> axis_names{"a", "b", "c"};
};

ContourMap plane_contour_map(const GridPlane& plane, const PlaneMapRequest& request,
                             const std::vector<MapPoint>& points, const std::vector<MapBondPath>& paths);

}  // namespace nerovix
