/*
 * Reduces a three-dimensional grid of values to one mean per plane, then derives the plane
 * integrals and their running trapezoid sum from those means. Both the volume route and the plot
 * window route describe their planes as ProfilePlanes, which plane_profile turns into a
 * DensityProfile. The macroscopic average is a separate later step that fills its own fields in
 * the profile; the CSV and the chart include it only when window_angstrom is set. Distances are
 * computed in bohr and converted to angstrom for output.
 */
#include "figures/charts/density_profile.h"

#include <algorithm>
#include <cmath>

#include "base/failure.h"
#include "base/file_replacement.h"
#include "base/number_text.h"

namespace nerovix {

using nlohmann::json;

namespace {

// A sum of the deviations from the plane's first value, with compensation
// (Neumaier): a plane of a million values keeps its mean to the last
// digits, and a plane of one value averages to exactly that value.
struct PlaneSum {
  double shift = 0, sum = 0, compensation = 0;
  std::size_t count = 0;

  // The first value becomes the shift, so its own deviation is 0. For 5 and 7 the deviations are 0
  // and 2, and the mean is 5 + 2 / 2 = 6.
  void add(double value) {
    if (count++ == 0) shift = value;
    const double v = value - shift;
    const double t = sum + v;
    // Recovers the low digits that rounding dropped from t. They are lost from the smaller
    // operand, so the subtraction starts from the larger one.
    compensation += std::fabs(sum) >= std::fabs(v) ? (sum - t) + v : (v - t) + sum;
    sum = t;
  }
  // Needs at least one added value. plane_profile ensures this by refusing an empty grid, since a
  // non-empty one gives each plane a value.
  double mean() const { return shift + (sum + compensation) / static_cast<double>(count); }
};

json line_trace(const std::vector<double>& x, const std::vector<double>& y, const std::string& name, const char* axis) {
  return {{"type", "scatter"}, {"mode", "lines+markers"}, {"name", name}, {"x", x}, {"y", y}, {"yaxis", axis}};
}

// The integral of the mean, taken as linear between planes, from the first
// plane to x; beyond the last plane it repeats with `period` when given.
class MeanIntegral {
 public:
  // A period that is not positive is dropped. Otherwise a closing point repeats the first value
  // one period on, so the last interval leads back to the start: distances 0, 1, 2 with means 1,
  // 2, 3 and period 3 gain the point (3, 1), and at_ becomes 0, 1.5, 4, 6.
  MeanIntegral(const std::vector<double>& d, const std::vector<double>& f, std::optional<double> period)
      : d_(d), f_(f), period_(period && *period > 0 ? period : std::nullopt) {
    if (period_) {
      d_.push_back(d.front() + *period_);
      f_.push_back(f.front());
    }
    at_.push_back(0);
    for (std::size_t n = 1; n < d_.size(); ++n) at_.push_back(at_.back() + (d_[n] - d_[n - 1]) * (f_[n] + f_[n - 1]) / 2);
  }

  double operator()(double x) const {
    if (period_) {
      // The floor makes this work left of the first plane too. With the numbers above, x = -1
      // gives cells = -1 and -6 + within(2) = -6 + 4 = -2, minus the area between -1 and 0.
      const double cells = std::floor((x - d_.front()) / *period_);
      return cells * at_.back() + within(x - cells * *period_);
    }
    return within(std::clamp(x, d_.front(), d_.back()));
  }

  double first() const { return d_.front(); }
  double last() const { return d_.back(); }

 private:
  double within(double x) const {
    // upper_bound finds the first plane beyond x, so j is the last plane at or before it. An x
    // below the first plane uses interval 0, and one at or past the last point takes the whole
    // integral, as no interval follows.
    const std::size_t n = static_cast<std::size_t>(std::upper_bound(d_.begin(), d_.end(), x) - d_.begin());
    const std::size_t j = std::min(n == 0 ? 0 : n - 1, d_.size() - 1);
    if (j + 1 == d_.size()) return at_.back();
    const double h = d_[j + 1] - d_[j], t = x - d_[j];
    // The exact integral of the straight line between two planes. From mean 1 to mean 2 over h =
    // 1, t = 0.5 adds 0.5 + 0.125 = 0.625.
    return at_[j] + f_[j] * t + (f_[j + 1] - f_[j]) * t * t / (2 * h);
  }

  std::vector<double> d_, f_, at_;
  std::optional<double> period_;
};

}  // namespace

// Walks the values once in storage order, first axis fastest, and adds each to the sum of its
// plane. The count checks come first because the loops index values and sums without further
// tests.
DensityProfile plane_profile(std::span<const double> values, const std::array<long long, 3>& counts,
                             const ProfilePlanes& planes) {
  const std::size_t axis = planes.axis;
  const auto n0 = static_cast<std::size_t>(counts[0]), n1 = static_cast<std::size_t>(counts[1]),
             n2 = static_cast<std::size_t>(counts[2]);
  if (axis > 2 || values.size() != n0 * n1 * n2 || values.empty()) {
    throw Failure("profile: " + std::to_string(values.size()) + " values for a grid of " + std::to_string(n0) + " x " +
                  std::to_string(n1) + " x " + std::to_string(n2) + " points");
  }
  const std::size_t plane_count = axis == 0 ? n0 : axis == 1 ? n1 : n2;
  if (planes.distance_bohr.size() != plane_count) {
    throw Failure("profile: " + std::to_string(planes.distance_bohr.size()) + " plane distances for a volume of " +
                  std::to_string(plane_count) + " planes");
  }
  std::vector<PlaneSum> sums(plane_count);
  std::size_t n = 0;
  for (std::size_t k = 0; k < n2; ++k) {
    for (std::size_t j = 0; j < n1; ++j) {
      for (std::size_t i = 0; i < n0; ++i) sums[axis == 0 ? i : axis == 1 ? j : k].add(values[n++]);
    }
  }
  DensityProfile p;
  p.axis = planes.axis_name;
  p.period_bohr = planes.period_bohr;
  p.area_bohr2 = planes.area_bohr2;
  for (std::size_t k = 0; k < plane_count; ++k) {
    const double d = planes.distance_bohr[k];
    p.distance_bohr.push_back(d);
    p.distance_angstrom.push_back(d * bohr_to_ang);
    p.mean.push_back(sums[k].mean());
    p.plane_integral.push_back(p.mean.back() * p.area_bohr2);
    // Plane integrals 2 and 4 at distances 0 and 0.5 add 0.5 * (4 + 2) / 2 = 1.5.
    p.cumulative.push_back(k == 0 ? 0.0
                                  : p.cumulative[k - 1] + (d - planes.distance_bohr[k - 1]) *
                                                              (p.plane_integral[k] + p.plane_integral[k - 1]) / 2);
  }
  return p;
}

namespace {

Point3 cross(const Point3& u, const Point3& v) {
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}
double dot(const Point3& u, const Point3& v) { return u.x * v.x + u.y * v.y + u.z * v.z; }

}  // namespace

ProfilePlanes volume_planes(const Volume& volume, std::size_t axis, std::string axis_name) {
  // The two axes that span the plane: 1 and 2 for axis 0, 0 and 2 for axis 1, 0 and 1 for axis 2.
  const std::size_t first = axis == 0 ? 1 : 0, second = axis == 2 ? 1 : 2;
  const Point3 face = cross(volume.steps[first], volume.steps[second]);
  const double face_area = std::sqrt(dot(face, face));
  // Written as a negation so that a NaN area is refused along with zero; the next line divides by
  // it.
  if (!(face_area > 0)) throw Failure(volume.file + ": profile: the grid's axes span no plane");
  // The step's projection on the plane's normal, so a leaning axis counts only its perpendicular
  // part.
  const double spacing = std::fabs(dot(volume.steps[axis], face)) / face_area;
  // Ten points along an axis span ten steps in a periodic cell, where the last step leads to the
  // next cell, but nine in a box.
  const long long end = volume.periodic ? 0 : 1;
  ProfilePlanes planes;
  planes.axis_name = std::move(axis_name);
  planes.axis = axis;
  planes.area_bohr2 = face_area * static_cast<double>(volume.counts[first] - end) *
                      static_cast<double>(volume.counts[second] - end);
  for (long long k = 0; k < volume.counts[axis]; ++k) planes.distance_bohr.push_back(static_cast<double>(k) * spacing);
  if (volume.periodic) planes.period_bohr = spacing * static_cast<double>(volume.counts[axis]);
  return planes;
}

DensityProfile density_profile(const VolumeGrid& volume, std::span<const double> z_bohr, const PlotWindow& window) {
  check_volume_grid(volume, "profile");
  if (z_bohr.size() != static_cast<std::size_t>(volume.layer_count)) {
    throw Failure("profile: " + std::to_string(z_bohr.size()) + " slice heights for a volume of " +
                  std::to_string(volume.layer_count) + " layers");
  }
  // The window is in angstrom, so each side is converted before the area is taken. No period is
  // given, so a macroscopic average of this profile is cut at the end planes.
  ProfilePlanes planes{"z", 2, {z_bohr.begin(), z_bohr.end()},
                       ((window.xma - window.xmi) / bohr_to_ang) * ((window.yma - window.ymi) / bohr_to_ang)};
  return plane_profile(volume.values, {volume.nptx, volume.npty, volume.layer_count}, planes);
}

void add_macroscopic_average(DensityProfile& p, double window_bohr) {
  const std::optional<double>& period_bohr = p.period_bohr;
  // The negated comparison catches NaN, the second test infinity.
  if (!(window_bohr > 0) || !std::isfinite(window_bohr)) {
    throw Failure("profile: the window of the macroscopic average is " + number_text(window_bohr * bohr_to_ang) +
                  " angstrom; it must be a positive length");
  }
  p.window_angstrom = window_bohr * bohr_to_ang;
  // Cleared so that a second call with another window replaces the earlier average instead of
  // appending to it.
  p.macroscopic.clear();
  const MeanIntegral integral(p.distance_bohr, p.mean, period_bohr);
  for (std::size_t k = 0; k < p.mean.size(); ++k) {
    double from = p.distance_bohr[k] - window_bohr / 2, to = p.distance_bohr[k] + window_bohr / 2;
    // Dividing by the shortened length keeps a cut window a true average. For means 1, 2, 3 at
    // distances 0, 1, 2 and a window of 1, the first plane averages 0 to 0.5 and gets 0.625 / 0.5
    // = 1.25.
    if (!period_bohr) {
      from = std::max(from, integral.first());
      to = std::min(to, integral.last());
    }
    // A profile of one plane without a period leaves no length to average over, so the plane keeps
    // its own mean.
    p.macroscopic.push_back(to > from ? (integral(to) - integral(from)) / (to - from) : p.mean[k]);
  }
}

std::string window_profile_about(const PlotWindow& w, double area_bohr2, std::string_view field) {
  return std::string(field) + " over the plot window x " + number_text(w.xmi) + " to " + number_text(w.xma) +
         " angstrom, y " + number_text(w.ymi) + " to " + number_text(w.yma) + " angstrom (area " +
         number_text(area_bohr2) + " bohr^2)";
}

std::string profile_csv(const DensityProfile& p, std::string_view about) {
  std::string text = "# " + std::string(about) +
                     "; mean in the field's atomic units; plane_integral = mean * area, per bohr;"
                     " cumulative = trapezoid integral of plane_integral from the first plane, in electrons for a"
                     " density";
  if (p.window_angstrom) {
    text += "; macroscopic = mean averaged over a window of " + number_text(*p.window_angstrom) + " angstrom";
  }
  text += "\n" + p.axis + "_ANGSTROM," + p.axis + "_BOHR,mean,plane_integral,cumulative" +
          (p.window_angstrom ? ",macroscopic\n" : "\n");
  for (std::size_t k = 0; k < p.mean.size(); ++k) {
    for (const double v : {p.distance_angstrom[k], p.distance_bohr[k], p.mean[k], p.plane_integral[k]}) {
      text += number_text(v) + ",";
    }
    text += number_text(p.cumulative[k]);
    // The header and the rows test the same window_angstrom, which keeps the column count equal.
    // add_macroscopic_average sets it together with one value per plane.
    if (p.window_angstrom) text += "," + number_text(p.macroscopic[k]);
    text += "\n";
  }
  return text;
}

void write_profile_csv(const std::string& file, const DensityProfile& profile, std::string_view about) {
  replace_file(file, profile_csv(profile, about));
}

PlotlyFigure profile_chart(const DensityProfile& p, std::string_view title) {
  PlotlyFigure chart;
  chart.add_trace(line_trace(p.distance_angstrom, p.mean, "mean", "y"));
  if (p.window_angstrom) {
    chart.add_trace(line_trace(p.distance_angstrom, p.macroscopic,
                               "macroscopic (" + number_text(*p.window_angstrom) + " Å)", "y"));
  }
  // The cumulative curve has another unit than the means, so it gets the right-hand axis, laid
  // over the left one without a grid of its own.
  chart.add_trace(line_trace(p.distance_angstrom, p.cumulative, "cumulative", "y2"));
  json& layout = chart.layout;
  layout["title"] = {{"text", std::string(title)}, {"font", {{"family", "Arial"}, {"size", 22}}}};
  layout["xaxis"] = {{"title", {{"text", p.axis + " (Å)"}}}, {"zeroline", false}};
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
