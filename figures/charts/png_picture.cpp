/*
 * Decodes a PNG in full to prove it readable, then drops the pixels and keeps only the size and
 * the original bytes, base64 encoded as a data URL. Reading from disk loads the whole file and
 * hands it to the in-memory decoder, so both ways in pass the same checks. The libpng calls must
 * keep their order: begin the read, choose a format, finish the read.
 */
#include "figures/charts/png_picture.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "figures/encoding/base64.h"
#include "base/failure.h"

namespace nerovix {

namespace {

// Far beyond any key picture, and keeps a hostile header from asking for
// gigabytes of pixels.
constexpr unsigned long long largest_pixel_count = 1ULL << 26;

// Frees libpng's state on every way out, including the throws. Not copyable, since two copies
// would free the same internal pointer.
class PngImage {
 public:
  PngImage() {
    std::memset(&image_, 0, sizeof image_);
    image_.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image_); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  png_image* operator->() { return &image_; }
  png_image* get() { return &image_; }

 private:
  png_image image_;
};

}  // namespace

PngPicture decode_png_picture(std::string_view bytes, std::string_view file) {
  PngImage image;
  auto failure = [&](const std::string& what) {
    return InputFailure(file, 0, "cannot be read as a PNG picture: " + what);
  };
  if (!png_image_begin_read_from_memory(image.get(), bytes.data(), bytes.size())) {
    throw failure(image->message);
  }
  // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits. Checked before the pixel
  // buffer is allocated.
  if (static_cast<unsigned long long>(image->width) * image->height > largest_pixel_count) {
    throw failure("its " + std::to_string(image->width) + " x " + std::to_string(image->height) +
                  " pixels are too many for a picture in a chart");
  }
  // Set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format.
  image->format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(*image.get()));
  if (!png_image_finish_read(image.get(), nullptr, pixels.data(), 0, nullptr)) {
    throw failure(image->message);
  }
  PngPicture picture;
  picture.width = image->width;
  picture.height = image->height;
  picture.data_url = "data:image/png;base64," + base64_encode(bytes);
  return picture;
}

PngPicture read_png_picture(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw InputFailure(file, 0, std::string("cannot be opened: ") + std::strerror(errno));
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw InputFailure(file, 0, "cannot be read");
  return decode_png_picture(bytes, file);
}

}  // namespace nerovix
