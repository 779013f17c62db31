/*
 * Fills a directory with synthetic slice grids and map outputs, or leaves it as it is when a
 * marker file tells that the same shape is already there. Each grid value comes from one formula
 * of its position, so a caller can compute the same numbers without reading the files. The outputs
 * of the two end slices and of the topology are copied fixtures; the outputs between are written
 * here. The marker goes in last, after the files it stands for.
 */
#include "project_generator.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "base/slice_numbers.h"

namespace nerovix::bench {

namespace fs = std::filesystem;

namespace {

// The marker on disk is compared with this whole text, so the wording counts too: a changed
// wording makes an existing project be written anew, even with the same three values.
std::string shape_text(const BenchProject& shape) {
  return std::to_string(shape.grid_points) + " " + std::to_string(shape.slices) + " " + shape.field +
         " with plane heights and ranges\n";
}

// The plot window block of a map output between the first and the last
// slice: its plane height, -2 to 2 Å in bohr, and the ranges of the plane,
// printed as the map runs print them.
void write_height_output(const BenchProject& shape, long long k, const fs::path& file) {
  char z[32];
  // With 101 slices, k = 75 gives -2 + 4 * 75 / 100 = 1 Å, printed as 1.890E+00 bohr. The divisor
  // cannot be zero, as the caller comes here only for slices that lie between two others.
  std::snprintf(z, sizeof z, "%.3E",
                (-2.0 + 4.0 * static_cast<double>(k) / static_cast<double>(shape.slices - 1)) / 0.5291772083);
  std::ofstream out(file, std::ios::binary);
  out << " COORD.,AT. N., CELL OF ATOMS A,B,C : 0.000E+00  0.000E+00 " << z << "      0      0     0     0\n"
      << "                                      1.890E+00  0.000E+00 " << z << "      0      0     0     0\n"
      << "                                      0.000E+00  1.890E+00 " << z << "      0      0     0     0\n"
      << " ORIGIN AT ( AU; SYSTEM REF. FRAME) : 0.000E+00  0.000E+00 " << z << "\n"
      << " X AXIS RANGES AND INCREMENTS (ANG) :-5.000E+00  5.000E+00  1.000E-01\n"
      << " Y AXIS RANGES AND INCREMENTS (ANG) :-5.000E+00  5.000E+00  1.000E-01\n";
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void copy_fixture(const std::string& name, const fs::path& target) {
  fs::create_directories(target.parent_path());
  fs::copy_file(fs::path(NEROVIX_SOURCE_DIR) / "tests/fixtures" / name, target, fs::copy_options::overwrite_existing);
}

void write_grid(const BenchProject& shape, long long k, const fs::path& file) {
  std::string text = "DSAA\n" + std::to_string(shape.grid_points) + " " + std::to_string(shape.grid_points) +
                     "\n-5.0 5.0\n-5.0 5.0\n0.0 1.0\n";
  char number[32];
  for (long long i = 0; i < shape.grid_points; ++i) {
    for (long long j = 0; j < shape.grid_points; ++j) {
      std::snprintf(number, sizeof number, "%15.8E", bench_value(shape, k, i, j));
      text += number;
      // A row of 201 values makes 25 full lines and a last line with one value.
      if (j % 8 == 7 || j == shape.grid_points - 1) text += '\n';
    }
  }
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

double bench_value(const BenchProject& shape, long long k, long long i, long long j) {
  // Grid steps scaled so finer grids hold the same blob.
  const double step = 200.0 / static_cast<double>(shape.grid_points - 1);
  const double centre = static_cast<double>(shape.grid_points - 1) / 2;
  // With 201 points the step is 1 and the centre 100, with 401 points 0.5 and 200: row 0 lies at
  // -100 either way.
  const double di = (static_cast<double>(i) - centre) * step, dj = (static_cast<double>(j) - centre) * step;
  const double dk = static_cast<double>(k) - static_cast<double>(shape.slices - 1) / 2;
  return 0.3 * std::exp(-0.001 * (di * di + dj * dj + dk * dk));
}

std::string write_bench_project(const std::string& directory, const BenchProject& shape) {
  const fs::path root(directory);
  const fs::path marker = root / ".bench-project";
  if (fs::exists(marker)) {
    std::ifstream in(marker);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (written == shape_text(shape)) return directory;
  }
  // A project whose writing was interrupted has no marker, so it ends here too and no stale file
  // is mixed with the new ones.
  fs::remove_all(root);
  for (long long k = 0; k < shape.slices; ++k) {
    const fs::path slice = root / slice_directory_name(k);
    fs::create_directories(slice);
    write_grid(shape, k, slice / (shape.field + ".DAT"));
    if (k > 0 && k + 1 < shape.slices) write_height_output(shape, k, slice / "pl2d.out");
  }
  copy_fixture("pl2d_slice000.out", root / "slice000/pl2d.out");
  copy_fixture("pl2d_slice100.out", root / slice_directory_name(shape.slices - 1) / "pl2d.out");
  copy_fixture("trho.out", root / "trho/trho.out");
  std::ofstream(marker) << shape_text(shape);
  return directory;
}

}  // namespace nerovix::bench
