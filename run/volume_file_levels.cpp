/*
 * Chooses the isosurface count, opacity and value range where the run gives none, and stores them
 * in the settings as text. The range comes from percentiles of a thinned sample of the field, so a
 * few extreme values do not stretch it. default_volume_levels() only computes;
 * fill_default_volume_levels() fills the unset settings, compares the resulting ends and tells the
 * same text as options.
 */
#include "run/volume_file_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/number_text.h"
#include "base/text_lines.h"

namespace nerovix {

namespace {

// About a million values spread over the grid: percentiles to well within
// the three digits shown, without a copy of a large grid.
constexpr std::size_t largest_sample = 1 << 20;

// Takes one value in every stride: 3,000,000 values give stride 2 and at most 1,500,000 samples,
// and a grid below 2,097,152 values is taken whole. NaN and infinite values are dropped, so the
// sample can come back empty.
std::vector<double> sample_of(const std::vector<double>& values, bool magnitude) {
  const std::size_t stride = std::max<std::size_t>(1, values.size() / largest_sample);
  std::vector<double> sample;
  sample.reserve(values.size() / stride + 1);
  for (std::size_t n = 0; n < values.size(); n += stride) {
    if (std::isfinite(values[n])) sample.push_back(magnitude ? std::fabs(values[n]) : values[n]);
  }
  return sample;
}

// Reorders the sample in place, which is cheaper than sorting it. 1000 values at 0.99 give index
// 989; an empty sample gives 0, which the caller's fallback turns into a usable range.
double percentile(std::vector<double>& sample, double fraction) {
  if (sample.empty()) return 0;
  const auto at = sample.begin() + static_cast<std::ptrdiff_t>(fraction * static_cast<double>(sample.size() - 1));
  std::nth_element(sample.begin(), at, sample.end());
  return *at;
}

double three_digits(double value) {
  if (value == 0 || !std::isfinite(value)) return value;
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return std::stod(text);
}

}  // namespace

VolumeLevels default_volume_levels(const Volume& volume) {
  VolumeLevels levels;
  const bool negative = std::any_of(volume.values.begin(), volume.values.end(), [](double v) { return v < 0; });
  // A quantity of kind other is treated as signed only if the field really holds a value below
  // zero.
  const bool signed_field = is_signed_quantity(volume.quantity) && (volume.quantity != VolumeQuantity::other || negative);
  if (signed_field) {
    std::vector<double> sample = sample_of(volume.values, true);
    double edge = three_digits(percentile(sample, 0.99));
    // An empty or all-zero sample gives edge 0; the range is then -1 to 1.
    if (!(edge > 0)) edge = 1;
    levels.lowest = -edge;
    levels.highest = edge;
    return levels;
  }
  std::vector<double> sample = sample_of(volume.values, false);
  const double high = percentile(sample, 0.999);
  if (volume.quantity == VolumeQuantity::elf) {
    levels.highest = three_digits(std::min(0.9, high));
    levels.lowest = three_digits(std::min(0.5, levels.highest / 2));
  } else if (volume.quantity == VolumeQuantity::density) {
    levels.highest = three_digits(std::min(0.5, high));
    // A top of 0.5 gives 0.001 as the lowest level, and a weaker field with top 0.2 gives 0.0004.
    levels.lowest = std::min(0.001, three_digits(levels.highest / 500));
  } else {
    levels.highest = three_digits(high);
    levels.lowest = three_digits(levels.highest / 500);
  }
  // Reached when the top is zero or negative, as for an empty sample: the range becomes 0 to 1.
  if (!(levels.highest > levels.lowest)) {
    levels.lowest = 0;
    levels.highest = levels.highest > 0 ? levels.highest : 1;
  }
  return levels;
}

void fill_default_volume_levels(RunSettings& s, const Volume& volume, std::ostream* advice) {
  if (s.num.is_set() && s.opac.is_set() && s.mindin.is_set() && s.maxdin.is_set()) return;
  const VolumeLevels levels = default_volume_levels(volume);
  std::string options;
  const auto fill = [&](Setting<std::string>& setting, std::string_view option, const std::string& text) {
    if (setting.is_set()) return;
    setting = text;
    options += " " + std::string(option) + " " + text;
  };
  fill(s.num, "--isosurfaces", std::to_string(levels.count));
  fill(s.opac, "--opacity", number_text(levels.opacity));
  fill(s.mindin, "--min", number_text(levels.lowest));
  fill(s.maxdin, "--max", number_text(levels.highest));
  const auto decimal = [](const Setting<std::string>& text) {
    const auto value = parse_number(text.get("default levels"));
    return value ? *value : 0.0;
  };
  // One end may be the run's and the other a default, so they are compared only after filling:
  // --min 2 against a default top of 0.5 fails here.
  if (decimal(s.mindin) > decimal(s.maxdin)) {
    throw Failure("--min " + s.mindin.get("default levels") + " is above --max " + s.maxdin.get("default levels") +
                  (options.empty() ? "" : ", the default for " + volume.file + ": give both"));
  }
  if (advice != nullptr) {
    *advice << "nerovix-viewer: " << file_name_of(volume.file) << " ("
            << quantity_words(volume.quantity) << "): default levels" << options << "\n";
  }
}

}  // namespace nerovix
