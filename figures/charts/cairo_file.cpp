/*
 * Draws a figure through the caller's callback onto a cairo surface chosen by the file's ending,
 * and collects the encoded output in memory. The bytes reach replace_file only after the surface
 * and the context have reported success, so a failed drawing throws before the target is replaced.
 */
#include "figures/charts/cairo_file.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <cmath>
#include <filesystem>

#include "base/failure.h"
#include "base/file_replacement.h"

namespace nerovix {

namespace {

constexpr double png_pixels_per_point = 2;

enum class CairoFormat { svg, pdf, png };

CairoFormat format_of(const std::string& file) {
  const std::string extension = std::filesystem::path(file).extension().string();
  if (extension == ".svg") return CairoFormat::svg;
  if (extension == ".pdf") return CairoFormat::pdf;
  if (extension == ".png") return CairoFormat::png;
  throw Failure(file + ": this figure is written as .svg, .pdf or .png, by the file's ending");
}

struct SurfaceOwner {
  cairo_surface_t* surface;
  ~SurfaceOwner() { cairo_surface_destroy(surface); }
};
struct ContextOwner {
  cairo_t* cr;
  ~ContextOwner() { cairo_destroy(cr); }
};

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void check(cairo_status_t status, const std::string& file) {
  if (status != CAIRO_STATUS_SUCCESS) throw Failure(file + ": cannot be drawn: " + cairo_status_to_string(status));
}

}  // namespace

bool is_cairo_file_name(const std::string& file) {
  const std::string extension = std::filesystem::path(file).extension().string();
  return extension == ".svg" || extension == ".pdf" || extension == ".png";
}

void write_cairo_file(const std::string& file, double width, double height, const std::function<void(cairo_t*)>& draw) {
  const CairoFormat format = format_of(file);
  // Declared before the surface so that it outlives it: destroying an unfinished stream surface
  // can still write through append_bytes.
  std::string bytes;
  const double scale = format == CairoFormat::png ? png_pixels_per_point : 1;
  // Vector pages are sized in points. Pixel sizes round up, so 100.2 points become 201 pixels and
  // no edge is cut off.
  SurfaceOwner surface{
      format == CairoFormat::svg   ? cairo_svg_surface_create_for_stream(append_bytes, &bytes, width, height)
      : format == CairoFormat::pdf ? cairo_pdf_surface_create_for_stream(append_bytes, &bytes, width, height)
                                   : cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::ceil(width * scale)),
                                                                static_cast<int>(std::ceil(height * scale)))};
  check(cairo_surface_status(surface.surface), file);
  {
    ContextOwner context{cairo_create(surface.surface)};
    cairo_scale(context.cr, scale, scale);
    draw(context.cr);
    // A cairo context keeps its first error, so one check after the callback covers the calls made
    // on it.
    check(cairo_status(context.cr), file);
  }
  if (format == CairoFormat::png) {
    check(cairo_surface_write_to_png_stream(surface.surface, append_bytes, &bytes), file);
  } else {
    // Finishing writes the rest of the document into bytes, which must be complete before
    // replace_file.
    cairo_surface_finish(surface.surface);
    check(cairo_surface_status(surface.surface), file);
  }
  replace_file(file, bytes);
}

}  // namespace nerovix
