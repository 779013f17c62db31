#pragma once
// Text and flat shapes drawn onto a rendered picture (with cairo, text in
// DejaVu Sans), and the picture written as PNG.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/colours/rgb_colour.h"

namespace nerovix {

enum class TextAnchor { left, centre, right };

// The width of one line of text `size` pixels high. Fails as the canvas
// does when the font is missing.
double text_width(std::string_view text, double size);

class PictureCanvas {
 public:
  // `rgb`: width x height RGB bytes, top row first. Fails when the font
  // DejaVu Sans is not installed, or the picture is too big to draw.
  PictureCanvas(int width, int height, const std::vector<unsigned char>& rgb);
  ~PictureCanvas();
  PictureCanvas(const PictureCanvas&) = delete;
  PictureCanvas& operator=(const PictureCanvas&) = delete;

  // One line of text `size` pixels high, its middle at height y, anchored
  // at x by its left end, centre or right end.
  void text(std::string_view text, double x, double y, double size, TextAnchor anchor, const RgbColour& colour);
  double text_width(std::string_view text, double size);

  void fill_rectangle(double x, double y, double width, double height, const RgbColour& colour);
  void line(double x0, double y0, double x1, double y1, double width, const RgbColour& colour);
  // A rectangle filled from its bottom (colour_at(0)) to its top
  // (colour_at(1)), one colour per pixel row.
  void vertical_scale(double x, double y, double width, double height,
                      const std::function<RgbColour(double)>& colour_at);

  // The PNG bytes, handed to `sink` piece by piece. Fails when cairo does.
  void write_png(const std::function<void(std::string_view)>& sink);

 private:
  struct Cairo;
  Cairo* cairo_;
};

}  // namespace nerovix
