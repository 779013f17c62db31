#include "readers/volume_file.h"

#include <cmath>
#include <filesystem>

#include "readers/cube_reader.h"
#include "readers/vasp_reader.h"
#include "readers/xsf_reader.h"
#include "base/failure.h"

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

std::optional<VolumeFormat> volume_format_of(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  std::string lower;
  for (const char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  // The strict comparison wants something before the suffix, so a file named just .cube has no
  // format.
  const auto ends_with = [&](std::string_view end) { return lower.size() > end.size() && lower.ends_with(end); };
  if (ends_with(".cube") || ends_with(".cub")) return VolumeFormat::cube;
  if (ends_with(".xsf")) return VolumeFormat::xsf;
  // Tested after the suffixes, so CHG_sum.cube is a cube file. The name is compared as written, so
  // chgcar is not recognised.
  if (name.starts_with("CHG") && !name.ends_with(".gz") && !name.ends_with(".bz2") && !name.ends_with(".xz")) {
    return VolumeFormat::vasp;
  }
  return std::nullopt;
}

Volume read_volume_file(const std::string& path) {
  const auto format = volume_format_of(path);
  if (!format) {
    throw InputFailure(path, 0, "is not named as a volume file (.cube, .cub, .xsf, or CHGCAR or CHG)");
  }
  switch (*format) {
    case VolumeFormat::cube: return read_cube_file(path);
    case VolumeFormat::xsf: return read_xsf_file(path);
    case VolumeFormat::vasp: return read_vasp_volume_file(path);
  }
  return {};
}

}  // namespace nerovix
