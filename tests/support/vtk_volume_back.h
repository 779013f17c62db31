#pragma once
// VTK XML volume files as VTK writes and reads them (vtk_volume_files.py, run
// by Debian's python3 or ParaView's pvbatch, without a shell), and the check
// that a Volume holds what VTK reads.

#include <array>
#include <string>
#include <vector>

#include "readers/volume.h"

namespace nerovix::testing {

struct VtkVolumeBack {
  bool read = false;  // false when VTK failed (the test has been failed)
  std::array<long long, 3> dimensions{};
  std::string name;                          // the array read
  std::vector<std::array<double, 3>> points;  // Å, VTK's point order
  std::vector<double> values;
};

// What VTK's reader finds in `file`: the active scalars, or the array `array`.
VtkVolumeBack read_back_vtk_volume(const std::string& file, const std::string& array = "");

// The files VTK's writers (or, with `paraview`, ParaView's SaveData) write
// into `directory`; empty when they failed (the test has been failed).
std::vector<std::string> write_vtk_volume_files(const std::string& directory, bool paraview);

// The volume's counts, points (in Å) and values are those VTK read: values
// exactly, positions within `within` Å.
void expect_volume_as_vtk_reads(const Volume& volume, const VtkVolumeBack& back, double within = 1e-9);

}  // namespace nerovix::testing
