#pragma once
// A PNG decoded by libpng into RGB pixels, as a reader of the picture sees it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nerovix::testing {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct PngPixels {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<std::uint8_t> rgb;  // top row first

  Rgb at(unsigned x, unsigned y) const {
    const std::size_t n = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[n], rgb[n + 1], rgb[n + 2]};
  }
};

// Fails the calling test (and returns an empty picture) when the bytes are
// no readable PNG.
PngPixels decode_png(std::string_view bytes);
PngPixels read_png_file(const std::string& file);

}  // namespace nerovix::testing
