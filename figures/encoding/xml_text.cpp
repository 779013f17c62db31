/*
 * Decodes a byte string one character at a time, replaces what XML 1.0 cannot carry and writes the
 * rest out again as UTF-8 or as references. xml_text() drives the loop: decode_one() says how many
 * bytes it used, which is at least one, so the loop ends on every input.
 */
#include "figures/encoding/xml_text.h"

namespace nerovix {

namespace {

constexpr char32_t replacement_character = 0xFFFD;

struct Decoded {
  char32_t code_point;
  std::size_t length;  // bytes consumed; at least 1
};

bool in(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

// One character of `s` from `at`. An ill-formed sequence gives U+FFFD and
// consumes its longest valid start (at least one byte), the usual practice
// of UTF-8 decoders.
Decoded decode_one(std::string_view s, std::size_t at) {
  // Reads without a bounds check: `at` must be inside `s`, and the loop below tests later
  // positions first.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[at + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  // Narrower ranges for the second byte refuse overlong forms: E0 80 80 would spell U+0000 in
  // three bytes.
  unsigned char second_low = 0x80, second_high = 0xBF;
  char32_t value = 0;
  if (in(lead, 0xC2, 0xDF)) {
    length = 2, value = lead & 0x1F;
  } else if (in(lead, 0xE0, 0xEF)) {
    length = 3, value = lead & 0x0F;
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;  // no surrogates
  } else if (in(lead, 0xF0, 0xF4)) {
    length = 4, value = lead & 0x07;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {replacement_character, 1};
  }
  for (std::size_t k = 1; k < length; ++k) {
    const bool valid = at + k < s.size() && (k == 1 ? in(byte(k), second_low, second_high) : in(byte(k), 0x80, 0xBF));
    // The offending byte is not consumed: E2 82 41 gives one U+FFFD for two bytes, and 41 is then
    // read as "A".
    if (!valid) return {replacement_character, k};
    // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (byte(k) & 0x3F);
  }
  return {value, length};
}

bool allowed_in_xml(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string xml_text(std::string_view bytes) {
  std::string out;
  // A first guess: escapes and replacements can make the text longer.
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const Decoded d = decode_one(bytes, at);
    at += d.length;
    switch (d.code_point) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      // A literal CR would be read back as a line feed.
      case '\r': out += "&#13;"; break;
      // Controls such as U+0001 are valid UTF-8 but forbidden in XML, so they are replaced here.
      default: append_utf8(out, allowed_in_xml(d.code_point) ? d.code_point : replacement_character);
    }
  }
  return out;
}

}  // namespace nerovix
