/*
 * Cuts one level out of a volume by counting first and writing after, so threads fill separate
 * ranges without locks. Each sample is marked with its side of the level and the crossings on the
 * edges that start at it; running sums of the counts per layer fix the vertex numbers before a
 * vertex is placed. Triangles are gathered per slab of cells and copied out in slab order. Each
 * step reads the marks or numbers the one before left in crossings_ and first_vertex_, so their
 * order is fixed.
 */
#include "figures/meshes/isosurface_mesh.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>

#include "base/failure.h"
#include "base/number_text.h"
#include "base/parallel_for.h"
#include "figures/meshes/cube_cases.h"
#include "figures/meshes/level_crossing.h"

namespace nerovix {

namespace {

using Triangle = std::array<std::uint32_t, 3>;

// Bits 0 to 2 of a sample's mark are its crossings along column, row and layer; crossing_count[5]
// is 2, as 5 has bits 0 and 2 set.
constexpr std::uint8_t crossing_bits = 7;
constexpr std::uint8_t crossing_count[8] = {0, 1, 1, 2, 1, 2, 2, 3};
constexpr std::uint8_t above_bit = 8;

class Extraction {
 public:
  // At level 0.5 with such samples above, the threshold is the double just under 0.5, so a sample
  // of 0.5 passes `>`; with them below, the threshold is 0.5 itself and the sample does not.
  Extraction(const VolumeGrid& volume, double level, LevelSide side, unsigned threads)
      : values_(volume.values),
        nptx_(static_cast<std::size_t>(volume.nptx)),
        npty_(static_cast<std::size_t>(volume.npty)),
        layers_(static_cast<std::size_t>(volume.layer_count)),
        layer_size_(nptx_ * npty_),
        level_(level),
        // v >= level is v > the next double below it: one comparison for both sides.
        threshold_(side == LevelSide::above ? std::nextafter(level, -std::numeric_limits<double>::infinity()) : level),
        threads_(threads),
        crossings_(values_.size()),
        first_vertex_(values_.size()) {}

  // Moves the mesh out at the end, so an Extraction serves for one run.
  TriangleMesh run() {
    // Layer k's count goes into slot k + 1, so after the running sum slot k is the layer's first
    // vertex and the last slot the total: counts 3, 0, 5 become 0, 3, 3, 8.
    std::vector<std::size_t> vertex_start(layers_ + 1, 0);
    parallel_for(layers_, threads_, [&](std::size_t k) { vertex_start[k + 1] = mark_crossings(k); });
    std::partial_sum(vertex_start.begin(), vertex_start.end(), vertex_start.begin());
    // Has to come before place_vertices, which narrows the start numbers to 32 bits.
    if (vertex_start.back() > std::numeric_limits<std::uint32_t>::max()) {
      throw Failure("isosurface mesh at " + number_text(level_) + ": more vertices than 32-bit indices reach");
    }
    mesh_.x.resize(vertex_start.back());
    mesh_.y.resize(vertex_start.back());
    mesh_.z.resize(vertex_start.back());
    mesh_.value.assign(vertex_start.back(), static_cast<float>(level_));
    if (vertex_start.back() == 0) return std::move(mesh_);
    parallel_for(layers_, threads_, [&](std::size_t k) { place_vertices(k, vertex_start[k]); });

    const std::size_t slabs = layers_ - 1;
    std::vector<std::vector<Triangle>> slab_triangles(slabs);
    parallel_for(slabs, threads_, [&](std::size_t k) { slab_triangles[k] = join_cells(k); });
    std::vector<std::size_t> triangle_start(slabs + 1, 0);
    for (std::size_t k = 0; k < slabs; ++k) triangle_start[k + 1] = triangle_start[k] + slab_triangles[k].size();
    mesh_.i.resize(triangle_start.back());
    mesh_.j.resize(triangle_start.back());
    mesh_.k.resize(triangle_start.back());
    // Slab k writes from its own start up to the next slab's, so no two threads touch the same
    // element.
    parallel_for(slabs, threads_, [&](std::size_t k) {
      std::size_t out = triangle_start[k];
      for (const Triangle& t : slab_triangles[k]) {
        mesh_.i[out] = t[0];
        mesh_.j[out] = t[1];
        mesh_.k[out] = t[2];
        ++out;
      }
      slab_triangles[k] = {};
    });
    return std::move(mesh_);
  }

 private:
  // A NaN sample compares false and so counts as below.
  bool above(double v) const { return v > threshold_; }

  // Bit a of crossings_[p]: the edge from sample p one step along axis a
  // crosses the level; bit 3: sample p lies above it. Returns the crossings
  // of layer k's samples.
  std::size_t mark_crossings(std::size_t k) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < npty_; ++i) {
      for (std::size_t j = 0; j < nptx_; ++j) {
        const std::size_t p = k * layer_size_ + i * nptx_ + j;
        const bool here = above(values_[p]);
        std::uint8_t bits = here ? above_bit : 0;
        // An edge is counted by its lower end alone, and the last sample along an axis has no edge
        // there. The neighbour's side is taken from values_, not crossings_, since another thread
        // may not have marked the next layer yet.
        if (j + 1 < nptx_ && above(values_[p + 1]) != here) bits |= 1;
        if (i + 1 < npty_ && above(values_[p + nptx_]) != here) bits |= 2;
        if (k + 1 < layers_ && above(values_[p + layer_size_]) != here) bits |= 4;
        crossings_[p] = bits;
        count += crossing_count[bits & crossing_bits];
      }
    }
    return count;
  }

  // Numbers the crossings of layer k's samples from `first` on, in sample
  // order, and puts their vertices where the level lies along the edge.
  void place_vertices(std::size_t k, std::size_t first) {
    auto next = static_cast<std::uint32_t>(first);
    const std::size_t steps[3] = {1, nptx_, layer_size_};
    for (std::size_t i = 0; i < npty_; ++i) {
      for (std::size_t j = 0; j < nptx_; ++j) {
        const std::size_t p = k * layer_size_ + i * nptx_ + j;
        first_vertex_[p] = next;
        for (int axis = 0; axis < 3; ++axis) {
          // A set bit also proves that the neighbour exists, so the read at p + steps[axis] stays
          // inside the volume.
          if ((crossings_[p] >> axis & 1) == 0) continue;
          const double t = level_crossing(level_, values_[p], values_[p + steps[axis]]);
          mesh_.x[next] = static_cast<float>(static_cast<double>(j) + (axis == 0 ? t : 0.0));
          mesh_.y[next] = static_cast<float>(static_cast<double>(i) + (axis == 1 ? t : 0.0));
          mesh_.z[next] = static_cast<float>(static_cast<double>(k) + (axis == 2 ? t : 0.0));
          ++next;
        }
      }
    }
  }

  // The vertex on a crossed edge: the first vertex of the sample the edge starts from, plus that
  // sample's crossings on lower axes, matching the axis order in place_vertices. With first vertex
  // 40 and crossings along column and layer (bits 5), the layer edge masks with 3, keeps one
  // crossing and gets 41.
  std::uint32_t edge_vertex(std::size_t cell_origin, int edge) const {
    const int corner = cube_edge_start(edge);
    const std::size_t p = cell_origin + corner_offset(corner);
    const int axis = edge / 4;
    return first_vertex_[p] + crossing_count[crossings_[p] & ((1u << axis) - 1)];
  }

  // Corner 5 is one column and one layer on: 1 + layer_size_.
  std::size_t corner_offset(int corner) const {
    return static_cast<std::size_t>(corner & 1) + static_cast<std::size_t>(corner >> 1 & 1) * nptx_ +
           static_cast<std::size_t>(corner >> 2 & 1) * layer_size_;
  }

  // The triangles of the cells between layers k and k + 1.
  std::vector<Triangle> join_cells(std::size_t k) const {
    const auto& cases = cube_cases();
    std::vector<Triangle> triangles;
    // The corners above the level of a column of four samples (row, layer):
    // (0, 0), (1, 0), (0, 1), (1, 1), as bits 0 to 3; spread out, they are
    // the cell's corners 0, 2, 4, 6, and shifted once more 1, 3, 5, 7.
    const auto column = [&](std::size_t p) {
      const auto bit = [&](std::size_t q) { return static_cast<unsigned>(crossings_[q] >> 3 & 1); };
      return bit(p) | bit(p + nptx_) << 1 | bit(p + layer_size_) << 2 | bit(p + layer_size_ + nptx_) << 3;
    };
    // Moves bit b to bit 2b: samples 1 and 2 above give 6, which becomes 20, the cell's corners 2
    // and 4; as a right column it is shifted to 40, corners 3 and 5.
    constexpr unsigned spread[16] = {0, 1, 4, 5, 16, 17, 20, 21, 64, 65, 68, 69, 80, 81, 84, 85};
    for (std::size_t i = 0; i + 1 < npty_; ++i) {
      const std::size_t row = k * layer_size_ + i * nptx_;
      unsigned left = spread[column(row)];
      for (std::size_t j = 0; j + 1 < nptx_; ++j) {
        const unsigned right = spread[column(row + j + 1)];
        const CubeCase& cell = cases[left | right << 1];
        // One cell's right column is the next cell's left, so a step along the row looks up four
        // samples instead of eight.
        left = right;
        for (std::size_t t = 0; t < static_cast<std::size_t>(cell.triangle_count); ++t) {
          const auto& edges = cell.triangles[t];
          triangles.push_back({edge_vertex(row + j, edges[0]), edge_vertex(row + j, edges[1]),
                               edge_vertex(row + j, edges[2])});
        }
      }
    }
    return triangles;
  }

  // Members are initialised in this order: layer_size_ needs nptx_ and npty_, and the arrays take
  // their size from values_, so those stay ahead. values_ is a view; the samples must outlive the
  // run.
  std::span<const double> values_;
  std::size_t nptx_, npty_, layers_, layer_size_;
  double level_;
  double threshold_;
  unsigned threads_;
  std::vector<std::uint8_t> crossings_;
  std::vector<std::uint32_t> first_vertex_;
  TriangleMesh mesh_;
};

}  // namespace

// The check comes first because Extraction indexes the values straight from the counts. A volume
// one sample thick could still have crossings, and without the early return would yield vertices
// that no triangle uses.
TriangleMesh isosurface_mesh(const VolumeGrid& volume, double level, LevelSide samples_at_level, unsigned threads) {
  check_volume_grid(volume, "isosurface mesh");
  if (volume.nptx < 2 || volume.npty < 2 || volume.layer_count < 2) return {};  // no cells
  return Extraction(volume, level, samples_at_level, threads).run();
}

}  // namespace nerovix
