#pragma once
// A figure drawn by cairo into the file format its name ends with: SVG and
// PDF as vector graphics, PNG as pixels (two per point), written whole.

#include <cairo.h>

#include <functional>
#include <string>

namespace nerovix {

// True for names ending .svg, .pdf or .png.
bool is_cairo_file_name(const std::string& file);

// Draws on a page of `width` × `height` points (y down) and replaces `file`
// with the result. Fails naming the file for another ending or when cairo
// cannot draw.
void write_cairo_file(const std::string& file, double width, double height, const std::function<void(cairo_t*)>& draw);

}  // namespace nerovix
