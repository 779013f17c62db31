// Texts of any bytes in a figure (as a run name or a path would reach the
// title): the page's figure script holds no "<" at all, so nothing can end
// it early, and its JSON reads back with every text that was valid UTF-8
// unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "figures/plotly/html_page.h"

namespace {

bool is_valid_utf8(const std::string& text) {
  try {
    (void)nlohmann::json(text).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  nerovix::PlotlyFigure figure;
  figure.add_trace({{"type", "scatter3d"}, {"name", text}, {"text", {text}}});
  figure.layout["title"] = {{"text", text}};
  // A long text goes the fast way only when it is pure base64.
  figure.layout["images"] = {{{"source", text + std::string(5000, 'A')}}};
  const std::string page = nerovix::html_page(std::move(figure), text);

  const std::string open = "<script type=\"application/json\" id=\"figure-json\">";
  const std::size_t begin = page.find(open) + open.size();
  const std::size_t end = page.find("</script>", begin);
  if (begin < open.size() || end == std::string::npos) std::abort();
  const std::string script = page.substr(begin, end - begin);
  if (script.find('<') != std::string::npos) std::abort();
  const auto back = nlohmann::json::parse(script);
  if (is_valid_utf8(text)) {
    if (back["layout"]["title"]["text"] != text) std::abort();
    if (back["data"][0]["name"] != text) std::abort();
    if (back["layout"]["images"][0]["source"] != text + std::string(5000, 'A')) std::abort();
  }
  return 0;
}
