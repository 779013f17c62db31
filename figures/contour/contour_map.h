#pragma once
// A contour map as a paper prints it: the lines of each level of a field on
// one grid plane, the bond paths and critical points over them, the atoms
// labelled, axes in Å with ticks and a title. Drawn by cairo, as vector
// graphics for SVG and PDF and as pixels for PNG.

#include <string>
#include <vector>

#include "figures/colours/rgb_colour.h"
#include "figures/contour/contour_levels.h"
#include "figures/contour/contour_lines.h"

namespace nerovix {

struct MapMarker {
  PlanePoint position;  // Å, on the map's axes
  RgbColour colour;
  std::string label;  // empty: none drawn
};

struct ContourMap {
  std::string title;
  std::string subtitle;
  std::string u_title;  // the horizontal axis, "x (Å)"
  std::string v_title;
  PlaneSamples samples;
  // Sample (column, row) lies at origin + column u_step + row v_step, in Å
  // on the map's axes; v_step may lean (a cell's face), never reverse u.
  PlanePoint origin;
  PlanePoint u_step{1, 0};
  PlanePoint v_step{0, 1};
  std::vector<ContourLevel> levels;
  std::vector<std::vector<PlanePoint>> bond_paths;  // Å
  std::vector<MapMarker> markers;
};

// Where the map's points land on the page (points of 1/72 inch, y down).
struct MapLayout {
  double width = 0;
  double height = 0;
  double left = 0, top = 0, right = 0, bottom = 0;  // the plot's frame
  double u_lowest = 0, v_lowest = 0;                // Å at the frame's lower left corner
  double scale = 0;                                 // page points per Å, the same along both axes

  PlanePoint page_of(const PlanePoint& angstrom) const {
    return {left + (angstrom.u - u_lowest) * scale, bottom - (angstrom.v - v_lowest) * scale};
  }
};

MapLayout contour_map_layout(const ContourMap& map);

// Writes `file` whole, as SVG, PDF or PNG by its ending (.svg, .pdf, .png);
// another ending fails naming the file, and so do counts that do not match
// the values.
void write_contour_map(const std::string& file, const ContourMap& map);

}  // namespace nerovix
