/*
 * Turns a ContourMap into a drawn page. write_contour_map checks the file name and the sample
 * counts, has contour_map_layout fit the plane into a frame, and passes draw to write_cairo_file
 * as the callback that paints. Positions pass through two conversions: place takes grid indices to
 * Å, and MapLayout::page_of takes Å to page points with y down. The drawing steps share the cairo
 * context, whose colour, line width, dash and clip persist between calls, so their order and their
 * resets matter.
 */
#include "figures/contour/contour_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "base/failure.h"
#include "figures/charts/axis_ticks.h"
#include "figures/charts/cairo_file.h"
#include "figures/charts/cairo_text.h"

namespace nerovix {

namespace {

constexpr double plot_side = 460;  // the frame's longer side, in points
// The margins hold what draw_axes puts outside the frame: the axis titles sit 40 points left of it
// and 34 below it, and the title and subtitle have their baselines at 24 and 42 from the top.
constexpr double margin_left = 66, margin_right = 26, margin_top = 62, margin_bottom = 52;
constexpr RgbColour positive_line = rgb_of_hex(0x1f3a93);
constexpr RgbColour negative_line = rgb_of_hex(0xb22222);
constexpr RgbColour marker_outline = rgb_of_hex(0x2f4f4f);  // DarkSlateGrey, as the page's markers
constexpr RgbColour ink{0, 0, 0};

// Column and row may be fractions, since contour points fall between samples. With origin (1, 2),
// u_step (0.5, 0) and v_step (0.1, 0.4), column 2.5 of row 1 lands at (2.35, 2.4).
PlanePoint place(const ContourMap& map, double column, double row) {
  return {map.origin.u + column * map.u_step.u + row * map.v_step.u,
          map.origin.v + column * map.u_step.v + row * map.v_step.v};
}

// The map from indices to Å is linear, so the plane is a parallelogram and its extremes lie at
// these four corners. The last index is one less than the count: 5 columns span 4 steps.
std::array<PlanePoint, 4> grid_corners(const ContourMap& map) {
  const double last_column = static_cast<double>(map.samples.columns) - 1;
  const double last_row = static_cast<double>(map.samples.rows) - 1;
  return {place(map, 0, 0), place(map, last_column, 0), place(map, last_column, last_row), place(map, 0, last_row)};
}

void set_colour(cairo_t* cr, const RgbColour& c) { cairo_set_source_rgb(cr, c.red, c.green, c.blue); }

void draw_lines(cairo_t* cr, const ContourMap& map, const MapLayout& layout) {
  cairo_set_line_width(cr, 0.7);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double dash[] = {3.0, 2.0};
  for (const ContourLevel& level : map.levels) {
    // A level of exactly zero takes the positive colour.
    set_colour(cr, level.value < 0 ? negative_line : positive_line);
    // A count of 0 turns dashing off, so a solid level does not inherit the dashes of the one
    // before it.
    cairo_set_dash(cr, dash, level.dashed ? 2 : 0, 0);
    for (const ContourLine& line : contour_lines(map.samples, level.value)) {
      for (std::size_t n = 0; n < line.points.size(); ++n) {
        const PlanePoint p = layout.page_of(place(map, line.points[n].u, line.points[n].v));
        if (n == 0) {
          cairo_move_to(cr, p.u, p.v);
        } else if (line.closed && n + 1 == line.points.size()) {
          // The final point of a closed line is replaced by a close, which joins the ends with a
          // round corner instead of leaving two loose ends. Four points give one move, two lines
          // and the close.
          cairo_close_path(cr);
        } else {
          cairo_line_to(cr, p.u, p.v);
        }
      }
      cairo_stroke(cr);
    }
  }
  // The dash pattern would otherwise carry over to the bond paths and marker outlines.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void draw_overlays(cairo_t* cr, const ContourMap& map, const MapLayout& layout) {
  set_colour(cr, ink);
  cairo_set_line_width(cr, 1.2);
  for (const auto& path : map.bond_paths) {
    for (std::size_t n = 0; n < path.size(); ++n) {
      const PlanePoint p = layout.page_of(path[n]);
      n == 0 ? cairo_move_to(cr, p.u, p.v) : cairo_line_to(cr, p.u, p.v);
    }
    cairo_stroke(cr);
  }
  for (const MapMarker& marker : map.markers) {
    const PlanePoint p = layout.page_of(marker.position);
    // Starting a sub-path leaves no current point, so the arc begins on the circle without a line
    // leading in.
    cairo_new_sub_path(cr);
    cairo_arc(cr, p.u, p.v, 3.5, 0, 2 * M_PI);
    set_colour(cr, marker.colour);
    // Filling keeps the circle's path for the outline, which is stroked over the fill's edge: 0.8
    // wide about a radius of 3.5, it reaches out to 3.9.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.8);
    set_colour(cr, marker_outline);
    cairo_stroke(cr);
  }
}

void draw_labels(cairo_t* cr, const ContourMap& map, const MapLayout& layout) {
  // Each label stands on the side of its marker away from the plot's
  // middle, where the lines of a molecule thin out.
  set_colour(cr, ink);
  const double middle = (layout.left + layout.right) / 2;
  for (const MapMarker& marker : map.markers) {
    if (marker.label.empty()) continue;
    const PlanePoint p = layout.page_of(marker.position);
    const double slack = 0.5;  // points
    // Labels are drawn without the clip, so a marker beyond the frame has to be skipped here or
    // its text would stand alone. The slack keeps markers that rounding puts just past an edge.
    if (p.u < layout.left - slack || p.u > layout.right + slack || p.v < layout.top - slack || p.v > layout.bottom + slack) {
      continue;
    }
    const bool right = p.u >= middle;
    // In a frame from 66 to 526 the middle is 296: a marker at 100 has its label anchored at 94
    // with alignment 1, one at 400 at 406 with alignment 0.
    show_text(cr, marker.label, p.u + (right ? 6 : -6), p.v - 6, 10, right ? 0 : 1);
  }
}

void draw_axes(cairo_t* cr, const ContourMap& map, const MapLayout& layout) {
  set_colour(cr, ink);
  cairo_set_line_width(cr, 0.8);
  cairo_rectangle(cr, layout.left, layout.top, layout.right - layout.left, layout.bottom - layout.top);
  cairo_stroke(cr);
  const double u_span = (layout.right - layout.left) / layout.scale;
  const double v_span = (layout.bottom - layout.top) / layout.scale;
  // One step serves both axes, taken from the longer span, so ticks are equally far apart across
  // and up the page.
  const double step = tick_step(std::max(u_span, v_span), 8);
  // Starts at the first multiple of the step not below the lower edge: from -1.3 with step 0.5,
  // ceil(-2.6) gives -2 and the first tick is -1. The 1e-9 terms keep a tick that falls on either
  // edge when rounding moves it slightly outside.
  for (double u = std::ceil(layout.u_lowest / step - 1e-9) * step; u <= layout.u_lowest + u_span + step * 1e-9; u += step) {
    const double x = layout.page_of({u, layout.v_lowest}).u;
    cairo_move_to(cr, x, layout.bottom);
    cairo_line_to(cr, x, layout.bottom + 4);
    cairo_stroke(cr);
    show_text(cr, tick_text(u, step), x, layout.bottom + 15, 9, 0.5);
  }
  for (double v = std::ceil(layout.v_lowest / step - 1e-9) * step; v <= layout.v_lowest + v_span + step * 1e-9; v += step) {
    const double y = layout.page_of({layout.u_lowest, v}).v;
    cairo_move_to(cr, layout.left, y);
    cairo_line_to(cr, layout.left - 4, y);
    cairo_stroke(cr);
    show_text(cr, tick_text(v, step), layout.left - 6, y + 3, 9, 1);
  }
  show_text(cr, map.u_title, (layout.left + layout.right) / 2, layout.bottom + 34, 11, 0.5);
  // The vertical title is drawn at the origin of a moved and turned coordinate system, reading
  // upwards. Restoring puts the page's own coordinates back for the two titles that follow.
  cairo_save(cr);
  cairo_translate(cr, layout.left - 40, (layout.top + layout.bottom) / 2);
  cairo_rotate(cr, -M_PI / 2);
  show_text(cr, map.v_title, 0, 0, 11, 0.5);
  cairo_restore(cr);
  show_text(cr, map.title, layout.width / 2, 24, 13, 0.5);
  show_text(cr, map.subtitle, layout.width / 2, 42, 9.5, 0.5);
}

void draw(cairo_t* cr, const ContourMap& map, const MapLayout& layout) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_save(cr);
  cairo_rectangle(cr, layout.left, layout.top, layout.right - layout.left, layout.bottom - layout.top);
  // Bond paths and markers can reach past the plane, so they are cut at the frame. The clip lasts
  // until the restore, which must come before the labels and axes because those draw outside it.
  cairo_clip(cr);
  draw_lines(cr, map, layout);
  draw_overlays(cr, map, layout);
  cairo_restore(cr);
  // Labels of markers on the frame's edges may stand beside it.
  draw_labels(cr, map, layout);
  // Drawn last, so the frame's line covers the cut ends of the contours.
  draw_axes(cr, map, layout);
}

}  // namespace

MapLayout contour_map_layout(const ContourMap& map) {
  const auto corners = grid_corners(map);
  double u_low = corners[0].u, u_high = corners[0].u, v_low = corners[0].v, v_high = corners[0].v;
  for (const PlanePoint& c : corners) {
    u_low = std::min(u_low, c.u);
    u_high = std::max(u_high, c.u);
    v_low = std::min(v_low, c.v);
    v_high = std::max(v_high, c.v);
  }
  // The tiny floor avoids a division by zero when the corners coincide.
  const double longest = std::max({u_high - u_low, v_high - v_low, 1e-300});
  MapLayout layout;
  // A plane of 10 × 5 Å gets a scale of 46, a frame from (66, 62) to (526, 292) and a page of 552
  // × 344.
  layout.scale = plot_side / longest;
  layout.u_lowest = u_low;
  layout.v_lowest = v_low;
  layout.left = margin_left;
  layout.top = margin_top;
  layout.right = layout.left + (u_high - u_low) * layout.scale;
  layout.bottom = layout.top + (v_high - v_low) * layout.scale;
  // A narrow plane still gets a page 360 wide, leaving room for the titles. One of 2 × 10 Å would
  // otherwise have only 184.
  layout.width = std::max(layout.right + margin_right, 360.0);
  layout.height = layout.bottom + margin_bottom;
  return layout;
}

void write_contour_map(const std::string& file, const ContourMap& map) {
  if (!is_cairo_file_name(file)) throw Failure(file + ": a contour map is written as .svg, .pdf or .png, by the file's ending");
  // Contours need at least one cell between samples, and the counts must describe the value array
  // exactly. Both are checked before the layout and before the output is started.
  if (map.samples.columns < 2 || map.samples.rows < 2 ||
      map.samples.columns * map.samples.rows != map.samples.values.size()) {
    throw Failure(file + ": a contour map needs a plane of at least 2 × 2 samples, not " +
                  std::to_string(map.samples.columns) + " × " + std::to_string(map.samples.rows) + " with " +
                  std::to_string(map.samples.values.size()) + " values");
  }
  const MapLayout layout = contour_map_layout(map);
  write_cairo_file(file, layout.width, layout.height, [&](cairo_t* cr) { draw(cr, map, layout); });
}

}  // namespace nerovix
