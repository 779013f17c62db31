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

constexpr RgbColour rgb_of_bytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return {red / 255.0, green / 255.0, blue / 255.0};
}

// 0xRRGGBB, as a colour is written in a web page.
constexpr RgbColour rgb_of_hex(std::uint32_t hex) {
  return rgb_of_bytes((hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff);
}

}  // namespace nerovix
