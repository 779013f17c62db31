#include "figures/plotly/figure_json.h"

#include <array>
#include <string_view>

#include "figures/encoding/base64_blocks.h"
#include "figures/encoding/typed_array.h"

namespace nerovix {

namespace {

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

// Texts this long that are plain base64 (typed arrays made elsewhere,
// pictures) need no escaping and go out as they are: the JSON library would
// look at each of their characters in turn.
constexpr std::size_t long_text = 4096;

// Small pieces gather here and go out a megabyte at a time.
constexpr std::size_t flush_size = 1 << 20;

class FigureJsonWriter {
 public:
  explicit FigureJsonWriter(TextOutput& out) : out_(out) { buffer_.reserve(flush_size + 4096); }

  void write(const nlohmann::json& value) {
    using nlohmann::json;
    switch (value.type()) {
      case json::value_t::object: {
        buffer_ += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
          if (!first) buffer_ += ',';
          first = false;
          append_script_safe(json(key).dump(-1, ' ', false, json::error_handler_t::replace));
          buffer_ += ':';
          write(member);
        }
        buffer_ += '}';
        break;
      }
      case json::value_t::array: {
        buffer_ += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
          if (i > 0) buffer_ += ',';
          write(value[i]);
        }
        buffer_ += ']';
        break;
      }
      case json::value_t::binary:
        buffer_ += '"';
        flush();
        write_base64_in_blocks(*typed_array_bytes(value), out_);
        buffer_ += '"';
        break;
      case json::value_t::string: {
        const auto& text = value.get_ref<const std::string&>();
        if (text.size() >= long_text && is_base64_text(text)) {
          buffer_ += '"';
          flush();
          out_.write(text);
          buffer_ += '"';
          break;
        }
        append_script_safe(value.dump(-1, ' ', false, json::error_handler_t::replace));
        break;
      }
      default:
        append_script_safe(value.dump(-1, ' ', false, json::error_handler_t::replace));
    }
    if (buffer_.size() >= flush_size) flush();
  }

  void flush() {
    out_.write(buffer_);
    buffer_.clear();
  }

 private:
  // The figure script element ends at the first "</script"; writing <, >
  // and & as JSON escapes keeps any text inside it.
  void append_script_safe(std::string_view json_text) {
    for (char c : json_text) {
      switch (c) {
        case '<': buffer_ += "\\u003c"; break;
        case '>': buffer_ += "\\u003e"; break;
        case '&': buffer_ += "\\u0026"; break;
        default: buffer_ += c;
      }
    }
  }

  TextOutput& out_;
  std::string buffer_;
};

}  // namespace

void write_figure_json(const nlohmann::json& value, TextOutput& out) {
  FigureJsonWriter writer(out);
  writer.write(value);
  writer.flush();
}

std::string figure_json_text(const nlohmann::json& value) {
  std::string text;
  StringOutput out(text);
  write_figure_json(value, out);
  return text;
}

}  // namespace nerovix
