#pragma once
// A point or a vector in space; which unit (bohr, Å, grid steps) is said where
// it is used.

namespace nerovix {

struct Point3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

}  // namespace nerovix
