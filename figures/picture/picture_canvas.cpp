/*
 * Copies a rendered RGB picture into a cairo image surface, draws text, lines and filled
 * rectangles on it in pixel coordinates, and streams the result as PNG. The constructor builds the
 * font, the surface and one drawing context, and the drawing methods all go through that context.
 * Font size and colour therefore carry over from call to call, and each method sets the ones it
 * needs before it draws. Text is measured in the same font it is drawn in. Failures leave as
 * exceptions, including those a sink throws while cairo's C code is running.
 */
#include "figures/picture/picture_canvas.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#include "base/failure.h"

namespace nerovix {

namespace {

constexpr const char* font_family = "DejaVu Sans";

// The font by fontconfig's match, which falls back on any font it has: a
// match of another family means ours is missing.
cairo_font_face_t* dejavu_sans() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(font_family));
  if (pattern == nullptr) throw Failure("picture: fontconfig cannot be used");
  // FcFontMatch expects a pattern that has been through both substitutions, so they run first.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* family = nullptr;
  // `family` points into `match`, so it has to be compared before the match is destroyed.
  if (match == nullptr || FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch ||
      std::strcmp(reinterpret_cast<const char*>(family), font_family) != 0) {
    if (match != nullptr) FcPatternDestroy(match);
    throw Failure(std::string("picture: the font ") + font_family +
                  " is not installed (Debian: fonts-dejavu-core), so the picture has no text");
  }
  // The match can go once the face is made. The caller owns the face and has to destroy it.
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  return face;
}

void set_colour(cairo_t* cr, const RgbColour& c) { cairo_set_source_rgb(cr, c.red, c.green, c.blue); }

}  // namespace

// Owns the three cairo handles. Each is null until it is made, so the destructor also cleans up
// after a constructor that stopped halfway.
struct PictureCanvas::Cairo {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  cairo_font_face_t* font = nullptr;

  ~Cairo() {
    if (cr != nullptr) cairo_destroy(cr);
    if (surface != nullptr) cairo_surface_destroy(surface);
    if (font != nullptr) cairo_font_face_destroy(font);
  }
};

// Measures on a throwaway canvas of one black pixel, whose three bytes meet the constructor's size
// check. The font is looked up anew on each call, which the member function avoids.
double text_width(std::string_view text, double size) {
  PictureCanvas measure(1, 1, {0, 0, 0});
  return measure.text_width(text, size);
}

PictureCanvas::PictureCanvas(int width, int height, const std::vector<unsigned char>& rgb) : cairo_(new Cairo) {
  try {
    // The signs are tested first, as a negative side would turn into a huge unsigned one; widening
    // before the product keeps it from overflowing int. A 2 x 3 picture needs 18 bytes.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
      throw Failure("picture: " + std::to_string(rgb.size()) + " bytes for " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels");
    }
    cairo_->font = dejavu_sans();
    cairo_->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo reports a surface it cannot make through its status, not by a null pointer.
    if (cairo_surface_status(cairo_->surface) != CAIRO_STATUS_SUCCESS) {
      throw Failure(std::string("picture: ") + cairo_status_to_string(cairo_surface_status(cairo_->surface)));
    }
    unsigned char* data = cairo_image_surface_get_data(cairo_->surface);
    const int stride = cairo_image_surface_get_stride(cairo_->surface);
    for (int y = 0; y < height; ++y) {
      // Rows in the surface may be padded, so each one is found by the stride and not by the
      // width.
      auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      const unsigned char* in = &rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3];
      for (int x = 0; x < width; ++x, in += 3) {
        // One pixel is a 32-bit number with red above green above blue: the bytes 255, 128, 0
        // become 0xFF8000.
        out[x] = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | std::uint32_t{in[2]};
      }
    }
    // The pixels were written without cairo's knowledge, so it has to be told before it draws on
    // them.
    cairo_surface_mark_dirty(cairo_->surface);
    cairo_->cr = cairo_create(cairo_->surface);
    cairo_set_font_face(cairo_->cr, cairo_->font);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the handles are
    // released here.
    delete cairo_;
    throw;
  }
}

PictureCanvas::~PictureCanvas() { delete cairo_; }

double PictureCanvas::text_width(std::string_view text, double size) {
  cairo_set_font_size(cairo_->cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cairo_->cr, std::string(text).c_str(), &extents);
  // The advance, unlike the inked width, also counts the space around the glyphs and any trailing
  // blanks.
  return extents.x_advance;
}

void PictureCanvas::text(std::string_view text, double x, double y, double size, TextAnchor anchor,
                         const RgbColour& colour) {
  cairo_t* cr = cairo_->cr;
  const std::string line(text);
  cairo_set_font_size(cr, size);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const double width = text_width(line, size);
  // With x at 100 and a width of 40, the text starts at 100, 80 or 60 for the left, centre and
  // right anchors.
  const double left = anchor == TextAnchor::left ? x : anchor == TextAnchor::centre ? x - width / 2 : x - width;
  // The middle between the ascent and the descent lies at y.
  cairo_move_to(cr, left, y + (font.ascent - font.descent) / 2);
  set_colour(cr, colour);
  cairo_show_text(cr, line.c_str());
  // Showing text leaves a current point at its end; clearing the path keeps it out of whatever is
  // drawn next.
  cairo_new_path(cr);
}

void PictureCanvas::fill_rectangle(double x, double y, double width, double height, const RgbColour& colour) {
  cairo_rectangle(cairo_->cr, x, y, width, height);
  set_colour(cairo_->cr, colour);
  cairo_fill(cairo_->cr);
}

void PictureCanvas::line(double x0, double y0, double x1, double y1, double width, const RgbColour& colour) {
  cairo_t* cr = cairo_->cr;
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_set_line_width(cr, width);
  set_colour(cr, colour);
  cairo_stroke(cr);
}

void PictureCanvas::vertical_scale(double x, double y, double width, double height,
                                   const std::function<RgbColour(double)>& colour_at) {
  // The row count is rounded up and the last row takes what is left: a height of 2.5 gives rows of
  // 1, 1 and 0.5. Colours are taken at the middle of a full row, so with a height of 4 the top row
  // asks for 0.875 and the bottom one for 0.125.
  const int rows = static_cast<int>(std::ceil(height));
  for (int row = 0; row < rows; ++row) {
    const double top = y + row;
    const double row_height = std::min(1.0, y + height - top);
    fill_rectangle(x, top, width, row_height, colour_at(1 - (row + 0.5) / height));
  }
}

void PictureCanvas::write_png(const std::function<void(std::string_view)>& sink) {
  cairo_surface_flush(cairo_->surface);
  // An exception must not pass through cairo's C frames. The callback stores it here and returns a
  // write error, which makes cairo stop.
  struct Writer {
    const std::function<void(std::string_view)>* sink;
    std::exception_ptr failure;
  } writer{&sink, nullptr};
  const cairo_status_t status = cairo_surface_write_to_png_stream(
      cairo_->surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto* w = static_cast<Writer*>(closure);
        try {
          (*w->sink)(std::string_view(reinterpret_cast<const char*>(data), length));
          return CAIRO_STATUS_SUCCESS;
        } catch (...) {
          w->failure = std::current_exception();
          return CAIRO_STATUS_WRITE_ERROR;
        }
      },
      &writer);
  // The sink's own exception goes first, since the status would then only say that writing failed.
  if (writer.failure) std::rethrow_exception(writer.failure);
  if (status != CAIRO_STATUS_SUCCESS) throw Failure(std::string("picture: PNG: ") + cairo_status_to_string(status));
}

}  // namespace nerovix
