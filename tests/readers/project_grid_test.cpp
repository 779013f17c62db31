// Whether two projects lie on the same grid: every kind of difference is
// refused naming both projects and what differs; values subtract exactly.
#include "readers/project_grid.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/failure_of.h"

using namespace nerovix;
using nerovix::testing::failure_of;

namespace {

// Makes a grid of 21 slices, 0 to 100 by 5, so index i of the heights holds slice 5 * i. Two calls
// differ in nothing but the project name and the file names built from it, so their results count
// as the same grid until a test changes one.
ProjectGrid grid(const std::string& project) {
  const PlotWindow window{.xmi = -5.0, .xma = 5.0, .x_inc = 0.1, .ymi = -4.0, .yma = 4.0, .y_inc = 0.08};
  ProjectGrid g{project, window, {101, 81}, {}};
  for (long long s = 0; s <= 100; s += 5) {
    g.heights.push_back({s, project + "/out", {-3.779 + 0.3779 * static_cast<double>(s) / 5, 0.001, 4}});
  }
  // Index 7 is slice 35. The loop gave it -3.779 + 7 * 0.3779 = -1.1337; this value replaces it so
  // that the expected message can quote a height with few digits.
  g.heights[7].height.bohr = 1.323;  // slice035, as printed
  return g;
}

}  // namespace

TEST(ProjectGrid, EveryDifferenceIsRefusedNamingIt) {
  struct Case {
    const char* name;
    std::function<void(ProjectGrid&)> change;
    std::string message;
  };
  // Added to each case's message at the comparison, so the whole text has to match and not just
  // its beginning.
  const std::string tail = "; volumes are subtracted only on the same grid, never resampled";
  const Case cases[] = {
      {"an x step", [](ProjectGrid& g) { g.window.x_inc = 0.2; },
       "cannot subtract B from A: the x range is -5.0 to 5.0 by 0.1 \u00c5 in A and -5.0 to 5.0 by 0.2 \u00c5 in B"},
      {"an x end", [](ProjectGrid& g) { g.window.xma = 5.1; },
       "cannot subtract B from A: the x range is -5.0 to 5.0 by 0.1 \u00c5 in A and -5.0 to 5.1 by 0.1 \u00c5 in B"},
      {"a y start", [](ProjectGrid& g) { g.window.ymi = -4.5; },
       "cannot subtract B from A: the y range is -4.0 to 4.0 by 0.08 \u00c5 in A and -4.5 to 4.0 by 0.08 \u00c5 in B"},
      {"the grid counts", [](ProjectGrid& g) { g.size.npty = 80; },
       "cannot subtract B from A: the grid of slice000 is 101 x 81 points in A and 101 x 80 points in B"},
      {"a slice height", [](ProjectGrid& g) { g.heights[7].height.bohr = 1.342; },
       "cannot subtract B from A: slice035's height is 1.323 bohr (0.7001 \u00c5) in A and 1.342 bohr "
       "(0.71016 \u00c5) in B"},
      {"a slice count", [](ProjectGrid& g) { g.heights.pop_back(); },
       "cannot subtract B from A: the slice count is 21 in A and 20 in B"},
  };
  const ProjectGrid a = grid("A");
  // The counterpart of the refusals: a different project name and different file names alone are
  // no difference of the grid.
  EXPECT_NO_THROW(check_same_grid(a, grid("B")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // B is built anew for each case, so the change made here is the one difference the check can
    // find.
    ProjectGrid b = grid("B");
    c.change(b);
    EXPECT_EQ(failure_of([&] { check_same_grid(a, b); }), c.message + tail);
  }
}

TEST(ProjectGrid, ValuesSubtractOneByOneAndSizesMustAgree) {
  std::vector<double> values{1.0, 0.3, -2.0, 1e-300};
  const std::vector<double> other{0.1, 0.3, -2.5, -1e-300};
  subtract_values(values, other);
  // Compared without a tolerance, hence 1.0 - 0.1 written as the same subtraction. The last pair
  // gives 1e-300 + 1e-300 = 2e-300, which any ordinary tolerance would take for zero.
  EXPECT_EQ(values, (std::vector<double>{1.0 - 0.1, 0.0, 0.5, 2e-300}));
  // The subtraction works in place on its first argument, and the message names the size of the
  // second argument first.
  EXPECT_EQ(failure_of([&] { subtract_values(values, std::vector<double>{1.0}); }),
            "cannot subtract a volume of 1 values from one of 4");
}
