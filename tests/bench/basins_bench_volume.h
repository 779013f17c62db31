#pragma once
// The volume the basin benchmarks share: a box of N × N × N points 0.1 bohr
// apart (200³ by default) filled with Gaussian atoms of two kinds on a
// rock-salt pattern 7 bohr apart (27 atoms), broad enough that nearly every
// point lies above the vacuum level and takes part; the atoms' charges in a
// cube's charge column.

#include "readers/volume.h"

namespace nerovix::bench {

Volume basins_bench_volume(long long points = 200);

}  // namespace nerovix::bench
