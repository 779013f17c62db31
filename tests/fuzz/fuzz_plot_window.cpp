// Slice outputs of any bytes: the plot window is read or fails with a
// Failure. The input is split at the first NUL into a slice000 and a slice100
// output.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "readers/plot_window.h"
#include "base/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t split = text.find('\0');
  const std::string_view slice000 = text.substr(0, split);
  const std::string_view slice100 = split == std::string_view::npos ? text : text.substr(split + 1);
  try {
    nerovix::plot_window_from_texts({slice000}, {slice100});
  } catch (const nerovix::Failure&) {
  }
  return 0;
}
