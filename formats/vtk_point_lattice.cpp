/*
 * Reduces a stream of grid points to one summary per row, then judges the summaries against a
 * single lattice. add() places each point by counting, take() widens the extremes of its row, and
 * frame() derives the steps from the grid's corners and tests the rows in order. frame() indexes
 * rows by the counts, so the whole grid must have been added before it is called.
 */
#include "formats/vtk_point_lattice.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"

namespace nerovix {

namespace {

Point3 minus(const Point3& p, const Point3& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
Point3 times(const Point3& p, double by) { return {p.x * by, p.y * by, p.z * by}; }
double coordinate(const Point3& p, std::size_t c) { return c == 0 ? p.x : c == 1 ? p.y : p.z; }
double& coordinate(Point3& p, std::size_t c) { return c == 0 ? p.x : c == 1 ? p.y : p.z; }
double length(const Point3& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

}  // namespace

PointLattice::PointLattice(const std::array<long long, 3>& counts) : counts_(counts) {
  first_row_.reserve(static_cast<std::size_t>(counts[0]));
}

// Needs a_ in its final form. With a row start at x = 1, a step of 0.5 and i = 3, a point at x =
// 2.6 strays by 0.1. Point 0 seeds both extremes with its own stray of 0.
void PointLattice::take(Row& row, long long i, const Point3& point) const {
  const Point3 stray = minus(minus(point, row.start), times(a_, static_cast<double>(i)));
  for (std::size_t c = 0; c < 3; ++c) {
    const double s = coordinate(stray, c);
    if (i == 0 || s < coordinate(row.low, c)) {
      coordinate(row.low, c) = s;
      row.low_at[c] = i;
    }
    if (i == 0 || s > coordinate(row.high, c)) {
      coordinate(row.high, c) = s;
      row.high_at[c] = i;
    }
  }
}

void PointLattice::add(const Point3& point) {
  largest_ = std::max({largest_, std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)});
  const long long i = in_row_;
  in_row_ = in_row_ + 1 == counts_[0] ? 0 : in_row_ + 1;
  if (rows_.empty()) {
    // The first row has to be buffered because its step is known only from its last point.
    first_row_.push_back(point);
    if (i + 1 < counts_[0]) return;
    // The step is the row's whole span over its intervals: four points from 0 to 3 give 1. A count
    // of 1 would divide by zero here.
    a_ = times(minus(point, first_row_.front()), 1.0 / static_cast<double>(counts_[0] - 1));
    Row& row = rows_.emplace_back();
    row.start = first_row_.front();
    for (std::size_t n = 0; n < first_row_.size(); ++n) take(row, static_cast<long long>(n), first_row_[n]);
    first_row_ = {};
    return;
  }
  if (i == 0) rows_.emplace_back().start = point;
  take(rows_.back(), i, point);
}

double PointLattice::tolerance(const std::array<Point3, 3>& steps) const {
  const double shortest = std::min({length(steps[0]), length(steps[1]), length(steps[2])});
  return 1e-6 * largest_ + 1e-4 * shortest;
}

PointLattice::Frame PointLattice::frame(std::string& fault) const {
  const auto [nx, ny, nz] = counts_;
  Frame frame;
  frame.origin = rows_.front().start;
  frame.steps[0] = a_;
  // Row j + ny * k starts at point (0, j, k), so row ny - 1 ends the second axis and row (nz - 1)
  // * ny the third.
  frame.steps[1] = times(minus(rows_[static_cast<std::size_t>(ny - 1)].start, frame.origin), 1.0 / static_cast<double>(ny - 1));
  frame.steps[2] =
      times(minus(rows_[static_cast<std::size_t>((nz - 1) * ny)].start, frame.origin), 1.0 / static_cast<double>(nz - 1));
  const auto& [a, b, c] = frame.steps;
  const double volume = a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
  // Scaling by the three lengths makes the test independent of the unit. The negated comparison
  // also faults a step of zero length, where both sides are 0.
  if (!(std::fabs(volume) > 1e-6 * length(a) * length(b) * length(c))) {
    fault = "its points span no volume: the steps along its axes (from its corners) are " + number_text(a.x) + " " +
            number_text(a.y) + " " + number_text(a.z) + ", " + number_text(b.x) + " " + number_text(b.y) + " " +
            number_text(b.z) + " and " + number_text(c.x) + " " + number_text(c.y) + " " + number_text(c.z);
    return frame;
  }
  const double tolerance = this->tolerance(frame.steps);
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const Row& row = rows_[r];
    const long long j = static_cast<long long>(r) % ny, k = static_cast<long long>(r) / ny;
    // Where the lattice puts the row's start, less where it is.
    const Point3 start_off = minus(row.start, frame.origin);
    const Point3 lattice_start = {static_cast<double>(j) * b.x + static_cast<double>(k) * c.x,
                                  static_cast<double>(j) * b.y + static_cast<double>(k) * c.y,
                                  static_cast<double>(j) * b.z + static_cast<double>(k) * c.z};
    // The first axis's step is shared by all rows, so adding this shift to a row's extremes gives
    // its points' full deviation without the points themselves.
    const Point3 shift = minus(start_off, lattice_start);
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const double high = coordinate(row.high, axis) + coordinate(shift, axis);
      const double low = coordinate(row.low, axis) + coordinate(shift, axis);
      // Strays of -0.1 to 0.3 with a shift of -0.4 become -0.5 to -0.1, so the low end is the one
      // tested and reported.
      const bool high_worse = std::fabs(high) >= std::fabs(low);
      const double off = high_worse ? high : low;
      if (std::fabs(off) <= tolerance) continue;
      const long long i = high_worse ? row.high_at[axis] : row.low_at[axis];
      fault = "its point (" + std::to_string(i) + ", " + std::to_string(j) + ", " + std::to_string(k) +
              ") lies off the lattice its corners span: its " + std::string(1, "xyz"[axis]) + " is " + number_text(off) +
              " away from the lattice's, beyond the tolerance " + number_text(tolerance) +
              " (a structured grid is read only when its points lie on a regular lattice)";
      return frame;
    }
  }
  return frame;
}

}  // namespace nerovix
