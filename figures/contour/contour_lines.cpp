#include "figures/contour/contour_lines.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "base/failure.h"
#include "figures/meshes/face_rule.h"
#include "figures/meshes/level_crossing.h"

namespace nerovix {

namespace {

constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

// Crossings are numbered by their edge: 2 (row columns + column) for the
// edge from a sample along u, one more for the edge along v, so the two
// squares sharing an edge name its crossing alike.
class LineTracer {
 public:
  LineTracer(const PlaneSamples& plane, double level, LevelSide side)
      : plane_(plane),
        level_(level),
        threshold_(side == LevelSide::above ? std::nextafter(level, -std::numeric_limits<double>::infinity()) : level),
        next_(2 * plane.values.size(), none),
        has_previous_(2 * plane.values.size(), false) {}

  std::vector<ContourLine> run() {
    for (std::size_t row = 0; row + 1 < plane_.rows; ++row) {
      for (std::size_t column = 0; column + 1 < plane_.columns; ++column) join_square(column, row);
    }
    std::vector<ContourLine> lines;
    // Open lines first, from the crossings no segment runs into (on the
    // plane's border), then the closed loops left.
    for (std::size_t start = 0; start < next_.size(); ++start) {
      if (next_[start] != none && !has_previous_[start]) lines.push_back(follow(start));
    }
    for (std::size_t start = 0; start < next_.size(); ++start) {
      if (next_[start] != none) lines.push_back(follow(start));
    }
    return lines;
  }

 private:
  bool above(std::size_t column, std::size_t row) const { return plane_.at(column, row) > threshold_; }

  void join_square(std::size_t column, std::size_t row) {
    // Counter-clockwise with v up: (0,0), (1,0), (1,1), (0,1).
    const unsigned bits = (above(column, row) ? 1u : 0u) | (above(column + 1, row) ? 2u : 0u) |
                          (above(column + 1, row + 1) ? 4u : 0u) | (above(column, row + 1) ? 8u : 0u);
    if (bits == 0 || bits == 15) return;
    const std::size_t a = row * plane_.columns + column;
    // Side q runs from corner q to corner q + 1.
    const std::array<std::size_t, 4> side_edge{2 * a, 2 * (a + 1) + 1, 2 * (a + plane_.columns), 2 * a + 1};
    const std::array<int, 4> joins = face_joins(bits);
    for (std::size_t q = 0; q < 4; ++q) {
      if (joins[q] < 0) continue;
      const std::size_t to = side_edge[static_cast<std::size_t>(joins[q])];
      next_[side_edge[q]] = to;
      has_previous_[to] = true;
    }
  }

  // The crossing on edge `edge`, measured from its first sample as the
  // surfaces measure it.
  PlanePoint crossing(std::size_t edge) const {
    const std::size_t sample = edge / 2;
    const double column = static_cast<double>(sample % plane_.columns);
    const double row = static_cast<double>(sample / plane_.columns);
    const bool along_v = edge % 2 == 1;
    const std::size_t other = along_v ? sample + plane_.columns : sample + 1;
    const double t = level_crossing(level_, plane_.values[sample], plane_.values[other]);
    return along_v ? PlanePoint{column, row + t} : PlanePoint{column + t, row};
  }

  ContourLine follow(std::size_t start) {
    ContourLine line;
    std::size_t edge = start;
    while (edge != none) {
      line.points.push_back(crossing(edge));
      const std::size_t to = next_[edge];
      next_[edge] = none;
      edge = to;
      if (edge == start) {
        line.points.push_back(line.points.front());
        line.closed = true;
        break;
      }
    }
    return line;
  }

  const PlaneSamples& plane_;
  double level_;
  double threshold_;
  std::vector<std::size_t> next_;
  std::vector<bool> has_previous_;
};

}  // namespace

std::vector<ContourLine> contour_lines(const PlaneSamples& plane, double level, LevelSide samples_at_level) {
  if (plane.columns * plane.rows != plane.values.size()) {
    throw Failure("contour lines: " + std::to_string(plane.columns) + " × " + std::to_string(plane.rows) +
                  " samples, but " + std::to_string(plane.values.size()) + " values");
  }
  return LineTracer(plane, level, samples_at_level).run();
}

}  // namespace nerovix
