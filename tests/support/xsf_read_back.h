#pragma once
// An XSF file as a real consumer reads it: ASE's read_xsf with its data
// grid, through read_xsf.py, run without a shell; and the grid's header
// (counts, origin, spanning vectors), which ASE passes over, parsed here.

#include <array>
#include <string>
#include <vector>

namespace nerovix::testing {

struct XsfReadBack {
  bool read = false;  // false when ASE failed (the test has been failed)
  std::vector<long long> shape;
  std::vector<double> data;  // x slowest, z fastest
  std::array<bool, 3> pbc{};
  std::array<std::array<double, 3>, 3> cell{};  // zero rows for a molecule
  std::vector<long long> numbers;
  std::vector<std::array<double, 3>> positions;  // Å
};

XsfReadBack read_back_xsf(const std::string& file);

// The five lines after BEGIN_DATAGRID_3D_...: counts, origin and the three
// spanning vectors, as numbers; the test fails when they are not there.
struct XsfGridHeader {
  std::string name;  // the suffix of BEGIN_DATAGRID_3D_
  std::array<long long, 3> counts{};
  std::array<double, 3> origin{};
  std::array<std::array<double, 3>, 3> spans{};
};
XsfGridHeader xsf_grid_header(const std::string& text);

}  // namespace nerovix::testing
