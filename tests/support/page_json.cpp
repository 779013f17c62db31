/*
 * Reads test data back out of a finished page. The two page readers find a script element by its
 * exact opening tag, cut out the text up to the closing tag and parse it as JSON. A typed array
 * found in such JSON then goes through typed_array_values, which decodes its base64 text to raw
 * bytes and copies them out as elements of the width its dtype names.
 */
#include "support/page_json.h"

#include <cstring>
#include <stdexcept>

#include "figures/plotly/figure_json.h"

namespace nerovix::testing {

// Gathers four characters of 6 bits into a 24-bit group and emits its bytes from the top, one
// fewer for each '='. "TWE=" gives the digits 19, 22 and 4, so the group is 0x4D6100 and the
// output is "Ma". Empty text gives an empty string.
std::string base64_decode(std::string_view text) {
  auto value_of = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  if (text.size() % 4 != 0) throw std::runtime_error("base64 text length is not a multiple of 4");
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    unsigned group = 0;
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=') {
        ++padding;
        group <<= 6;
        continue;
      }
      const int v = value_of(c);
      // The padding test rejects a digit that follows '=' within the same group.
      if (v < 0 || padding > 0) throw std::runtime_error("bad base64 character");
      group = (group << 6) | static_cast<unsigned>(v);
    }
    out.push_back(static_cast<char>(group >> 16));
    if (padding < 2) out.push_back(static_cast<char>((group >> 8) & 0xFF));
    if (padding < 1) out.push_back(static_cast<char>(group & 0xFF));
  }
  return out;
}

nlohmann::json figure_json_of_page(const std::string& page) {
  const std::string open = "<script type=\"application/json\" id=\"figure-json\">";
  const auto begin = page.find(open);
  if (begin == std::string::npos) throw std::runtime_error("the page has no figure script");
  const auto end = page.find("</script>", begin);
  // `begin` points at the opening tag, so its length is skipped and also taken off the count: the
  // tag is 49 characters, so with begin 100 and end 200 the text starts at 149 and is 51 long.
  return nlohmann::json::parse(page.substr(begin + open.size(), end - begin - open.size()));
}

nlohmann::json explore_json_of_page(const std::string& page) {
  const std::string open = "<script type=\"application/json\" id=\"explore-json\">";
  const auto begin = page.find(open);
  if (begin == std::string::npos) throw std::runtime_error("the page has no explore data");
  const auto end = page.find("</script>", begin);
  return nlohmann::json::parse(page.substr(begin + open.size(), end - begin - open.size()));
}

namespace {
template <class T>
std::vector<double> widened(const std::string& bytes) {
  // Twelve bytes make three floats but no whole number of doubles, so as "f8" they throw.
  if (bytes.size() % sizeof(T) != 0) throw std::runtime_error("typed array bytes do not fill whole elements");
  std::vector<double> values(bytes.size() / sizeof(T));
  for (std::size_t i = 0; i < values.size(); ++i) {
    T element;
    // Copied rather than cast, because the string's bytes need not be aligned for T. The bytes are
    // taken in the host's order.
    std::memcpy(&element, bytes.data() + i * sizeof(T), sizeof(T));
    values[i] = static_cast<double>(element);
  }
  return values;
}
}  // namespace

std::vector<double> typed_array_values(const nlohmann::json& typed_array) {
  const std::string dtype = typed_array.at("dtype");
  // A figure's references are read as the page writer writes them.
  const nlohmann::json& bdata = typed_array.at("bdata");
  // Binary data is first written out by figure_json_text and parsed back as a JSON string, so both
  // branches hand the decoder text.
  const std::string bytes = base64_decode(bdata.is_binary() ? nlohmann::json::parse(figure_json_text(bdata)).get<std::string>()
                                                            : bdata.get<std::string>());
  if (dtype == "f8") return widened<double>(bytes);
  if (dtype == "f4") return widened<float>(bytes);
  if (dtype == "u1") return widened<std::uint8_t>(bytes);
  if (dtype == "u2") return widened<std::uint16_t>(bytes);
  if (dtype == "u4") return widened<std::uint32_t>(bytes);
  throw std::runtime_error("unexpected dtype " + dtype);
}

}  // namespace nerovix::testing
