// Topology outputs of any bytes: the critical point list is read or fails
// with a Failure.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "readers/critical_point_list.h"
#include "base/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    nerovix::read_critical_point_list(text, "fuzz");
  } catch (const nerovix::Failure&) {
  }
  return 0;
}
