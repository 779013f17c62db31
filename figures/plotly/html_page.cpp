/*
 * Builds a standalone page around a Plotly figure, either as a string or straight into several
 * files. Both ways run through write_page, so they give the same text and differ only in the
 * output it goes to. The constants are tied together by element ids, so an id changed in one must
 * change in the other.
 */
#include "figures/plotly/html_page.h"

#include "base/file_replacement.h"
#include "figures/plotly/figure_json.h"
#include "figures/plotly/plotly_script.h"
#include "figures/encoding/text_output.h"
#include "figures/encoding/xml_text.h"

namespace nerovix {

namespace {

constexpr std::string_view page_head_before_title =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<title>";

// The figure's percentage height takes effect only because html and body have a full height too.
// The script name must match plotly_script_name, under which write_html_page stores the file.
constexpr std::string_view page_head_after_title =
    "</title>\n"
    "<script src=\"plotly.min.js\"></script>\n"
    "<style>html, body { margin: 0; height: 100%; } #figure { width: 100%; height: 100%; }</style>\n"
    "</head>\n"
    "<body>\n"
    "<div id=\"figure\"></div>\n"
    "<script type=\"application/json\" id=\"figure-json\">";

// Comes after the closed JSON element and the head's script, so both the text and Plotly are there
// when this runs.
constexpr std::string_view page_tail =
    "</script>\n"
    "<script>\n"
    "const figure = JSON.parse(document.getElementById(\"figure-json\").textContent);\n"
    "Plotly.newPlot(\"figure\", figure.data, figure.layout, {responsive: true});\n"
    "</script>\n"
    "</body>\n"
    "</html>\n";

void write_page(const PlotlyFigure& figure, std::string_view page_title, TextOutput& out) {
  out.write(std::string(page_head_before_title) + xml_text(page_title) + std::string(page_head_after_title));
  // {"data": ..., "layout": ...}, written from the figure itself: its typed
  // arrays may be large, so it is never copied.
  out.write("{\"data\":");
  write_figure_json(figure.data, out);
  out.write(",\"layout\":");
  write_figure_json(figure.layout, out);
  out.write("}");
  out.write(page_tail);
}

// Keeps the slash so a name can be appended: "out/a.html" gives "out/", while "a.html" gives an
// empty text and so the current directory.
std::string directory_of(const std::string& file) {
  const auto slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

std::string html_page(const PlotlyFigure& figure, std::string_view page_title) {
  std::string page;
  StringOutput out(page);
  write_page(figure, page_title, out);
  return page;
}

void write_html_page(const std::vector<std::string>& files, const PlotlyFigure& figure, std::string_view page_title) {
  FilesOutput pages(files);
  write_page(figure, page_title, pages);
  // The script before the pages take their names: a page whose script could
  // not be written would open blank.
  for (const std::string& file : files) {
    write_file_if_missing(directory_of(file) + std::string(plotly_script_name), plotly_min_js());
  }
  pages.commit();
}

}  // namespace nerovix
