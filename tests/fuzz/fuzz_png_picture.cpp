// Picture files of any bytes: decoded whole, or a Failure naming the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "figures/charts/png_picture.h"
#include "base/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    nerovix::decode_png_picture(std::string_view(reinterpret_cast<const char*>(data), size), "picture.png");
  } catch (const nerovix::Failure&) {
  }
  return 0;
}
