#pragma once
// The companion plot of a non-covalent interaction picture: the reduced
// density gradient s of every grid point against sign(λ₂)ρ there, for the
// points below the density cut-off. Non-covalent contacts show as spikes
// falling towards s = 0 at small |ρ|. A grid holds millions of points, so
// they are counted into bins of about a pixel and each bin is drawn once,
// darker for more points: the file stays small whatever the grid.

#include <span>
#include <string>

namespace nerovix {

struct NciPlot {
  std::string title;
  double rho_cut = 0.05;  // the x axis runs from −rho_cut to rho_cut (a.u.)
  double s_max = 2;       // the y axis from 0 to s_max
  double s_level = 0.5;   // the surface's level, drawn as a dashed line
};

struct NciPlotCounts {
  std::size_t drawn = 0;  // points within the axes
  std::size_t bins = 0;   // bins holding any
};

// Points whose s or sign(λ₂)ρ is NaN (left out of the grid) are skipped.
// Writes `file` whole as SVG, PDF or PNG by its ending; fails naming it for
// another ending or when the two fields differ in length.
NciPlotCounts write_nci_plot(const std::string& file, const NciPlot& plot, std::span<const double> s,
                             std::span<const double> sign_lambda2_rho);

}  // namespace nerovix
