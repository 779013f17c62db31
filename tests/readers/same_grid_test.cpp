/*
 * Compares two grids that differ in one property and expects a Failure that names the second file,
 * the option that brought it in and the differing values, while differences as small as rounded
 * printing pass.
 */
#include "readers/same_grid.h"

#include <gtest/gtest.h>

#include "base/failure.h"

namespace nerovix {
namespace {

// No values are filled in: the check has to decide from the origin, steps, counts and periodicity.
Volume grid(const std::string& file) {
  Volume v;
  v.file = file;
  v.origin = {-4, -4, -3};
  v.steps = {Point3{0.2, 0, 0}, Point3{0, 0.2, 0}, Point3{0, 0, 0.2}};
  v.counts = {41, 41, 31};
  return v;
}

TEST(SameGrid, EachDifferenceIsNamedWithBothValuesAndPrintedDigitsAreForgiven) {
  const Volume shown = grid("rho.cube");
  struct Case {
    const char* named;
    void (*change)(Volume&);
  };
  const Case cases[] = {
      {"41 × 40 × 31, not 41 × 41 × 31", [](Volume& v) { v.counts[1] = 40; }},
      {"periodic", [](Volume& v) { v.periodic = true; }},
      {"second step is (0.0, 0.21, 0.0) bohr", [](Volume& v) { v.steps[1].y = 0.21; }},
      {"origin is (-4.0, -4.1, -3.0) bohr, not (-4.0, -4.0, -3.0)", [](Volume& v) { v.origin.y = -4.1; }},
  };
  for (const Case& c : cases) {
    Volume other = grid("esp.cube");
    c.change(other);
    try {
      check_same_grid(shown, other, "--colour-by");
      ADD_FAILURE() << c.named << ": no failure";
    } catch (const Failure& failure) {
      const std::string text = failure.what();
      EXPECT_NE(text.find(c.named), std::string::npos) << text;
      EXPECT_EQ(text.rfind("esp.cube (--colour-by): not the grid of rho.cube: ", 0), 0u) << text;
    }
  }
  Volume printed = grid("esp.cube");
  // An absolute shift of 1e-9 and a relative one of the same size must pass, far below the 0.01
  // bohr change of a step refused above.
  printed.origin.x += 1e-9;
  printed.steps[2].z *= 1 + 1e-9;
  EXPECT_NO_THROW(check_same_grid(shown, printed, "--colour-by"));
}

}  // namespace
}  // namespace nerovix
