#include "readers/volume.h"

#include <cmath>

namespace nerovix {

const char* structure_kind_name(StructureKind kind) {
  switch (kind) {
    case StructureKind::molecule: return "molecule";
    case StructureKind::polymer: return "polymer";
    case StructureKind::slab: return "slab";
    case StructureKind::crystal: return "crystal";
  }
  return "";
}

bool Volume::orthogonal() const {
  const auto dot = [](const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  for (std::size_t a = 0; a < 3; ++a) {
    for (std::size_t b = a + 1; b < 3; ++b) {
      const double scale = std::sqrt(dot(steps[a], steps[a]) * dot(steps[b], steps[b]));
      if (std::fabs(dot(steps[a], steps[b])) > 1e-9 * scale) return false;
    }
  }
  return true;
}

}  // namespace nerovix
