#include "figures/charts/density_profile.h"

#include <cmath>

#include "base/failure.h"
#include "base/file_replacement.h"
#include "base/number_text.h"

namespace nerovix {

using nlohmann::json;

namespace {

// The mean of the deviations from the first value, summed with
// compensation (Neumaier): a plane of a million values keeps its mean to
// the last digits, and a plane of one value averages to exactly that value.
double plane_mean(std::span<const double> values) {
  const double shift = values.front();
  double sum = 0, compensation = 0;
  for (const double value : values) {
    const double v = value - shift;
    const double t = sum + v;
    compensation += std::fabs(sum) >= std::fabs(v) ? (sum - t) + v : (v - t) + sum;
    sum = t;
  }
  return shift + (sum + compensation) / static_cast<double>(values.size());
}

json line_trace(const std::vector<double>& x, const std::vector<double>& y, const char* name, const char* axis) {
  return {{"type", "scatter"}, {"mode", "lines+markers"}, {"name", name}, {"x", x}, {"y", y}, {"yaxis", axis}};
}

}  // namespace

DensityProfile density_profile(const VolumeGrid& volume, std::span<const double> z_bohr, const PlotWindow& window) {
  check_volume_grid(volume, "profile");
  const auto layers = static_cast<std::size_t>(volume.layer_count);
  if (z_bohr.size() != layers) {
    throw Failure("profile: " + std::to_string(z_bohr.size()) + " slice heights for a volume of " +
                  std::to_string(layers) + " layers");
  }
  DensityProfile p;
  p.area_bohr2 = ((window.xma - window.xmi) / bohr_to_ang) * ((window.yma - window.ymi) / bohr_to_ang);
  const auto per_layer = static_cast<std::size_t>(volume.nptx * volume.npty);
  for (std::size_t k = 0; k < layers; ++k) {
    p.z_bohr.push_back(z_bohr[k]);
    p.z_angstrom.push_back(z_bohr[k] * bohr_to_ang);
    p.mean.push_back(plane_mean(volume.values.subspan(k * per_layer, per_layer)));
    p.plane_integral.push_back(p.mean.back() * p.area_bohr2);
    p.cumulative.push_back(k == 0 ? 0.0
                                  : p.cumulative[k - 1] + (z_bohr[k] - z_bohr[k - 1]) *
                                                              (p.plane_integral[k] + p.plane_integral[k - 1]) / 2);
  }
  return p;
}

std::string profile_csv(const DensityProfile& p, const PlotWindow& w, std::string_view field) {
  std::string text = "# " + std::string(field) + " over the plot window x " + number_text(w.xmi) + " to " +
                     number_text(w.xma) + " angstrom, y " + number_text(w.ymi) + " to " + number_text(w.yma) +
                     " angstrom (area " + number_text(p.area_bohr2) +
                     " bohr^2); mean in the field's atomic units; plane_integral = mean * area, per bohr;"
                     " cumulative = trapezoid integral of plane_integral from the lowest slice, in electrons for a"
                     " density\n";
  text += "z_ANGSTROM,z_BOHR,mean,plane_integral,cumulative\n";
  for (std::size_t k = 0; k < p.mean.size(); ++k) {
    for (const double v : {p.z_angstrom[k], p.z_bohr[k], p.mean[k], p.plane_integral[k]}) text += number_text(v) + ",";
    text += number_text(p.cumulative[k]) + "\n";
  }
  return text;
}

void write_profile_csv(const std::string& file, const DensityProfile& profile, const PlotWindow& window,
                       std::string_view field) {
  replace_file(file, profile_csv(profile, window, field));
}

PlotlyFigure profile_chart(const DensityProfile& p, std::string_view title) {
  PlotlyFigure chart;
  chart.add_trace(line_trace(p.z_angstrom, p.mean, "mean", "y"));
  chart.add_trace(line_trace(p.z_angstrom, p.cumulative, "cumulative", "y2"));
  json& layout = chart.layout;
  layout["title"] = {{"text", std::string(title)}, {"font", {{"family", "Arial"}, {"size", 22}}}};
  layout["xaxis"] = {{"title", {{"text", "z (Å)"}}}, {"zeroline", false}};
  layout["yaxis"] = {{"title", {{"text", "mean over the plane (a.u.)"}}},
                     {"zeroline", true},
                     {"zerolinecolor", "#444"}};
  // Ticks of its own: synchronised with the left axis they fall on values
  // such as 1.69 e.
  layout["yaxis2"] = {{"title", {{"text", "cumulative (e)"}}}, {"overlaying", "y"}, {"side", "right"},
                      {"tickmode", "auto"}, {"showgrid", false}, {"zeroline", false}};
  layout["legend"] = {{"x", 0.01}, {"y", 0.99}, {"xanchor", "left"}, {"yanchor", "top"}};
  layout["paper_bgcolor"] = "#ffffff";
  return chart;
}

}  // namespace nerovix
