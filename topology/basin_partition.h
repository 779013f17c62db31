#pragma once
// The basins of a density's maxima on its grid, by the weight method of Yu
// and Trinkle (2011): each grid point's Voronoi cell passes its share on to
// the uphill neighbours in proportion to the density's flux through the
// shared facets, (ρ_j − ρ_i) × area / distance, so a point near a zero-flux
// surface belongs to several basins by fractions and the partition carries
// no bias along the grid's axes, leaning or not.
//
// Points whose whole flux leads into one basin hold that basin's number;
// only points whose flux splits keep weights, so the partition costs one
// 32-bit number per point and little more. Points of lower density than the
// vacuum level belong to no basin. A point with no uphill Voronoi neighbour
// but a higher one among the 26 around it passes its share on to those (the
// facets miss ridges along a diagonal); one with none is a maximum, and
// equal values are ordered by their point's index, so plateaus hold one
// maximum each.
//
// Work is spread over the cores with parallel_for: each point is settled
// once the points uphill of it are, whichever thread gets there first, and
// every thread would compute the same value, so what comes out does not
// depend on the thread count; sums run in a fixed order of grid layers.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "readers/volume.h"
#include "topology/grid_neighbours.h"

namespace nerovix {

struct BasinSettings {
  double vacuum = 1e-3;  // points of lower density belong to no basin
  unsigned threads = 0;  // 0: the worker rule of base/worker_count.h
};

struct BasinMaximum {
  std::array<long long, 3> point{};  // grid indices of the maximum
  Point3 position;                   // bohr
  double rho = 0.0;
};

// What the basins hold of one field sampled on the partition's grid.
struct BasinSums {
  std::vector<double> content;  // per basin: Σ weight × value × voxel volume
  std::vector<double> volume;   // per basin: Σ weight × voxel volume (bohr³)
  double vacuum_content = 0.0;  // the same over the points of no basin
  double vacuum_volume = 0.0;
  double total = 0.0;           // Σ value × voxel volume over the whole grid
};

class BasinPartition {
 public:
  // Fails (Failure, naming the file) for a grid whose steps span no volume.
  BasinPartition(const Volume& density, const BasinSettings& settings = {});
  ~BasinPartition();
  BasinPartition(const BasinPartition&) = delete;
  BasinPartition& operator=(const BasinPartition&) = delete;

  // In the order of their points' indices.
  const std::vector<BasinMaximum>& maxima() const { return maxima_; }

  // `values` holds one value per grid point, ordered as the density's.
  BasinSums integrate(std::span<const double> values) const;

  // Per basin the distance (bohr) from its maximum to the nearest grid point
  // on its boundary: a point where the basin holds at least half, next to
  // one where it holds less (another basin's, the vacuum's) or to the face
  // of a box; infinite for a basin without one (one filling a crystal cell).
  std::vector<double> boundary_distances() const;

  // Per grid point the share that the basins marked in `chosen` (one flag
  // per basin) hold together, from 0 to 1.
  std::vector<double> share_of(const std::vector<bool>& chosen) const;

  // The weight of basin `basin` at grid point `index`.
  double weight(std::size_t index, std::size_t basin) const;

  // Points whose flux splits between basins (kept with weights).
  std::size_t split_points() const { return split_points_; }

 private:
  struct Entry {
    std::int32_t basin;
    float weight;
  };
  class Store;
  std::span<const Entry> entries_of(std::int32_t label) const;

  const Volume& density_;
  BasinSettings settings_;
  std::vector<GridNeighbour> neighbours_;
  std::size_t facet_count_ = 0;
  double voxel_volume_ = 0.0;
  std::vector<BasinMaximum> maxima_;
  std::unique_ptr<std::atomic<std::int32_t>[]> labels_;
  std::unique_ptr<Store> store_;
  std::size_t split_points_ = 0;
};

}  // namespace nerovix
