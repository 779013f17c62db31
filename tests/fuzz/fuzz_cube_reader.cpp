// Any bytes as a cube volume file: read into a Volume or refused with a
// Failure, never a crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "readers/cube_reader.h"
#include "base/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const nerovix::Volume volume = nerovix::read_cube(text, "fuzz");
    if (volume.values.size() != volume.point_count()) __builtin_trap();
  } catch (const nerovix::Failure&) {
  }
  return 0;
}
