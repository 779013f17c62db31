#pragma once
// The points of a VTK structured grid, which must lie on one lattice:
// point (i, j, k) at origin + i a + j b + k c within a small tolerance, which
// gives the grid's frame. The points are checked as they come, in the file's
// order (the first axis fastest), holding only the first row and a few
// numbers per row: each row's first point and, per coordinate, the extremes
// of how far its points stray from where the row's own start and the first
// axis put them. Once the last point is in, the frame is fixed by the
// grid's ends, and a row's extremes tell whether any of its points lies off
// the lattice by more than the tolerance in any coordinate.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/point3.h"

namespace nerovix {

class PointLattice {
 public:
  // Each count at least 2.
  explicit PointLattice(const std::array<long long, 3>& counts);

  void add(const Point3& point);

  struct Frame {
    Point3 origin;
    std::array<Point3, 3> steps;
  };
  // Once every point is in: the frame. What lies off, or axes that span no
  // volume, is told in `fault`, which names the first row with a point off
  // and its point that strays most.
  Frame frame(std::string& fault) const;

  // The tolerance, in the points' unit: a millionth of the largest
  // coordinate (the rounding of Float32 points) and a ten-thousandth of the
  // shortest step.
  double tolerance(const std::array<Point3, 3>& steps) const;

 private:
  struct Row {
    Point3 start;
    Point3 low, high;  // extremes of each coordinate of the strays
    std::array<long long, 3> low_at{}, high_at{};  // the points where they are
  };
  void take(Row& row, long long i, const Point3& point) const;

  std::array<long long, 3> counts_;
  std::vector<Point3> first_row_;
  Point3 a_;  // the first axis's step, once the first row is in
  std::vector<Row> rows_;
  long long in_row_ = 0;
  double largest_ = 0;  // the largest absolute coordinate
};

}  // namespace nerovix
