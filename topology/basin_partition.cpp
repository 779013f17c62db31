/*
 * Divides the points of a density grid among basins, one per density maximum, letting a point
 * belong to several basins by weight. The constructor first labels vacuum points and maxima, then
 * settles every other point from the labels of the points uphill of it, so a label must be
 * complete before anything downhill reads it. A label is either a basin number or a negative code,
 * and the codes of split points lead to weight records in the shared Store. Once construction is
 * over the labels no longer change, and the queries walk them to give shares, integrals and
 * distances from maxima to basin boundaries.
 */
#include "topology/basin_partition.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/failure.h"
#include "base/parallel_for.h"

namespace nerovix {

namespace {

// Labels from 0 upwards are basin numbers, so these codes have to stay negative. The settling pass
// treats a point as open only while it holds the unsettled code.
constexpr std::int32_t unsettled = -1;
constexpr std::int32_t vacuum_label = -2;
// A split point's label is −3 − the offset of its weights in the store.
constexpr std::int32_t first_split = -3;

// Weights below this share of a point are dropped (and the rest scaled up):
// they would only widen the band of split points downhill.
constexpr double smallest_weight = 1e-7;

// Sums and minima over the basins are kept per group of grid layers, a
// fixed number of groups whatever the thread count (so the sums come out
// the same), few enough that a noisy density's many basins cost little.
std::size_t layer_groups(std::size_t layers) { return std::min<std::size_t>(layers, 32); }
// Integer division spreads the layers evenly and without gaps: with 100 layers in 32 groups, group
// 0 starts at 0, group 1 at 3, group 2 at 6 and group 3 at 9. Passing group = groups gives the end
// of the last group.
std::size_t first_layer(std::size_t group, std::size_t groups, std::size_t layers) { return group * layers / groups; }

bool is_split(std::int32_t label) { return label <= first_split; }
// Inverts the encoding used when a record is published: offset 5 is stored as label -8, and -3 -
// (-8) gives 5 again. Only meaningful for labels that pass is_split.
std::uint32_t offset_of(std::int32_t label) { return static_cast<std::uint32_t>(first_split - label); }

}  // namespace

// Append-only storage of the weights of split points: chunks that never
// move, so a thread reads what another published while more is appended.
// Each caller takes regions of its own and fills them without locks; a
// record is a count followed by that many (basin, weight) entries.
class BasinPartition::Store {
 public:
  static constexpr std::uint32_t chunk_bits = 20;
  static constexpr std::uint32_t chunk_size = 1u << chunk_bits;
  static constexpr std::uint32_t region_size = 4096;
  // 2047 chunks of 2^20 entries make 2146435072 offsets, so even the label of the last one, -3 -
  // offset, fits in 32 signed bits.
  static constexpr std::uint32_t chunk_count = 2047;  // offsets stay below 2^31

  struct Region {
    std::uint32_t start = 0;
    // Starting out as full makes the first call of room fetch a region, so a thread that meets no
    // split points takes no storage.
    std::uint32_t used = region_size;  // none taken yet
  };

  // Room for `count` entries in `region`, taking a new region when full.
  Entry* room(Region& region, std::uint32_t count, std::uint32_t& offset) {
    // A record is never spread over two regions; the rest of the old region is left unused. The
    // caller must keep count within region_size, since a fresh region is not checked again.
    if (region.used + count > region_size) {
      // The atomic counter hands each caller a different region. Starts are multiples of 4096,
      // which divides the chunk size, so a region lies within one chunk and its records are
      // contiguous in memory.
      const std::uint64_t start = next_.fetch_add(region_size);
      if (start + region_size > std::uint64_t(chunk_count) * chunk_size) {
        throw Failure("basins: the weights of the split grid points need more than 2^31 entries");
      }
      const std::uint32_t chunk = static_cast<std::uint32_t>(start >> chunk_bits);
      // The chunk pointer is tested once without the lock and again under it, so that threads
      // arriving together allocate the chunk once. The mutex also guards owned_, whose growth
      // moves the owning pointers but not the chunks themselves.
      if (chunks_[chunk].load(std::memory_order_acquire) == nullptr) {
        const std::lock_guard lock(mutex_);
        if (chunks_[chunk].load(std::memory_order_relaxed) == nullptr) {
          owned_.push_back(std::make_unique_for_overwrite<Entry[]>(chunk_size));
          chunks_[chunk].store(owned_.back().get(), std::memory_order_release);
        }
      }
      region = {static_cast<std::uint32_t>(start), 0};
    }
    offset = region.start + region.used;
    region.used += count;
    return at(offset);
  }

  Entry* at(std::uint32_t offset) const {
    return chunks_[offset >> chunk_bits].load(std::memory_order_acquire) + (offset & (chunk_size - 1));
  }

 private:
  std::array<std::atomic<Entry*>, chunk_count> chunks_{};
  std::vector<std::unique_ptr<Entry[]>> owned_;
  std::mutex mutex_;
  std::atomic<std::uint64_t> next_{0};
};

namespace {

// Point indices and their neighbours on a box or a periodic grid.
struct GridWalk {
  std::array<long long, 3> counts;
  bool periodic;
  // Held by reference, so the neighbour list must outlive the walk and keep its order: linear[n]
  // and neighbours[n] describe the same neighbour.
  const std::vector<GridNeighbour>& neighbours;
  std::vector<long long> linear;  // index offsets of the neighbours inside the grid

  GridWalk(const Volume& v, const std::vector<GridNeighbour>& n)
      : counts(v.counts), periodic(v.periodic), neighbours(n) {
    for (const GridNeighbour& g : n) {
      // The x index runs fastest, as in point_of: on a grid 10 by 20 in x and y, the offset (1, 0,
      // -1) becomes 1 + 10 * (0 + 20 * -1) = -199.
      linear.push_back(g.offset[0] + counts[0] * (g.offset[1] + counts[1] * g.offset[2]));
    }
  }
  std::array<long long, 3> point_of(std::size_t index) const {
    const long long n = static_cast<long long>(index);
    return {n % counts[0], (n / counts[0]) % counts[1], n / (counts[0] * counts[1])};
  }
  // Two steps from every face, every neighbour is inside.
  bool inner(const std::array<long long, 3>& p) const {
    for (int a = 0; a < 3; ++a) {
      if (p[a] < 2 || p[a] >= counts[a] - 2) return false;
    }
    return true;
  }
  // The index of neighbour n of point p (index `index`), or −1 outside a box.
  long long neighbour(std::size_t index, const std::array<long long, 3>& p, bool inside, std::size_t n) const {
    if (inside) return static_cast<long long>(index) + linear[n];
    std::array<long long, 3> q{};
    for (int a = 0; a < 3; ++a) {
      q[a] = p[a] + neighbours[n].offset[a];
      if (q[a] < 0 || q[a] >= counts[a]) {
        if (!periodic) return -1;
        // The remainder of a negative number is negative or zero in C++, so the count is added
        // before a second remainder: with 10 points, -1 becomes 9 and 10 becomes 0.
        q[a] = ((q[a] % counts[a]) + counts[a]) % counts[a];
      }
    }
    return q[0] + counts[0] * (q[1] + counts[1] * q[2]);
  }
};

// Points that are not finite are treated like vacuum whatever the threshold; a value equal to the
// threshold still belongs to the basins.
bool in_basins(double value, double vacuum) { return std::isfinite(value) && value >= vacuum; }

// q lies above p: a higher value, or the same value at a higher index.
bool above(double vq, long long q, double vp, long long p) {
  // Comparing value first and index second puts all finite points in one strict order. Every
  // uphill step climbs in that order, so walks cannot circle, not even on a plateau.
  return std::isfinite(vq) && (vq > vp || (vq == vp && q > p));
}

struct Uphill {
  long long point;
  double flux;
};

// The points p passes its share on to, with their fluxes: the Voronoi
// neighbours of higher density; failing those, the higher of the 26 around
// it by their slopes; failing those, the equal ones above it in index
// order, alike. Empty for a maximum.
void uphill_of(const GridWalk& walk, std::size_t facet_count, const std::vector<double>& v, std::size_t p,
               std::vector<Uphill>& out) {
  out.clear();
  const auto point = walk.point_of(p);
  const bool inside = walk.inner(point);
  const double vp = v[p];
  // Only the first facet_count neighbours are tried here, which relies on the list having those
  // with a positive flux factor in front.
  for (std::size_t n = 0; n < facet_count; ++n) {
    const long long q = walk.neighbour(p, point, inside, n);
    if (q < 0 || !std::isfinite(v[q]) || !(v[q] > vp)) continue;
    out.push_back({q, walk.neighbours[n].flux_factor * (v[q] - vp)});
  }
  if (!out.empty()) return;
  bool ties_only = true;
  for (std::size_t n = 0; n < walk.neighbours.size(); ++n) {
    const long long q = walk.neighbour(p, point, inside, n);
    if (q < 0 || !above(v[q], q, vp, static_cast<long long>(p))) continue;
    const bool higher = v[q] > vp;
    if (higher && ties_only) {
      // Ties collected so far are discarded as soon as one higher neighbour turns up, and later
      // ties are skipped, so slopes and the placeholder flux of 1.0 are never mixed in one result.
      out.clear();
      ties_only = false;
    }
    if (higher) {
      out.push_back({q, (v[q] - vp) / walk.neighbours[n].distance});
    } else if (ties_only) {
      out.push_back({q, 1.0});
    }
  }
}

}  // namespace

BasinPartition::BasinPartition(const Volume& density, const BasinSettings& settings)
    : density_(density), settings_(settings), store_(std::make_unique<Store>()) {
  try {
    neighbours_ = grid_neighbours(density.steps);
  } catch (const Failure& failure) {
    throw Failure(density.file + ": " + failure.what());
  }
  facet_count_ = static_cast<std::size_t>(
      std::count_if(neighbours_.begin(), neighbours_.end(), [](const GridNeighbour& n) { return n.flux_factor > 0; }));
  const Point3 a = density.steps[0], b = density.steps[1], c = density.steps[2];
  // The absolute value of the triple product of the steps, so left-handed axes give a positive
  // volume too.
  voxel_volume_ =
      std::abs(a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x));

  const std::size_t count = density.point_count();
  // The settling stack holds point indices as 32-bit numbers, so larger grids are refused before
  // anything is allocated for them.
  if (count > std::size_t(std::numeric_limits<std::uint32_t>::max())) {
    throw Failure(density.file + ": basins: a grid of more than 2^32 points");
  }
  labels_ = std::make_unique<std::atomic<std::int32_t>[]>(count);
  const GridWalk walk(density, neighbours_);
  const std::vector<double>& v = density.values;
  const std::size_t plane = static_cast<std::size_t>(density.counts[0] * density.counts[1]);
  const std::size_t planes = static_cast<std::size_t>(density.counts[2]);

  // The maxima, plane by plane, so their numbers follow their indices.
  std::vector<std::vector<std::size_t>> plane_maxima(planes);
  // Whether a point is a maximum depends on density values alone, so planes can be scanned in any
  // order. Each plane collects into its own list, and the numbering afterwards runs serially to
  // make basin numbers independent of the thread count.
  parallel_for(planes, settings.threads, [&](std::size_t k) {
    std::vector<Uphill> uphill;
    for (std::size_t p = k * plane; p < (k + 1) * plane; ++p) {
      if (!in_basins(v[p], settings.vacuum)) {
        labels_[p].store(vacuum_label, std::memory_order_relaxed);
        continue;
      }
      labels_[p].store(unsettled, std::memory_order_relaxed);
      uphill_of(walk, facet_count_, v, p, uphill);
      if (uphill.empty()) plane_maxima[k].push_back(p);
    }
  });
  for (const std::vector<std::size_t>& found : plane_maxima) {
    for (const std::size_t p : found) {
      if (maxima_.size() >= std::size_t(std::numeric_limits<std::int32_t>::max())) {
        throw Failure(density.file + ": basins: too many maxima");
      }
      // Every maximum needs its basin number before the next pass begins. One left unsettled there
      // would have an empty uphill list, and that pass reads the list's first element.
      labels_[p].store(static_cast<std::int32_t>(maxima_.size()), std::memory_order_relaxed);
      const auto point = walk.point_of(p);
      maxima_.push_back({point, density.position(double(point[0]), double(point[1]), double(point[2])), v[p]});
    }
  }

  std::atomic<std::size_t> splits{0};
  // Settles the remaining points by a depth-first climb with an explicit stack, which keeps long
  // uphill chains off the call stack. Threads may climb into each other's planes and work on the
  // same point; the exchange at the end lets one result stand.
  parallel_for(planes, settings.threads, [&](std::size_t k) {
    std::vector<std::uint32_t> stack;
    std::vector<Entry> sum;
    std::vector<Uphill> uphill;
    Store::Region region;
    std::size_t split_here = 0;
    for (std::size_t p = k * plane; p < (k + 1) * plane; ++p) {
      if (labels_[p].load(std::memory_order_acquire) != unsettled) continue;
      stack.assign(1, static_cast<std::uint32_t>(p));
      while (!stack.empty()) {
        const std::size_t top = stack.back();
        // A point can be on the stack more than once, or be settled by another thread while it
        // waits, so it is checked again when it comes to the top.
        if (labels_[top].load(std::memory_order_acquire) != unsettled) {
          stack.pop_back();
          continue;
        }
        uphill_of(walk, facet_count_, v, top, uphill);
        bool waiting = false;
        for (const Uphill& u : uphill) {
          if (labels_[u.point].load(std::memory_order_acquire) == unsettled) {
            stack.push_back(static_cast<std::uint32_t>(u.point));
            waiting = true;
          }
        }
        // The point stays on the stack beneath the uphill points just pushed and is examined
        // afresh once they are settled.
        if (waiting) continue;

        // Every point uphill is settled: one basin, or weights.
        std::int32_t label = labels_[uphill.front().point].load(std::memory_order_acquire);
        // A split label never counts as one basin, even when every uphill point carries the same
        // one; its weights are merged into a new record.
        bool one_basin = label >= 0;
        double total = 0;
        for (const Uphill& u : uphill) {
          total += u.flux;
          if (labels_[u.point].load(std::memory_order_acquire) != label) one_basin = false;
        }
        // The flux sum can overflow to infinity or underflow to zero even with finite densities.
        // The uphill points then share equally instead of being divided by an unusable total.
        const bool finite_flux = std::isfinite(total) && total > 0;
        std::uint32_t offset = 0;
        const Store::Region before = region;
        if (!one_basin) {
          sum.clear();
          auto add = [&sum](std::int32_t basin, double w) {
            for (Entry& e : sum) {
              if (e.basin == basin) {
                e.weight += static_cast<float>(w);
                return;
              }
            }
            sum.push_back({basin, static_cast<float>(w)});
          };
          for (const Uphill& u : uphill) {
            const double share = finite_flux ? u.flux / total : 1.0 / double(uphill.size());
            const std::int32_t l = labels_[u.point].load(std::memory_order_acquire);
            // A label below 0 must be a split one here: an uphill point is finite and at least as
            // high as this one, so it cannot be vacuum, and it is no longer unsettled.
            if (l >= 0) {
              add(l, share);
            } else {
              // The uphill point's weights are passed on in proportion: a share of 0.4 from a
              // point split 0.75 to 0.25 adds 0.3 and 0.1 to those two basins.
              for (const Entry& e : entries_of(l)) add(e.basin, share * e.weight);
            }
          }
          float largest = 0;
          for (const Entry& e : sum) largest = std::max(largest, e.weight);
          // The cut is relative to the largest weight: if that is 0.5, entries below 5e-8 go. The
          // largest itself always stays, so the list cannot become empty.
          std::erase_if(sum, [&](const Entry& e) { return e.weight < smallest_weight * largest; });
          if (sum.size() >= Store::region_size) {
            // A record with its count entry has to fit into one region, so at most 4095 basins are
            // kept, those with the largest weights.
            std::sort(sum.begin(), sum.end(), [](const Entry& x, const Entry& y) { return x.weight > y.weight; });
            sum.resize(Store::region_size - 1);
          }
          // When trimming leaves one basin the point gets a plain label and takes no room in the
          // store.
          if (sum.size() == 1) {
            label = sum.front().basin;
          } else {
            double kept = 0;
            for (const Entry& e : sum) kept += e.weight;
            // Ordering by basin makes the record independent of the order in which the uphill
            // points contributed their basins.
            std::sort(sum.begin(), sum.end(), [](const Entry& x, const Entry& y) { return x.basin < y.basin; });
            Entry* record = store_->room(region, static_cast<std::uint32_t>(sum.size() + 1), offset);
            // The first entry is the header: its basin field holds the number of entries that
            // follow, which entries_of reads back.
            record[0] = {static_cast<std::int32_t>(sum.size()), 0.0f};
            for (std::size_t n = 0; n < sum.size(); ++n) {
              // Rescales what was kept to a sum of 1: weights of 0.6 and 0.3 become about 0.667
              // and 0.333.
              record[n + 1] = {sum[n].basin, static_cast<float>(sum[n].weight / kept)};
            }
            label = first_split - static_cast<std::int32_t>(offset);
          }
        }
        std::int32_t expected = unsettled;
        // The record must be fully written before this exchange. Its release half publishes the
        // entries together with the label, and threads that load the label with acquire order then
        // see them. Only the winning thread counts the point, so split points are not counted
        // twice.
        if (labels_[top].compare_exchange_strong(expected, label, std::memory_order_acq_rel)) {
          if (is_split(label)) ++split_here;
        } else if (is_split(label) && region.start == before.start) {
          region = before;  // another thread settled it first: take the room back
        }
        stack.pop_back();
      }
    }
    splits += split_here;
  });
  split_points_ = splits;
}

BasinPartition::~BasinPartition() = default;

std::span<const BasinPartition::Entry> BasinPartition::entries_of(std::int32_t label) const {
  // Valid only for split labels, which callers check first; the codes for vacuum and unsettled
  // points have no record behind them. The span stays usable while the store lives, because chunks
  // do not move.
  const Entry* record = store_->at(offset_of(label));
  return {record + 1, static_cast<std::size_t>(record[0].basin)};
}

double BasinPartition::weight(std::size_t index, std::size_t basin) const {
  const std::int32_t label = labels_[index].load(std::memory_order_relaxed);
  if (label >= 0) return static_cast<std::size_t>(label) == basin ? 1.0 : 0.0;
  if (!is_split(label)) return 0.0;
  // Dividing by the sum of the stored weights removes the rounding left by their single precision.
  // A basin occurs at most once in a record, so assigning its weight is enough.
  double total = 0, mine = 0;
  for (const Entry& e : entries_of(label)) {
    total += e.weight;
    if (static_cast<std::size_t>(e.basin) == basin) mine = e.weight;
  }
  return mine / total;
}

// Returns, for each grid point, the summed share of the chosen basins. The argument needs an
// element for every basin, as it is indexed by basin number without a check; vacuum points keep
// the initial 0.
std::vector<double> BasinPartition::share_of(const std::vector<bool>& chosen) const {
  const std::size_t plane = static_cast<std::size_t>(density_.counts[0] * density_.counts[1]);
  const std::size_t planes = static_cast<std::size_t>(density_.counts[2]);
  std::vector<double> share(density_.point_count(), 0.0);
  parallel_for(planes, settings_.threads, [&](std::size_t k) {
    for (std::size_t p = k * plane; p < (k + 1) * plane; ++p) {
      const std::int32_t label = labels_[p].load(std::memory_order_relaxed);
      if (label >= 0) {
        share[p] = chosen[static_cast<std::size_t>(label)] ? 1.0 : 0.0;
      } else if (is_split(label)) {
        double total = 0, mine = 0;
        for (const Entry& e : entries_of(label)) {
          total += e.weight;
          if (chosen[static_cast<std::size_t>(e.basin)]) mine += e.weight;
        }
        share[p] = mine / total;
      }
    }
  });
  return share;
}

BasinSums BasinPartition::integrate(std::span<const double> values) const {
  const std::size_t count = density_.point_count();
  if (values.size() != count) {
    throw Failure("basins: " + std::to_string(values.size()) + " values for a grid of " + std::to_string(count) +
                  " points");
  }
  const std::size_t plane = static_cast<std::size_t>(density_.counts[0] * density_.counts[1]);
  const std::size_t planes = static_cast<std::size_t>(density_.counts[2]);
  const std::size_t basins = maxima_.size();
  struct PlaneSums {
    std::vector<double> content, volume;
    double vacuum_content = 0, vacuum_volume = 0, total = 0;
  };
  // Each group adds into its own sums, and the groups are merged in a fixed order afterwards.
  // Floating-point addition depends on order, so this is what keeps the results identical for any
  // number of threads.
  std::vector<PlaneSums> sums(layer_groups(planes));
  parallel_for(sums.size(), settings_.threads, [&](std::size_t g) {
    PlaneSums& s = sums[g];
    s.content.assign(basins, 0.0);
    s.volume.assign(basins, 0.0);
    const std::size_t end = first_layer(g + 1, sums.size(), planes) * plane;
    for (std::size_t p = first_layer(g, sums.size(), planes) * plane; p < end; ++p) {
      const std::int32_t label = labels_[p].load(std::memory_order_relaxed);
      const double value = values[p];
      // The total takes in every point, vacuum included, so it should match the basin contents
      // plus the vacuum content up to rounding.
      s.total += value;
      if (label >= 0) {
        s.content[label] += value;
        s.volume[label] += 1;
      } else if (is_split(label)) {
        const auto entries = entries_of(label);
        double total = 0;
        for (const Entry& e : entries) total += e.weight;
        for (const Entry& e : entries) {
          const double w = e.weight / total;
          s.content[e.basin] += w * value;
          s.volume[e.basin] += w;
        }
      } else {
        s.vacuum_content += value;
        s.vacuum_volume += 1;
      }
    }
  });
  BasinSums out;
  out.content.assign(basins, 0.0);
  out.volume.assign(basins, 0.0);
  for (const PlaneSums& s : sums) {
    for (std::size_t b = 0; b < basins; ++b) {
      out.content[b] += s.content[b];
      out.volume[b] += s.volume[b];
    }
    out.vacuum_content += s.vacuum_content;
    out.vacuum_volume += s.vacuum_volume;
    out.total += s.total;
  }
  for (std::size_t b = 0; b < basins; ++b) {
    // Up to here the volumes are numbers of points and the contents plain sums of values; one
    // scaling at the end turns both into integrals.
    out.content[b] *= voxel_volume_;
    out.volume[b] *= voxel_volume_;
  }
  out.vacuum_content *= voxel_volume_;
  out.vacuum_volume *= voxel_volume_;
  out.total *= voxel_volume_;
  return out;
}

// Gives, for each basin, the distance from its maximum to the nearest grid point on the inner side
// of its boundary. A basin without any boundary, such as a single one filling a periodic cell,
// keeps infinity.
std::vector<double> BasinPartition::boundary_distances() const {
  const GridWalk walk(density_, neighbours_);
  const std::size_t plane = static_cast<std::size_t>(density_.counts[0] * density_.counts[1]);
  const std::size_t planes = static_cast<std::size_t>(density_.counts[2]);
  const double infinite = std::numeric_limits<double>::infinity();
  const std::size_t basins = maxima_.size();
  const auto& c = density_.counts;

  // The shortest vector from a maximum to a point, over the images of a cell.
  auto distance = [&](const std::array<long long, 3>& from, const std::array<long long, 3>& to) {
    std::array<double, 3> d{};
    for (int a = 0; a < 3; ++a) {
      d[a] = double(to[a] - from[a]);
      // Works in grid steps: with 10 points along an axis, a difference of 9 becomes -1. The loops
      // below still try the adjacent images, because in a skewed cell the wrapped one need not be
      // the shortest.
      if (density_.periodic) d[a] -= double(c[a]) * std::round(d[a] / double(c[a]));
    }
    double best = infinite;
    const int reach = density_.periodic ? 1 : 0;
    for (int x = -reach; x <= reach; ++x) {
      for (int y = -reach; y <= reach; ++y) {
        for (int z = -reach; z <= reach; ++z) {
          const double i = d[0] + x * double(c[0]), j = d[1] + y * double(c[1]), k = d[2] + z * double(c[2]);
          const Point3 r{i * density_.steps[0].x + j * density_.steps[1].x + k * density_.steps[2].x,
                         i * density_.steps[0].y + j * density_.steps[1].y + k * density_.steps[2].y,
                         i * density_.steps[0].z + j * density_.steps[1].z + k * density_.steps[2].z};
          best = std::min(best, std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z));
        }
      }
    }
    return best;
  };

  std::vector<std::vector<double>> nearest(layer_groups(planes));
  parallel_for(nearest.size(), settings_.threads, [&](std::size_t g) {
    std::vector<double>& mine = nearest[g];
    mine.assign(basins, infinite);
    const std::size_t end = first_layer(g + 1, nearest.size(), planes) * plane;
    for (std::size_t p = first_layer(g, nearest.size(), planes) * plane; p < end; ++p) {
      const std::int32_t label = labels_[p].load(std::memory_order_relaxed);
      if (label < 0 && !is_split(label)) continue;
      const auto point = walk.point_of(p);
      const bool inside = walk.inner(point);
      bool alike = label >= 0;
      for (std::size_t n = 0; n < facet_count_ && alike; ++n) {
        const long long q = walk.neighbour(p, point, inside, n);
        // Cheap test that spares interior points the weight lookups: a point wholly in one basin
        // whose facet neighbours all carry the same label cannot lie on a boundary.
        alike = q >= 0 && labels_[q].load(std::memory_order_relaxed) == label;
      }
      if (alike) continue;
      // The boundary runs where the basin's share falls through a half.
      auto note = [&](std::int32_t basin) {
        // The point must itself hold at least half of the basin, so distances end on the inner
        // side. At an even split of 0.5 and 0.5 both basins pass this test.
        if (weight(p, static_cast<std::size_t>(basin)) < 0.5) return;
        for (std::size_t n = 0; n < facet_count_; ++n) {
          const long long q = walk.neighbour(p, point, inside, n);
          // The edge of a box counts as a boundary, and so does a vacuum neighbour, for which
          // weight returns 0.
          if (q < 0 || weight(static_cast<std::size_t>(q), static_cast<std::size_t>(basin)) < 0.5) {
            mine[basin] = std::min(mine[basin], distance(maxima_[basin].point, point));
            return;
          }
        }
      };
      if (label >= 0) {
        note(label);
      } else {
        for (const Entry& e : entries_of(label)) note(e.basin);
      }
    }
  });
  std::vector<double> out(basins, infinite);
  for (const std::vector<double>& mine : nearest) {
    // Taking minima gives the same answer in any order, so the groups can be combined without
    // regard to which thread handled them.
    for (std::size_t b = 0; b < basins; ++b) out[b] = std::min(out[b], mine[b]);
  }
  return out;
}

}  // namespace nerovix
