#pragma once
// One line of text on a cairo figure, in DejaVu Sans like the pictures.

#include <cairo.h>

#include <string>

namespace nerovix {

// The baseline at y; `anchor` 0 puts the text's left end at x, 0.5 its
// middle, 1 its right end.
void show_text(cairo_t* cr, const std::string& text, double x, double y, double size, double anchor);

}  // namespace nerovix
