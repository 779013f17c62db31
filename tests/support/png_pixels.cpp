/*
 * Decodes PNG bytes into packed RGB with libpng's simplified interface. A failure is reported to
 * GoogleTest and gives a picture of size 0 by 0, on which at must not be called.
 */
#include "support/png_pixels.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace nerovix::testing {

PngPixels decode_png(std::string_view bytes) {
  png_image image;
  // libpng requires a zeroed structure with its version set before reading begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  PngPixels pixels;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    ADD_FAILURE() << "not a PNG: " << image.message;
    return pixels;
  }
  // Set after the header is read and before the size is computed: at three bytes per pixel, 2 by 2
  // pixels take 12 bytes.
  image.format = PNG_FORMAT_RGB;
  pixels.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << "PNG cannot be decoded: " << image.message;
    png_image_free(&image);
    return {};
  }
  pixels.width = image.width;
  pixels.height = image.height;
  png_image_free(&image);
  return pixels;
}

PngPixels read_png_file(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << file << " cannot be opened";
    return {};
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode_png(bytes);
}

}  // namespace nerovix::testing
