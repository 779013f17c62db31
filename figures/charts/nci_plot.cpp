/*
 * Sorts pairs of s and sign(λ₂)ρ into a fixed grid of bins and draws each occupied bin as a
 * coloured rectangle under a frame, a dashed level line, ticks and titles. Binning ends before
 * cairo starts, so the drawing callback only reads the bins, and the returned counts tell how many
 * points and bins fell inside the plotted range.
 */
#include "figures/charts/nci_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/failure.h"
#include "figures/charts/axis_ticks.h"
#include "figures/charts/cairo_file.h"
#include "figures/charts/cairo_text.h"
#include "figures/colours/field_colours.h"

namespace nerovix {

namespace {

// In points; with the margins the page is 554 wide and 438 high.
constexpr double left = 70, top = 46, plot_width = 460, plot_height = 340, right_margin = 24, bottom_margin = 52;
constexpr int columns = 460, rows = 340;  // one bin a point

struct Bins {
  std::vector<std::size_t> counts = std::vector<std::size_t>(columns * rows, 0);
  std::size_t largest = 0;
};

Bins binned(const NciPlot& plot, std::span<const double> s, std::span<const double> x, NciPlotCounts& counts) {
  Bins bins;
  for (std::size_t n = 0; n < s.size(); ++n) {
    // Maps -rho_cut to 0 and rho_cut to 1. With rho_cut 0.05 and s_max 2, the point x = 0, s = 0.5
    // gives u = 0.5 and v = 0.25, so column 230 of row 85.
    const double u = (x[n] + plot.rho_cut) / (2 * plot.rho_cut);
    const double v = s[n] / plot.s_max;
    // The upper bounds are exclusive because u or v equal to 1 would index one column or row past
    // the grid.
    if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) continue;  // NaN too
    std::size_t& bin = bins.counts[static_cast<std::size_t>(v * rows) * columns + static_cast<std::size_t>(u * columns)];
    if (bin++ == 0) ++counts.bins;
    bins.largest = std::max(bins.largest, bin);
    ++counts.drawn;
  }
  return bins;
}

void draw(cairo_t* cr, const NciPlot& plot, const Bins& bins) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // Each bin in the colour of its sign(λ₂)ρ, darker for more points (log).
  const double log_largest = std::log1p(static_cast<double>(bins.largest));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::size_t count = bins.counts[static_cast<std::size_t>(row * columns + column)];
      if (count == 0) continue;
      const Rgb c = interaction_colour((column + 0.5) / columns);
      // The fullest bin gets weight 1 and half the colour's brightness. If it holds 100 points, a
      // bin of one gets about 0.45 and keeps about 78 percent. With no points log_largest is 0,
      // but then each bin is skipped before this division.
      const double weight = 0.35 + 0.65 * std::log1p(static_cast<double>(count)) / log_largest;
      cairo_set_source_rgb(cr, c.r * (1 - 0.5 * weight), c.g * (1 - 0.5 * weight), c.b * (1 - 0.5 * weight));
      // Row 0 holds the smallest s and lies at the bottom, while cairo's y grows downwards.
      cairo_rectangle(cr, left + column * plot_width / columns, top + plot_height - (row + 1) * plot_height / rows,
                      plot_width / columns, plot_height / rows);
      cairo_fill(cr);
    }
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.8);
  cairo_rectangle(cr, left, top, plot_width, plot_height);
  cairo_stroke(cr);
  const double dash[] = {4.0, 3.0};
  cairo_set_dash(cr, dash, 2, 0);
  const double level_y = top + plot_height * (1 - plot.s_level / plot.s_max);
  if (plot.s_level > 0 && plot.s_level < plot.s_max) {
    cairo_move_to(cr, left, level_y);
    cairo_line_to(cr, left + plot_width, level_y);
    cairo_stroke(cr);
  }
  // Back to solid lines, or the ticks below would be dashed.
  cairo_set_dash(cr, nullptr, 0, 0);
  const double x_step = tick_step(2 * plot.rho_cut, 5);
  // Starts at the first multiple of the step inside the range. The small tolerances keep a tick
  // that rounding would push just past either end.
  for (double x = std::ceil(-plot.rho_cut / x_step - 1e-9) * x_step; x <= plot.rho_cut * (1 + 1e-9); x += x_step) {
    const double px = left + (x + plot.rho_cut) / (2 * plot.rho_cut) * plot_width;
    cairo_move_to(cr, px, top + plot_height);
    cairo_line_to(cr, px, top + plot_height + 4);
    cairo_stroke(cr);
    show_text(cr, tick_text(x, x_step), px, top + plot_height + 15, 9, 0.5);
  }
  const double y_step = tick_step(plot.s_max, 5);
  for (double y = 0; y <= plot.s_max * (1 + 1e-9); y += y_step) {
    const double py = top + plot_height * (1 - y / plot.s_max);
    cairo_move_to(cr, left, py);
    cairo_line_to(cr, left - 4, py);
    cairo_stroke(cr);
    show_text(cr, tick_text(y, y_step), left - 6, py + 3, 9, 1);
  }
  show_text(cr, "sign(λ₂)ρ (a.u.)", left + plot_width / 2, top + plot_height + 36, 11, 0.5);
  // Confines the quarter turn to the vertical axis title; the plot title after the restore is
  // level again.
  cairo_save(cr);
  cairo_translate(cr, left - 40, top + plot_height / 2);
  cairo_rotate(cr, -M_PI / 2);
  show_text(cr, "s (reduced density gradient)", 0, 0, 11, 0.5);
  cairo_restore(cr);
  show_text(cr, plot.title, left + plot_width / 2, 26, 13, 0.5);
}

}  // namespace

NciPlotCounts write_nci_plot(const std::string& file, const NciPlot& plot, std::span<const double> s,
                             std::span<const double> sign_lambda2_rho) {
  // Refused here, before the work of binning, with a message that names the plot.
  if (!is_cairo_file_name(file)) throw Failure(file + ": the NCI plot is written as .svg, .pdf or .png, by its ending");
  if (s.size() != sign_lambda2_rho.size()) {
    throw Failure(file + ": " + std::to_string(s.size()) + " values of s but " + std::to_string(sign_lambda2_rho.size()) +
                  " of sign(λ₂)ρ");
  }
  NciPlotCounts counts;
  const Bins bins = binned(plot, s, sign_lambda2_rho, counts);
  write_cairo_file(file, left + plot_width + right_margin, top + plot_height + bottom_margin,
                   [&](cairo_t* cr) { draw(cr, plot, bins); });
  return counts;
}

}  // namespace nerovix
