/*
 * Measures a line of text first, then shifts its start left by the anchor's share of the advance
 * width.
 */
#include "figures/charts/cairo_text.h"

namespace nerovix {

void show_text(cairo_t* cr, const std::string& text, double x, double y, double size, double anchor) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_move_to(cr, x - anchor * extents.x_advance, y);
  cairo_show_text(cr, text.c_str());
  // Drops the current point that cairo_show_text leaves, so a later cairo_line_to cannot join to
  // the text.
  cairo_new_path(cr);
}

}  // namespace nerovix
