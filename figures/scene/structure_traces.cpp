/*
 * Draws a structure overlay as Plotly line traces: one for the cell's edges and one for each
 * distinct bond colour. Segments are gathered first and then joined into a trace by line_trace, so
 * many sticks cost few traces.
 */
#include "figures/scene/structure_traces.h"

#include <limits>
#include <map>
#include <string>
#include <tuple>

namespace nerovix {

using nlohmann::json;

namespace {

// Segments of one line trace, apart: a null between them breaks the line.
json line_trace(const std::string& name, const std::vector<std::pair<Point3, Point3>>& segments,
                const std::string& colour, double width) {
  json x = json::array(), y = json::array(), z = json::array();
  for (const auto& [a, b] : segments) {
    // Two segments give x as a, b, null, c, d, null; without the nulls a line would run from one
    // segment's end to the next one's start.
    x.insert(x.end(), {a.x, b.x, nullptr});
    y.insert(y.end(), {a.y, b.y, nullptr});
    z.insert(z.end(), {a.z, b.z, nullptr});
  }
  return {{"type", "scatter3d"},     {"mode", "lines"},  {"name", name},
          {"x", x},                  {"y", y},           {"z", z},
          {"connectgaps", false},    {"hoverinfo", "skip"},
          {"line", {{"width", width}, {"color", colour}}}, {"showlegend", false}};
}

std::string css_colour(const Rgb8& c) {
  return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

}  // namespace

void add_structure_traces(PlotlyFigure& scene, const StructureOverlay& structure, bool dark) {
  if (!structure.cell_edges.empty()) {
    std::vector<std::pair<Point3, Point3>> edges;
    for (const SceneSegment& e : structure.cell_edges) edges.emplace_back(e.from, e.to);
    scene.add_trace(line_trace("cell", edges, dark ? "#d0d0d0" : "black", 3));
  }
  // Grouped by colour, not element, so elements of equal colour share a trace. The map's ordering
  // makes the order of the traces independent of the atoms' order.
  std::map<std::tuple<int, int, int>, std::vector<std::pair<Point3, Point3>>> by_colour;
  for (const BondHalf& h : structure.bond_halves) by_colour[{h.colour.r, h.colour.g, h.colour.b}].emplace_back(h.from, h.to);
  for (const auto& [key, halves] : by_colour) {
    const auto& [r, g, b] = key;
    const Rgb8 colour{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
    scene.add_trace(line_trace("bonds", halves, css_colour(colour), 10));
  }
}

}  // namespace nerovix
