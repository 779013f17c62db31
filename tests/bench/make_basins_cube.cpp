// make_basins_cube FILE [POINTS]: writes the basin benchmarks' volume
// (basins_bench_volume.h) as a cube file, for the scripts that time whole
// runs and the numpy baseline.
#include <cstdlib>
#include <exception>
#include <iostream>

#include "basins_bench_volume.h"
#include "formats/cube_format.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: make_basins_cube FILE [POINTS]\n";
    return 2;
  }
  const long long points = argc == 3 ? std::atoll(argv[2]) : 200;
  if (points < 4) {
    std::cerr << "make_basins_cube: POINTS must be 4 or more\n";
    return 2;
  }
  try {
    const nerovix::Volume v = nerovix::bench::basins_bench_volume(points);
    nerovix::CubeVolume cube;
    cube.comment1 = "basins benchmark";
    cube.comment2 = "Gaussian atoms of two kinds";
    cube.origin = v.origin;
    cube.counts = v.counts;
    cube.steps = v.steps;
    for (const nerovix::VolumeAtom& atom : v.atoms) cube.atoms.push_back({atom.atomic_number, atom.position});
    cube.values = v.values;
    nerovix::write_cube_file(argv[1], cube);
  } catch (const std::exception& failure) {
    std::cerr << "make_basins_cube: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
