/*
 * Gathers what a contour map of one grid plane shows into a ContourMap, without drawing. Samples
 * and steps come straight from the GridPlane, levels from the request or from the range of the
 * plane's values, and the subtitle is worded from the levels chosen. Bond paths and points are
 * kept if steps_off puts them near the plane, then placed with on_map. The order of the markers
 * matters, because later ones are painted over earlier ones.
 */
#include "figures/contour/plane_map.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"

namespace nerovix {

namespace {

// Half a step assigns a point to its nearest plane; one exactly halfway belongs to both
// neighbours.
constexpr double in_plane = 0.5;  // grid steps

RgbColour colour_of(MapPointKind kind) {
  switch (kind) {
    case MapPointKind::atom: return rgb_of_hex(0x0000ff);   // "blue"
    case MapPointKind::bond: return rgb_of_hex(0xff0000);   // "red"
    case MapPointKind::ring: return rgb_of_hex(0xffa500);   // "orange"
    // Leaves the switch for the return below, which gives the cage colour.
    case MapPointKind::cage: break;
  }
  return rgb_of_hex(0x90ee90);  // "lightgreen"
}

// "x (Å)" when `direction` runs along a Cartesian axis, else the grid axis.
std::string axis_title(const Point3& direction, const std::string& grid_axis, bool square) {
  const double parts[] = {direction.x, direction.y, direction.z};
  for (int a = 0; a < 3; ++a) {
    // The direction has unit length, so one component of ±1 means it runs along that axis. A
    // direction of (0, -1, 0) gives "−y (Å)".
    if (std::fabs(std::fabs(parts[a]) - 1) < 1e-9) {
      return std::string(parts[a] < 0 ? "−" : "") + static_cast<char>('x' + a) + " (Å)";
    }
  }
  // The second map axis is perpendicular to the first and may differ from the grid axis it came
  // from, hence the other wording.
  return (square ? "⊥ " : "along ") + grid_axis + " (Å)";
}

std::string levels_text(const std::vector<ContourLevel>& levels, bool given) {
  if (levels.empty()) return "no contour level within the plane's values";
  // The ends of the list are taken as the lowest and highest level, so the levels must be in
  // ascending order.
  const bool both_signs = levels.front().value < 0 && levels.back().value > 0;
  const std::string range = "from " + number_text(levels.front().value) + " to " + number_text(levels.back().value) + " a.u.";
  const std::string kind = given ? std::to_string(levels.size()) + " given levels " : std::string(both_signs ? "±" : "") + "1, 2, 4, 8 × 10ⁿ ";
  return kind + range + (levels.front().value < 0 ? ", negative dashed" : "");
}

}  // namespace

ContourMap plane_contour_map(const GridPlane& plane, const PlaneMapRequest& request,
                             const std::vector<MapPoint>& points, const std::vector<MapBondPath>& paths) {
  ContourMap map;
  map.title = request.title;
  map.samples = plane.samples();
  map.origin = plane.origin;
  map.u_step = plane.u_step;
  map.v_step = plane.v_step;
  if (request.levels.empty()) {
    // Both iterators are dereferenced, so the plane must hold at least one value.
    const auto [lowest, highest] = std::minmax_element(plane.values.begin(), plane.values.end());
    map.levels = contour_levels(request.field, *lowest, *highest);
  } else {
    map.levels = given_contour_levels(request.levels);
  }
  map.subtitle = levels_text(map.levels, !request.levels.empty());
  map.u_title = axis_title(plane.u_direction, request.axis_names[static_cast<std::size_t>(plane.u_axis)], false);
  map.v_title = axis_title(plane.v_direction, request.axis_names[static_cast<std::size_t>(plane.v_axis)], true);

  for (const MapBondPath& path : paths) {
    // Written as a negated comparison so that a NaN distance is left out too. Only the bond point
    // is tested; the nuclei may lie off the plane and are projected onto it.
    if (!(std::fabs(plane.steps_off(path.bond_point)) <= in_plane)) continue;
    map.bond_paths.push_back({plane.on_map(path.ends[0]), plane.on_map(path.bond_point), plane.on_map(path.ends[1])});
  }
  // Atoms last, so their markers and labels stand over the others'.
  for (const MapPointKind kind : {MapPointKind::bond, MapPointKind::ring, MapPointKind::cage, MapPointKind::atom}) {
    for (const MapPoint& point : points) {
      if (point.kind != kind || !(std::fabs(plane.steps_off(point.position)) <= in_plane)) continue;
      // A periodic image is drawn again at the face's far edges but labelled once.
      bool labelled = kind != MapPointKind::atom;
      for (const Point3& image : plane.shown_images(point.position)) {
        // Points other than atoms start as labelled and so get no text. An atom on a cell corner
        // gets four markers, with its label on the first.
        map.markers.push_back({plane.on_map(image), colour_of(kind), labelled ? "" : point.label});
        labelled = true;
      }
    }
  }
  return map;
}

}  // namespace nerovix
