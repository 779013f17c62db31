#pragma once
// VTK XML image data as a real consumer reads it: VTK's own
// vtkXMLImageDataReader (Debian's python3-vtk9), through read_vti.py, run
// without a shell.

#include <array>
#include <map>
#include <string>
#include <vector>

namespace nerovix::testing {

struct VtiArrayBack {
  std::string type;  // VTK's name of the element type: "double"
  int components = 0;
  std::vector<double> values;  // x fastest
};

struct VtiReadBack {
  bool read = false;  // false when VTK failed (the test has been failed)
  std::array<long long, 3> dimensions{};
  std::array<double, 3> origin{};
  std::array<double, 3> spacing{};
  std::map<std::string, VtiArrayBack> point_arrays;
  std::vector<std::string> array_order;
  std::string scalars;  // the active scalar array; empty when none
  std::map<std::string, std::vector<std::string>> fields;  // every value as text
};

VtiReadBack read_back_vti(const std::string& file);

}  // namespace nerovix::testing
