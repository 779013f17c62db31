/*
 * Compares the program's own volumes with what VTK makes of the same files. One Python script does
 * the VTK work in both directions, reading a file back or writing sample files, and answers with
 * JSON on standard output. The last function checks a Volume against such a reading, point by
 * point.
 */
#include "support/vtk_volume_back.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "base/length_units.h"
#include "support/run_program.h"

namespace nerovix::testing {

namespace {

const std::string script = NEROVIX_SOURCE_DIR "/tests/support/vtk_volume_files.py";

// strtod accepts hexadecimal floats, such as 0x1.8p+1 for 3.0, which carry a double without
// decimal rounding. The exact comparison of values below depends on that.
double from_hex(const nlohmann::json& text) { return std::strtod(text.get<std::string>().c_str(), nullptr); }

}  // namespace

VtkVolumeBack read_back_vtk_volume(const std::string& file, const std::string& array) {
  VtkVolumeBack back;
  std::vector<std::string> arguments{script, "read", file};
  if (!array.empty()) arguments.push_back(array);
  const auto result = run_program("/usr/bin/python3", arguments);
  // Any text on standard error counts as failure, even with status 0. `read` is still false on
  // this return, as it is set only after everything has been copied.
  if (result.exit_status != 0 || !result.err.empty()) {
    ADD_FAILURE() << "VTK cannot read " << file << " (or warns):\n" << result.err;
    return back;
  }
  const auto json = nlohmann::json::parse(result.out);
  for (std::size_t a = 0; a < 3; ++a) back.dimensions[a] = json["dimensions"][a].get<long long>();
  back.name = json["name"].get<std::string>();
  for (const auto& point : json["points"]) back.points.push_back({from_hex(point[0]), from_hex(point[1]), from_hex(point[2])});
  for (const auto& value : json["values"]) back.values.push_back(from_hex(value));
  back.read = true;
  return back;
}

std::vector<std::string> write_vtk_volume_files(const std::string& directory, bool paraview) {
  const auto result = paraview ? run_program("/usr/bin/pvbatch", {script, "write", directory, "--paraview"})
                               : run_program("/usr/bin/python3", {script, "write", directory});
  if (result.exit_status != 0) {
    ADD_FAILURE() << (paraview ? "ParaView" : "VTK") << " cannot write the files:\n" << result.err;
    return {};
  }
  // pvbatch may print its own lines first; the names are the last line.
  const std::size_t last = result.out.rfind('[');
  // Parsing starts at the last '[', so the list must be flat and no file name may contain that
  // character. Output with no '[' at all makes substr throw std::out_of_range.
  return nlohmann::json::parse(result.out.substr(last)).get<std::vector<std::string>>();
}

void expect_volume_as_vtk_reads(const Volume& volume, const VtkVolumeBack& back, double within) {
  // The ASSERT lines leave the function on a mismatch, so the loops index `back.points` only after
  // its size has been found equal to the volume's point count.
  ASSERT_TRUE(back.read);
  ASSERT_EQ(volume.counts, back.dimensions) << volume.file;
  // Compares the whole vectors, so the order of the values has to match as well.
  EXPECT_EQ(volume.values, back.values) << volume.file;
  ASSERT_EQ(back.points.size(), volume.point_count()) << volume.file;
  for (long long k = 0; k < volume.counts[2]; ++k) {
    for (long long j = 0; j < volume.counts[1]; ++j) {
      for (long long i = 0; i < volume.counts[0]; ++i) {
        // Converted because VTK's points are in Å.
        const Point3 p = in_angstrom(volume.position(static_cast<double>(i), static_cast<double>(j), static_cast<double>(k)));
        const auto& q = back.points[volume.index(i, j, k)];
        EXPECT_NEAR(p.x, q[0], within) << volume.file << " point " << i << " " << j << " " << k;
        EXPECT_NEAR(p.y, q[1], within) << volume.file << " point " << i << " " << j << " " << k;
        EXPECT_NEAR(p.z, q[2], within) << volume.file << " point " << i << " " << j << " " << k;
      }
    }
  }
}

}  // namespace nerovix::testing
