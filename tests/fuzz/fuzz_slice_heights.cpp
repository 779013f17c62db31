// Map outputs of any bytes: the plane height of their last plot window
// block is read, or there is none, or the text fails with a Failure.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/failure.h"
#include "readers/plot_window.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    nerovix::last_plane_height(text, "fuzz");
  } catch (const nerovix::Failure&) {
  }
  return 0;
}
