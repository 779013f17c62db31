#include "topology/grid_neighbours.h"

#include <algorithm>
#include <cmath>

#include "base/failure.h"

namespace nerovix {

namespace {

struct Vec {
  double x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(Vec a) { return std::sqrt(dot(a, a)); }

// Keeps the part of a convex polygon where x·v <= |v|²/2 (Sutherland and
// Hodgman's clipping by one plane).
std::vector<Vec> clipped(const std::vector<Vec>& polygon, Vec v) {
  const double limit = dot(v, v) / 2;
  std::vector<Vec> kept;
  for (std::size_t n = 0; n < polygon.size(); ++n) {
    const Vec a = polygon[n];
    const Vec b = polygon[(n + 1) % polygon.size()];
    const double da = dot(a, v) - limit;
    const double db = dot(b, v) - limit;
    if (da <= 0) kept.push_back(a);
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) kept.push_back(a + (da / (da - db)) * (b - a));
  }
  return kept;
}

double area_of(const std::vector<Vec>& polygon) {
  Vec sum{0, 0, 0};
  for (std::size_t n = 1; n + 1 < polygon.size(); ++n) {
    sum = sum + cross(polygon[n] - polygon[0], polygon[n + 1] - polygon[0]);
  }
  return norm(sum) / 2;
}

}  // namespace

std::vector<GridNeighbour> grid_neighbours(const std::array<Point3, 3>& steps) {
  const std::array<Vec, 3> s{Vec{steps[0].x, steps[0].y, steps[0].z}, Vec{steps[1].x, steps[1].y, steps[1].z},
                             Vec{steps[2].x, steps[2].y, steps[2].z}};
  const double volume = std::abs(dot(s[0], cross(s[1], s[2])));
  if (!(volume > 0) || !std::isfinite(volume)) throw Failure("the grid's steps span no volume");

  // Candidates two steps out along each axis hold every Voronoi neighbour of
  // a lattice whose steps are not far from reduced.
  struct Candidate {
    std::array<int, 3> offset;
    Vec vector;
  };
  std::vector<Candidate> candidates;
  for (int c = -2; c <= 2; ++c) {
    for (int b = -2; b <= 2; ++b) {
      for (int a = -2; a <= 2; ++a) {
        if (a == 0 && b == 0 && c == 0) continue;
        candidates.push_back({{a, b, c}, double(a) * s[0] + double(b) * s[1] + double(c) * s[2]});
      }
    }
  }
  double longest = 0;
  for (const Candidate& candidate : candidates) longest = std::max(longest, norm(candidate.vector));

  // Voronoi's criterion: v shares a facet with the origin's cell exactly
  // when ±v are the only shortest vectors of v + 2 × lattice (so the edge
  // and corner neighbours of a cubic grid, which tie, share none).
  auto same_class = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return (a[0] - b[0]) % 2 == 0 && (a[1] - b[1]) % 2 == 0 && (a[2] - b[2]) % 2 == 0;
  };
  std::vector<Candidate> relevant;
  for (const Candidate& v : candidates) {
    const double length = dot(v.vector, v.vector);
    bool shortest = true;
    for (const Candidate& w : candidates) {
      const bool opposite = w.offset[0] == -v.offset[0] && w.offset[1] == -v.offset[1] && w.offset[2] == -v.offset[2];
      if (&w == &v || opposite || !same_class(v.offset, w.offset)) continue;
      if (dot(w.vector, w.vector) <= length * (1 + 1e-9)) shortest = false;
    }
    if (shortest) relevant.push_back(v);
  }

  std::vector<GridNeighbour> facets;
  std::vector<GridNeighbour> others;
  for (const Candidate& candidate : candidates) {
    const bool adjacent = std::abs(candidate.offset[0]) <= 1 && std::abs(candidate.offset[1]) <= 1 &&
                          std::abs(candidate.offset[2]) <= 1;
    const bool is_relevant = std::any_of(relevant.begin(), relevant.end(),
                                         [&](const Candidate& r) { return r.offset == candidate.offset; });
    if (!is_relevant) {
      if (adjacent) others.push_back({candidate.offset, norm(candidate.vector), 0.0});
      continue;
    }
    const Vec v = candidate.vector;
    const double length = norm(v);
    // A square far larger than any facet, in the bisecting plane of v.
    const Vec unit = (1 / length) * v;
    Vec side = std::abs(unit.x) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
    side = side - dot(side, unit) * unit;
    const Vec u1 = (1 / norm(side)) * side;
    const Vec u2 = cross(unit, u1);
    const Vec centre = 0.5 * v;
    const double r = 4 * longest;
    std::vector<Vec> polygon{centre + r * u1 + r * u2, centre - r * u1 + r * u2, centre - r * u1 - r * u2,
                             centre + r * u1 - r * u2};
    // The cell is the intersection of the relevant half-spaces alone.
    for (const Candidate& other : relevant) {
      if (other.offset == candidate.offset || polygon.empty()) continue;
      polygon = clipped(polygon, other.vector);
    }
    const double area = polygon.size() < 3 ? 0.0 : area_of(polygon);
    // Facets of a vanishing share of the cell's surface are edges or corners.
    if (area > 1e-9 * std::cbrt(volume * volume)) {
      facets.push_back({candidate.offset, length, area / length});
    } else if (adjacent) {
      others.push_back({candidate.offset, length, 0.0});
    }
  }
  facets.insert(facets.end(), others.begin(), others.end());
  return facets;
}

}  // namespace nerovix
