#include "figures/meshes/cap_mesh.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "base/failure.h"
#include "figures/meshes/level_crossing.h"

namespace nerovix {

namespace {

// A point where the band's border meets a cell's border: a sample inside the
// band, or the point where a bound crosses one of the cell's edges.
struct BorderPoint {
  std::size_t key;     // the same for the two cells sharing the point
  std::size_t sample;  // the sample, or the first sample of the edge
  int axis;            // -1 for a sample, else the edge's axis (0 x, 1 y)
  double t;            // how far along the edge
  double value;
  bool leaves_band;  // walking the cell's border counter-clockwise, the band ends here
  int bound;         // 0 lower, 1 upper; -1 for a sample
};

class CapBuilder {
 public:
  CapBuilder(const VolumeGrid& volume, double lower, double upper, LevelSide at_lower, LevelSide at_upper)
      : values_(volume.values),
        nptx_(static_cast<std::size_t>(volume.nptx)),
        npty_(static_cast<std::size_t>(volume.npty)),
        layer_size_(nptx_ * npty_),
        bounds_{lower, upper},
        // v > threshold: above the bound, as the surface of that bound counts it.
        thresholds_{threshold(lower, at_lower), threshold(upper, at_upper)} {}

  void add_layer(std::size_t k, bool facing_up) {
    vertex_of_.clear();
    facing_up_ = facing_up;
    for (std::size_t i = 0; i + 1 < npty_; ++i) {
      for (std::size_t j = 0; j + 1 < nptx_; ++j) {
        const std::size_t a = k * layer_size_ + i * nptx_ + j;
        // Counter-clockwise seen from above the layer.
        const std::array<std::size_t, 4> corners{a, a + 1, a + nptx_ + 1, a + nptx_};
        if (bounds_[0] == bounds_[1]) {
          add_flat_cell(corners);
        } else {
          add_cell(corners);
        }
      }
    }
  }

  TriangleMesh take() { return std::move(mesh_); }

 private:
  static double threshold(double level, LevelSide side) {
    return side == LevelSide::above ? std::nextafter(level, -std::numeric_limits<double>::infinity()) : level;
  }

  bool above(std::size_t sample, int bound) const { return values_[sample] > thresholds_[bound]; }
  bool in_band(std::size_t sample) const { return above(sample, 0) && !above(sample, 1); }

  // The border points met walking round the cell, then the pieces of the band
  // they bound. Leaving the band at a crossing of the lower bound, the band's
  // border follows the surface of that bound back to the crossing where the
  // walk entered that run of corners above it (the one before, of that
  // bound); leaving it at a crossing of the upper bound, it follows that
  // surface to where the walk leaves the run of corners above it (the next
  // one, of that bound). Each piece is convex: the cell cut by straight
  // chords.
  void add_cell(const std::array<std::size_t, 4>& corners) {
    std::array<BorderPoint, 12> border{};
    int count = 0;
    for (std::size_t q = 0; q < 4; ++q) {
      const std::size_t from = corners[q];
      const std::size_t to = corners[(q + 1) % 4];
      if (in_band(from)) border[count++] = {from * 5, from, -1, 0, values_[from], false, -1};
      const bool crosses_lower = above(from, 0) != above(to, 0);
      const bool crosses_upper = above(from, 1) != above(to, 1);
      const bool rising = !above(from, 0);
      // Rising, the lower bound comes first; falling, the upper one.
      if (crosses_lower && rising) border[count++] = crossing(from, to, 0, above(from, 0));
      if (crosses_upper) border[count++] = crossing(from, to, 1, !above(from, 1));
      if (crosses_lower && !rising) border[count++] = crossing(from, to, 0, above(from, 0));
    }
    std::array<bool, 12> used{};
    for (int start = 0; start < count; ++start) {
      if (used[static_cast<std::size_t>(start)]) continue;
      std::array<std::uint32_t, 12> polygon{};
      int length = 0;
      int at = start;
      do {
        used[static_cast<std::size_t>(at)] = true;
        polygon[static_cast<std::size_t>(length++)] = vertex(border[static_cast<std::size_t>(at)]);
        at = next_on_band_border(border, count, at);
      } while (at != start && length < count);
      for (int n = 1; n + 1 < length; ++n) {
        add_triangle(polygon[0], polygon[static_cast<std::size_t>(n)], polygon[static_cast<std::size_t>(n + 1)]);
      }
    }
  }

  static int next_on_band_border(const std::array<BorderPoint, 12>& border, int count, int at) {
    const BorderPoint& here = border[static_cast<std::size_t>(at)];
    if (!here.leaves_band) return (at + 1) % count;
    const int step = here.bound == 0 ? count - 1 : 1;
    int other = (at + step) % count;
    while (border[static_cast<std::size_t>(other)].bound != here.bound) other = (other + step) % count;
    return other;
  }

  // Only cells all at the one value of the band have an area in it.
  void add_flat_cell(const std::array<std::size_t, 4>& corners) {
    for (const std::size_t corner : corners) {
      if (values_[corner] != bounds_[0]) return;
    }
    std::array<std::uint32_t, 4> square{};
    for (std::size_t q = 0; q < 4; ++q) {
      square[q] = vertex({corners[q] * 5, corners[q], -1, 0, values_[corners[q]], false, -1});
    }
    add_triangle(square[0], square[1], square[2]);
    add_triangle(square[0], square[2], square[3]);
  }

  // Placed from the edge's first sample with the surfaces' arithmetic, so a
  // cap and a surface put the crossing at the very same point.
  BorderPoint crossing(std::size_t p, std::size_t q, int bound, bool leaves_band) const {
    const std::size_t from = p < q ? p : q;
    const std::size_t to = p < q ? q : p;
    const int axis = to - from == 1 ? 0 : 1;
    const double level = bounds_[static_cast<std::size_t>(bound)];
    const double t = level_crossing(level, values_[from], values_[to]);
    return {from * 5 + 1 + static_cast<std::size_t>(axis * 2 + bound), from, axis, t, level, leaves_band, bound};
  }

  void add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh_.i.push_back(a);
    mesh_.j.push_back(facing_up_ ? b : c);
    mesh_.k.push_back(facing_up_ ? c : b);
  }

  std::uint32_t vertex(const BorderPoint& point) {
    const auto [found, added] = vertex_of_.try_emplace(point.key, static_cast<std::uint32_t>(mesh_.x.size()));
    if (!added) return found->second;
    if (mesh_.x.size() == std::numeric_limits<std::uint32_t>::max()) {
      throw Failure("caps: more vertices than 32-bit indices reach");
    }
    const auto j = static_cast<double>(point.sample % nptx_);
    const auto i = static_cast<double>(point.sample / nptx_ % npty_);
    mesh_.x.push_back(static_cast<float>(point.axis == 0 ? j + point.t : j));
    mesh_.y.push_back(static_cast<float>(point.axis == 1 ? i + point.t : i));
    mesh_.z.push_back(static_cast<float>(point.sample / layer_size_));
    mesh_.value.push_back(static_cast<float>(point.value));
    return found->second;
  }

  std::span<const double> values_;
  std::size_t nptx_, npty_, layer_size_;
  std::array<double, 2> bounds_;
  std::array<double, 2> thresholds_;
  bool facing_up_ = true;
  std::unordered_map<std::size_t, std::uint32_t> vertex_of_;
  TriangleMesh mesh_;
};

}  // namespace

TriangleMesh cap_mesh(const VolumeGrid& volume, double lower, double upper, LevelSide at_lower, LevelSide at_upper) {
  check_volume_grid(volume, "caps");
  CapBuilder caps(volume, lower, upper, at_lower, at_upper);
  if (!(lower <= upper)) return caps.take();
  const auto last = static_cast<std::size_t>(volume.layer_count - 1);
  if (last > 0) caps.add_layer(0, false);
  caps.add_layer(last, true);
  return caps.take();
}

}  // namespace nerovix
