#pragma once
// The benchmark project: 101 slices of 201 x 201 SURFRHOO values, written as
// the map runs write them (0.12345678E-04, 8 to a line, each grid row on a
// new line), each slice with its finished map output, and a run record whose
// local runs have all ended. Written once into the temporary directory and
// reused by later runs.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/slice_numbers.h"
#include "setup/map_run_record.h"

namespace nerovix::bench {

inline constexpr long long grid_points = 201;

inline const std::string& benchmark_project() {
  static const std::string directory = [] {
    const std::string dir = (std::filesystem::temp_directory_path() / "nerovix-bench-project").string();
    if (std::filesystem::exists(dir + "/complete")) return dir;
    std::filesystem::remove_all(dir);
    std::ifstream fixture(NEROVIX_SOURCE_DIR "/tests/fixtures/pl2d_slice000.out");
    std::stringstream output;
    output << fixture.rdbuf();
    MapRunRecord record;
    record.started = 1;
    record.maps = {"SURFRHOO"};
    for (long long s = 0; s <= 100; ++s) {
      const std::string slice = dir + "/" + slice_directory_name(s);
      std::filesystem::create_directories(slice);
      std::ofstream(slice + "/pl2d.out") << output.str();
      std::ofstream out(slice + "/SURFRHOO.DAT");
      out << "DSAA\n" << grid_points << " " << grid_points << "\n-5.0 5.0\n-5.0 5.0\n0.0 1.0\n";
      char number[32];
      for (long long i = 0; i < grid_points; ++i) {
        for (long long j = 0; j < grid_points; ++j) {
          const double value = std::exp(-0.001 * static_cast<double>((i - 100) * (i - 100) + (j - 100) * (j - 100) +
                                                                     (s - 50) * (s - 50))) * 1e-3;
          std::snprintf(number, sizeof number, "%15.8E", value);
          out << number << ((j % 8 == 7 || j == grid_points - 1) ? "\n" : "");
        }
      }
      // Runs that ended long ago: a start time no live process has.
      record.slices.push_back({slice_directory_name(s), SliceLaunch::Kind::local, 1000 + s, 1, 0, 0});
    }
    std::ofstream(dir + "/" + std::string(map_run_record_name)) << map_run_record_text(record);
    std::ofstream(dir + "/complete") << "written\n";
    return dir;
  }();
  return directory;
}

}  // namespace nerovix::bench
