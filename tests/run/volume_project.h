#pragma once
// A small project on disk for the stages that write the volume for other
// tools: a grid of 3 values per row and 2 rows in every slice, the plot
// window of the fixture outputs, the heights of -2 to 2 Å, and a topology
// output (the MgO slab's unless another is given).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "base/slice_numbers.h"
#include "readers/plot_window.h"
#include "run/viewing_stages.h"
#include "support/temp_dir.h"

namespace nerovix::testing::volume_project {

inline const std::string fixtures = NEROVIX_SOURCE_DIR "/tests/fixtures/";

class NoBrowser : public BrowserOpener {
 public:
  void open_page(const std::string&) override { ADD_FAILURE() << "nothing is shown with show off"; }
};

// The plane height of slice s of a project from -2 to 2 Å, in bohr, printed
// with four digits as the map runs print it.
inline std::string printed_height(long long s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3E", (-2.0 + 4.0 * static_cast<double>(s) / 100.0) / nerovix::bohr_to_ang);
  return text;
}

inline std::string window_block(const std::string& z) {
  return " COORD.,AT. N., CELL OF ATOMS A,B,C : 0.000E+00  0.000E+00 " + z + "      0      0     0     0\n"
         "                                      1.890E+00  0.000E+00 " + z + "      0      0     0     0\n"
         "                                      0.000E+00  1.890E+00 " + z + "      0      0     0     0\n"
         " ORIGIN AT ( AU; SYSTEM REF. FRAME) : 0.000E+00  0.000E+00 " + z + "\n";
}

// Row i (y), column j (x) of slice s: every value different, with digits
// that only exact text keeps.
inline double grid_value(long long s, long long i, long long j) {
  return static_cast<double>(s) + 0.1 * static_cast<double>(i) + 0.01 * static_cast<double>(j) + 1.0 / 7.0;
}

// The same for the field `f` of a project of several, counted from 0.
inline double field_value(long long f, long long s, long long i, long long j) {
  return grid_value(s, i, j) + 1000.0 * static_cast<double>(f);
}

// A project of a grid of 3 values per row and 2 rows, with every slice
// number from 0 to 100 in steps of `step`, and the MgO slab's topology
// output. The fixture outputs of slice000 and slice100 give the plot window.
// Each of `fields` has a grid file in every slice, the values of the field's
// place in the list.
inline void write_project(const TempDir& dir, long long step,
                          const std::string& topology_output = read_file(fixtures + "trho.out"),
                          const std::vector<std::string>& fields = {"SURFRHOO"}) {
  dir.write("trho/trho.out", topology_output);
  for (long long s = 0; s <= 100; s += step) {
    const std::string slice = slice_directory_name(s);
    for (std::size_t f = 0; f < fields.size(); ++f) {
      std::string grid = "DSAA\n3 2\n-5 5\n-5 5\n0 1\n";
      for (long long i = 0; i < 2; ++i) {
        for (long long j = 0; j < 3; ++j) grid += number_text(field_value(static_cast<long long>(f), s, i, j)) + " ";
        grid += "\n";
      }
      dir.write(slice + "/" + fields[f] + ".DAT", grid);
    }
    const std::string output = s == 0     ? read_file(fixtures + "pl2d_slice000.out")
                               : s == 100 ? read_file(fixtures + "pl2d_slice100.out")
                                          : " MAP RUN\n" + window_block(printed_height(s));
    dir.write(slice + "/pl2d.out", output);
  }
}

// A project whose density is one Gaussian on the MgO slab's first Mg, at
// the origin: 66 x 66 points of the window's 0.1 Å steps from -5 Å, the
// heights of -2 to 2 Å in 21 slices; each of `fields` holds it.
inline void write_gaussian_project(const TempDir& dir, const std::vector<std::string>& fields = {"SURFRHOO"}) {
  write_project(dir, 5);
  for (long long s = 0; s <= 100; s += 5) {
    std::string grid = "DSAA\n66 66\n-5 1.5\n-5 1.5\n0 1\n";
    const double z = -2.0 + 4.0 * static_cast<double>(s) / 100.0;
    for (long long i = 0; i < 66; ++i) {
      const double y = -5.0 + 0.1 * static_cast<double>(i);
      for (long long j = 0; j < 66; ++j) {
        const double x = -5.0 + 0.1 * static_cast<double>(j);
        const double r2 = x * x + y * y + z * z;
        grid += number_text(std::exp(-r2 / (2 * 0.2 * 0.2))) + " ";
      }
      grid += "\n";
    }
    for (const std::string& field : fields) dir.write(slice_directory_name(s) + "/" + field + ".DAT", grid);
  }
}

inline RunSettings viewer_settings(const std::string& project, const std::string& slices) {
  RunSettings s;
  set_defaults(s);
  s.local = project;
  s.typiso = "SURFRHOO";
  s.numpl = slices;
  s.opac = "0.5";
  s.mindin = "0.01";
  s.maxdin = "0.3";
  s.num = "5";
  return s;
}

inline void view_with_cube(const std::string& project, const std::string& slices, const std::string& cube_file) {
  RunSettings settings = viewer_settings(project, slices);
  NoBrowser browser;
  ViewingServices services{browser, NEROVIX_SOURCE_DIR "/assets", false, cube_file};
  run_viewing_stages(settings, services);
}

// A run of the viewing stages with show off and what `ask` sets in the
// services (the files to write).
inline void view_with(const std::string& project, const std::string& slices,
                      const std::function<void(ViewingServices&)>& ask) {
  RunSettings settings = viewer_settings(project, slices);
  NoBrowser browser;
  ViewingServices services{browser, NEROVIX_SOURCE_DIR "/assets", false};
  ask(services);
  run_viewing_stages(settings, services);
}

}  // namespace nerovix::testing::volume_project
