#include "figures/html_page.h"

#include <array>

#include "base/file_replacement.h"
#include "figures/xml_text.h"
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

// The figure script element ends at the first "</script"; writing <, > and &
// as JSON escapes keeps any text inside it.
void append_script_safe(std::string& out, std::string_view json_text) {
  for (char c : json_text) {
    switch (c) {
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      default: out += c;
    }
  }
}

// 1 for every byte outside the base64 alphabet.
constexpr auto not_base64 = [] {
  std::array<unsigned char, 256> table{};
  table.fill(1);
  for (unsigned char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=")) table[c] = 0;
  return table;
}();

bool is_base64_text(const std::string& text) {
  unsigned char bad = 0;
  for (const char c : text) bad |= not_base64[static_cast<unsigned char>(c)];
  return bad == 0;
}

constexpr std::size_t long_text = 4096;

// The bytes of the long texts in `value`, to size the page once.
std::size_t long_text_bytes(const nlohmann::json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    return text.size() >= long_text ? text.size() : 0;
  }
  std::size_t bytes = 0;
  if (value.is_structured()) {
    for (const auto& member : value) bytes += long_text_bytes(member);
  }
  return bytes;
}

// Writes `value` as compact JSON. Strings go through the JSON library, bad
// UTF-8 replaced, except the long base64 texts of typed arrays and
// pictures, which need no escaping and are copied as they are: the library
// would look at each of their tens of millions of characters in turn. A
// copied long text is released at once, so the figure and its page are not
// both held whole.
void append_json(std::string& out, nlohmann::json& value) {
  using nlohmann::json;
  switch (value.type()) {
    case json::value_t::object: {
      out += '{';
      bool first = true;
      for (auto& [key, member] : value.items()) {
        if (!first) out += ',';
        first = false;
        append_script_safe(out, json(key).dump(-1, ' ', false, json::error_handler_t::replace));
        out += ':';
        append_json(out, member);
      }
      out += '}';
      return;
    }
    case json::value_t::array: {
      out += '[';
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (i > 0) out += ',';
        append_json(out, value[i]);
      }
      out += ']';
      return;
    }
    case json::value_t::string: {
      auto& text = value.get_ref<std::string&>();
      if (text.size() >= long_text && is_base64_text(text)) {
        out += '"';
        out += text;
        out += '"';
        std::string().swap(text);
        return;
      }
      break;
    }
    default:
      break;
  }
  append_script_safe(out, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace

std::string html_page(PlotlyFigure figure, std::string_view page_title) {
  nlohmann::json whole = {{"data", std::move(figure.data)}, {"layout", std::move(figure.layout)}};
  std::string page;
  page.reserve(long_text_bytes(whole) + (1 << 16));
  page += page_head_before_title;
  page += xml_text(page_title);
  page += page_head_after_title;
  append_json(page, whole);
  page += page_tail;
  return page;
}

void write_html_page(const std::string& file, std::string_view page) {
  replace_file(file, page);
  const auto slash = file.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  write_file_if_missing(directory + std::string(plotly_script_name), plotly_min_js());
}

}  // namespace nerovix
