// The grid search on small volumes of any values: 2 to 8 points along each
// axis, periodic or not, leaning or not, densities and signed fields, with
// up to two atoms anywhere. It finds points or refuses the grid with a
// Failure, never crashes or hangs, and its counts are the points it lists.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/failure.h"
#include "topology/critical_point_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  std::size_t next = 0;
  const auto byte = [&]() -> std::uint8_t { return next < size ? data[next++] : 0; };
  nerovix::Volume volume;
  volume.file = "fuzz";
  for (auto& count : volume.counts) count = byte() % 7 + 2;
  const std::uint8_t flags = byte();
  volume.periodic = (flags & 1) != 0;
  const bool lean = (flags & 2) != 0;
  const bool signed_values = (flags & 4) != 0;
  const int atoms = (flags >> 3) % 3;
  const double step = 0.1 + (byte() % 16) * 0.1;  // bohr
  volume.steps = {nerovix::Point3{step, 0, 0}, nerovix::Point3{lean ? step / 3 : 0, step, 0},
                  nerovix::Point3{0, lean ? -step / 4 : 0, step}};
  if (volume.periodic) volume.structure = nerovix::StructureKind::crystal;
  for (int a = 0; a < atoms; ++a) {
    // Anywhere from a little outside the grid to a little beyond it.
    const double i = (byte() / 255.0) * 1.4 - 0.2, j = (byte() / 255.0) * 1.4 - 0.2, k = (byte() / 255.0) * 1.4 - 0.2;
    volume.atoms.push_back({1 + byte() % 20, volume.position(i * static_cast<double>(volume.counts[0]),
                                                           j * static_cast<double>(volume.counts[1]),
                                                           k * static_cast<double>(volume.counts[2]))});
  }
  volume.values.resize(volume.point_count());
  for (double& value : volume.values) {
    const std::uint8_t b = byte();
    value = signed_values ? (static_cast<double>(b) - 128.0) / 16.0 : std::pow(2.0, static_cast<double>(b % 64) - 48.0);
  }
  nerovix::TopologySettings settings;
  settings.threads = 1;
  try {
    const nerovix::GridTopology topology = nerovix::find_critical_points(volume, settings);
    const nerovix::MorseCheck& m = topology.morse;
    if (static_cast<std::size_t>(m.nuclei + m.non_nuclear_maxima + m.bonds + m.rings + m.cages) != topology.points.size()) {
      std::abort();
    }
    for (const auto& p : topology.points) {
      if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) || !std::isfinite(p.position.z)) std::abort();
    }
  } catch (const nerovix::Failure&) {
  }
  return 0;
}
