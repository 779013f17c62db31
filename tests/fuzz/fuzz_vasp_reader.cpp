// Any bytes as a vasp volume file: read into a Volume or refused with a
// Failure, never a crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "readers/vasp_reader.h"
#include "base/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const nerovix::Volume volume = nerovix::read_vasp_volume(text, "fuzz");
    if (volume.values.size() != volume.point_count()) __builtin_trap();
  } catch (const nerovix::Failure&) {
  }
  return 0;
}
