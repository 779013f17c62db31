// make_bench_project DIR [GRID_POINTS]: writes the benchmark project (see
// project_generator.h) for the scripts that time whole runs.
#include <cstdlib>
#include <exception>
#include <iostream>

#include "project_generator.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: make_bench_project DIR [GRID_POINTS]\n";
    return 2;
  }
  nerovix::bench::BenchProject shape;
  if (argc == 3) shape.grid_points = std::atoll(argv[2]);
  if (shape.grid_points < 2) {
    std::cerr << "make_bench_project: GRID_POINTS must be 2 or more\n";
    return 2;
  }
  try {
    std::cout << nerovix::bench::write_bench_project(argv[1], shape) << "\n";
  } catch (const std::exception& failure) {
    std::cerr << "make_bench_project: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
