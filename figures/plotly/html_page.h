#pragma once
// A figure as a complete HTML page: the figure JSON sits inside the page and
// the figure script is loaded from plotly.min.js beside it.

#include <string>
#include <string_view>
#include <vector>

#include "figures/plotly/plotly_figure.h"

namespace nerovix {

// The page text. `<`, `>` and `&` in the JSON are written as \u003c, \u003e
// and \u0026, so no text taken from a file or a path can close the script
// element. Texts that are not valid UTF-8 have the bad bytes replaced.
std::string html_page(const PlotlyFigure& figure, std::string_view page_title);

// Writes the same page as each of `files` (replacing them), straight to
// their temporary files as it is made, and plotly.min.js into each one's
// directory when no file of that name is there. The files take their names
// only once the whole page and the scripts are written; a failure on the way
// leaves them as they were and throws a Failure naming the file that could
// not be written.
void write_html_page(const std::vector<std::string>& files, const PlotlyFigure& figure, std::string_view page_title);

}  // namespace nerovix
