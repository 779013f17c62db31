#pragma once
// A colour of the pictures drawn here, each channel from 0 to 1.

#include <cstdint>

namespace nerovix {

struct RgbColour {
  double red = 0;
  double green = 0;
  double blue = 0;

  bool operator==(const RgbColour&) const = default;
};

// 0xRRGGBB, as a colour is written in a web page.
constexpr RgbColour rgb_of_hex(std::uint32_t hex) {
  return {static_cast<double>((hex >> 16) & 0xff) / 255.0, static_cast<double>((hex >> 8) & 0xff) / 255.0,
          static_cast<double>(hex & 0xff) / 255.0};
}

}  // namespace nerovix
