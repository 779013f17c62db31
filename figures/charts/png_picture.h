#pragma once
// A PNG picture to be carried inside a figure. It is decoded in full before
// use, so a file that is not a readable PNG fails here, naming the file,
// rather than showing as a broken image in the browser.

#include <string>
#include <string_view>

namespace nerovix {

struct PngPicture {
  unsigned width = 0;
  unsigned height = 0;
  std::string data_url;  // data:image/png;base64,... of the file's bytes
};

// Decodes `bytes`; `file` names them in the failure message.
PngPicture decode_png_picture(std::string_view bytes, std::string_view file);

// Reads and decodes the file. A missing or unreadable file is a Failure.
PngPicture read_png_picture(const std::string& file);

}  // namespace nerovix
