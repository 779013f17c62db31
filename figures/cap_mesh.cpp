#include "figures/cap_mesh.h"

#include <array>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "base/failure.h"

namespace nerovix {

namespace {

// The corners of a triangle of a layer, as sample numbers of the volume.
using Triangle = std::array<std::size_t, 3>;

class CapBuilder {
 public:
  CapBuilder(const VolumeGrid& volume, double lower, double upper)
      : values_(volume.values),
        nptx_(static_cast<std::size_t>(volume.nptx)),
        npty_(static_cast<std::size_t>(volume.npty)),
        layer_size_(nptx_ * npty_),
        bounds_{lower, upper} {}

  void add_layer(std::size_t k, bool facing_up) {
    vertex_of_.clear();
    for (std::size_t i = 0; i + 1 < npty_; ++i) {
      for (std::size_t j = 0; j + 1 < nptx_; ++j) {
        const std::size_t a = k * layer_size_ + i * nptx_ + j;  // (j, i)
        const std::size_t b = a + 1;                             // (j + 1, i)
        const std::size_t c = a + nptx_ + 1;                     // (j + 1, i + 1)
        const std::size_t d = a + nptx_;                         // (j, i + 1)
        // Counter-clockwise seen from above the layer.
        const bool main_diagonal = (i + j + k) % 2 == 1;
        const Triangle first = main_diagonal ? Triangle{a, b, c} : Triangle{a, b, d};
        const Triangle second = main_diagonal ? Triangle{c, d, a} : Triangle{b, c, d};
        add_triangle(facing_up ? first : Triangle{first[0], first[2], first[1]});
        add_triangle(facing_up ? second : Triangle{second[0], second[2], second[1]});
      }
    }
  }

  TriangleMesh take() { return std::move(mesh_); }

 private:
  bool in_band(double v) const { return v >= bounds_[0] && v <= bounds_[1]; }

  // A corner of the part of a triangle inside the band: a sample, or the
  // point where the edge from one sample to another crosses a bound.
  struct Corner {
    std::size_t key, from, to;
    double t, value;
  };

  // The part of the triangle inside the band is convex; walking round the
  // triangle, its corners are the triangle's corners inside the band and the
  // points where the edges cross a bound, in the order met.
  void add_triangle(const Triangle& t) {
    std::array<Corner, 9> polygon{};
    int length = 0;
    for (int q = 0; q < 3; ++q) {
      const std::size_t from = t[q];
      const std::size_t to = t[(q + 1) % 3];
      const double v_from = values_[from];
      const double v_to = values_[to];
      if (in_band(v_from)) polygon[length++] = {from * 16, from, from, 0, v_from};
      const int order[2] = {v_from < v_to ? 0 : 1, v_from < v_to ? 1 : 0};
      for (const int bound : order) {
        const double level = bounds_[bound];
        if ((v_from < level && level < v_to) || (v_to < level && level < v_from)) {
          polygon[length++] = crossing(from, to, bound);
        }
      }
    }
    if (length < 3) return;  // a point or a segment of the band's border
    std::array<std::uint32_t, 9> vertices{};
    for (int n = 0; n < length; ++n) vertices[n] = vertex(polygon[n]);
    for (int n = 1; n + 1 < length; ++n) {
      mesh_.i.push_back(vertices[0]);
      mesh_.j.push_back(vertices[n]);
      mesh_.k.push_back(vertices[n + 1]);
    }
  }

  // Keyed by the edge (its first sample and its direction) and the bound, and
  // placed from the edge's first sample, so the two triangles sharing an edge
  // share its crossing points exactly.
  Corner crossing(std::size_t p, std::size_t q, int bound) const {
    const std::size_t from = p < q ? p : q;
    const std::size_t to = p < q ? q : p;
    const std::size_t step = to - from;
    const std::size_t direction = step == 1 ? 0 : step == nptx_ ? 1 : step == nptx_ + 1 ? 2 : 3;
    const double level = bounds_[bound];
    const double t = (level - values_[from]) / (values_[to] - values_[from]);
    return {from * 16 + 1 + direction * 2 + static_cast<std::size_t>(bound), from, to, t, level};
  }

  std::uint32_t vertex(const Corner& corner) {
    const auto [found, added] = vertex_of_.try_emplace(corner.key, static_cast<std::uint32_t>(mesh_.x.size()));
    if (!added) return found->second;
    if (mesh_.x.size() == std::numeric_limits<std::uint32_t>::max()) {
      throw Failure("caps: more vertices than 32-bit indices reach");
    }
    const auto position = [&](std::size_t sample) {
      return std::array<double, 3>{static_cast<double>(sample % nptx_), static_cast<double>(sample / nptx_ % npty_),
                                   static_cast<double>(sample / layer_size_)};
    };
    const std::array<double, 3> a = position(corner.from);
    const std::array<double, 3> b = position(corner.to);
    mesh_.x.push_back(static_cast<float>(a[0] + corner.t * (b[0] - a[0])));
    mesh_.y.push_back(static_cast<float>(a[1] + corner.t * (b[1] - a[1])));
    mesh_.z.push_back(static_cast<float>(a[2]));
    mesh_.value.push_back(static_cast<float>(corner.value));
    return found->second;
  }

  std::span<const double> values_;
  std::size_t nptx_, npty_, layer_size_;
  std::array<double, 2> bounds_;
  std::unordered_map<std::size_t, std::uint32_t> vertex_of_;
  TriangleMesh mesh_;
};

}  // namespace

TriangleMesh cap_mesh(const VolumeGrid& volume, double lower, double upper) {
  check_volume_grid(volume, "caps");
  CapBuilder caps(volume, lower, upper);
  if (!(lower < upper)) return caps.take();
  const auto last = static_cast<std::size_t>(volume.layer_count - 1);
  if (last > 0) caps.add_layer(0, false);
  caps.add_layer(last, true);
  return caps.take();
}

}  // namespace nerovix
