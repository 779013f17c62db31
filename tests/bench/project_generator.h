#pragma once
// The benchmark project: slices slice000 ... slice100 of one field on a
// square grid, written as the map runs write them (%15.8E, 8 to a line, each
// grid row on a new line), with the plot window outputs of slice000 and
// slice100 and a topology output copied from the test fixtures, so that a
// whole `view` runs on it; the slices between echo their plane windows with
// their heights, so that the volume makes a cube file and `status` finds every
// run done. The field falls off from the middle of the box, as densities do:
// 0.3 exp(-0.001 r^2), r in steps of a 201-point grid.

#include <string>

namespace nerovix::bench {

struct BenchProject {
  long long grid_points = 201;  // values per row and rows per slice
  long long slices = 101;       // slice000 ... slice100
  std::string field = "SURFRHOO";
};

// Writes the project into `directory` (created, or replaced when it holds an
// earlier project of another shape). Returns `directory`.
std::string write_bench_project(const std::string& directory, const BenchProject& shape = {});

// The value the project holds at (layer k, row i, column j).
double bench_value(const BenchProject& shape, long long k, long long i, long long j);

}  // namespace nerovix::bench
