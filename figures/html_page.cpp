#include "figures/html_page.h"

#include <algorithm>

#include "figures/page_files.h"
#include "figures/plotly_script.h"

namespace nerovix {

namespace {

constexpr std::string_view page_head_before_title =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<title>";

constexpr std::string_view page_head_after_title =
    "</title>\n"
    "<script src=\"plotly.min.js\"></script>\n"
    "<style>html, body { margin: 0; height: 100%; } #figure { width: 100%; height: 100%; }</style>\n"
    "</head>\n"
    "<body>\n"
    "<div id=\"figure\"></div>\n"
    "<script type=\"application/json\" id=\"figure-json\">";

constexpr std::string_view page_tail =
    "</script>\n"
    "<script>\n"
    "const figure = JSON.parse(document.getElementById(\"figure-json\").textContent);\n"
    "Plotly.newPlot(\"figure\", figure.data, figure.layout, {responsive: true});\n"
    "</script>\n"
    "</body>\n"
    "</html>\n";

void append_html_text(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

bool is_script_special(char c) { return c == '<' || c == '>' || c == '&'; }

void append_script_safe(std::string& out, std::string_view json) {
  std::size_t begin = 0;
  while (begin < json.size()) {
    const auto special = std::find_if(json.begin() + static_cast<std::ptrdiff_t>(begin), json.end(), is_script_special);
    const std::size_t at = static_cast<std::size_t>(special - json.begin());
    out.append(json.substr(begin, at - begin));
    if (at == json.size()) break;
    out += json[at] == '<' ? "\\u003c" : json[at] == '>' ? "\\u003e" : "\\u0026";
    begin = at + 1;
  }
}

}  // namespace

std::string html_page(PlotlyFigure figure, std::string_view page_title) {
  nlohmann::json whole = {{"data", std::move(figure.data)}, {"layout", std::move(figure.layout)}};
  std::string json = whole.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  whole = nullptr;  // the dumped text is all that is needed from here on
  const auto specials = static_cast<std::size_t>(std::count_if(json.begin(), json.end(), is_script_special));

  std::string page;
  page.reserve(page_head_before_title.size() + page_title.size() * 6 + page_head_after_title.size() + json.size() +
               specials * 5 + page_tail.size());
  page += page_head_before_title;
  append_html_text(page, page_title);
  page += page_head_after_title;
  append_script_safe(page, json);
  page += page_tail;
  return page;
}

void write_html_page(const std::string& file, std::string_view page) {
  write_file_replacing(file, page);
  const auto slash = file.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  write_file_if_missing(directory + std::string(plotly_script_name), plotly_min_js());
}

}  // namespace nerovix
