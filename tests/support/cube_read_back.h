#pragma once
// A cube file as a real consumer reads it: ASE's read_cube_data, through
// read_cube.py, run without a shell. ASE gives lengths in Å, each the bohr
// value read from the file times its own Bohr constant, so expected values
// are formed the same way: bohr_value * bohr, and (count * bohr) * step for
// the cell.

#include <array>
#include <string>
#include <vector>

namespace nerovix::testing {

struct CubeReadBack {
  bool read = false;  // false when ASE failed (the test has been failed)
  std::vector<long long> shape;
  std::vector<double> data;  // x slowest, z fastest
  std::array<double, 3> origin{};
  std::array<std::array<double, 3>, 3> cell{};
  std::vector<long long> numbers;
  std::vector<std::array<double, 3>> positions;
  double bohr = 0;  // ASE's Å per bohr
};

CubeReadBack read_back_cube(const std::string& file);

}  // namespace nerovix::testing
