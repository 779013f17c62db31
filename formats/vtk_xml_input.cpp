/*
 * Pulls characters from a text source through one sliding buffer and builds tags from them by
 * looking a few characters ahead. The character, byte and tag readers share the buffer, the read
 * position and the count of consumed bytes; a reader that finds too little buffered calls refill,
 * which drops what was read and appends more. A caller takes a tag with next_tag, then reads its
 * content or hands the tag to skip_element, which goes on to the matching end tag. Errors leave as
 * exceptions, so a returned tag is complete.
 */
#include "formats/vtk_xml_input.h"

#include <algorithm>
#include <cstring>

#include "base/failure.h"

namespace nerovix {

namespace {

// A tag, a name or an attribute value longer than this is taken for a fault
// of the file, not held.
constexpr std::size_t longest_text = 1 << 20;
// So is elements nested deeper than this.
constexpr std::size_t deepest_nesting = 256;

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes from 0x80 up count as name characters, so UTF-8 names pass without being decoded. The -1
// that peek gives at the end of the text matches no range, which ends the loops over names.
bool is_name_start(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool is_name_char(int c) { return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

std::string shown(int c) {
  if (c < 0) return "the end of the text";
  if (c >= 0x20 && c < 0x7f) return std::string("\"") + static_cast<char>(c) + "\"";
  return "byte " + std::to_string(c);
}

// UTF-8 for a character reference.
std::string utf8(std::uint32_t code) {
  // Each branch puts the length mark in the first byte and six bits in each byte after it: code
  // 0xe9 gives 0xc0 | 3 and 0x80 | 0x29, the bytes c3 a9.
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
  return out;
}

}  // namespace

// The view points into this tag's own strings, so it must not outlive the tag or a change to its
// attributes.
std::optional<std::string_view> XmlTag::attribute(std::string_view wanted) const {
  for (const auto& [name, value] : attributes) {
    if (name == wanted) return value;
  }
  return std::nullopt;
}

XmlInput::XmlInput(std::unique_ptr<TextSource> source, std::string file)
    : source_(std::move(source)), file_(std::move(file)) {}

void XmlInput::fail(std::string_view what) const { throw InputFailure(file_, line_, what); }

void XmlInput::fail_at(std::size_t line, std::string_view what) const { throw InputFailure(file_, line, what); }

// Moves the unread bytes to the front, so positions and pointers into the buffer do not survive a
// call. The loop is there because a source may report success without adding a byte; true
// therefore means that at least one new byte is there. On false the unread rest is still in place.
bool XmlInput::refill() {
  buffer_.erase(0, position_);
  position_ = 0;
  const std::size_t before = buffer_.size();
  while (buffer_.size() == before) {
    if (!source_->read_into(buffer_)) return false;
  }
  return true;
}

// Only looks: nothing is consumed, whatever the answer. It refills until enough bytes are buffered
// to compare, since a mark may be split between two chunks.
bool XmlInput::starts_with(std::string_view text) {
  while (buffer_.size() - position_ < text.size()) {
    if (!refill()) return false;
  }
  return std::string_view(buffer_).substr(position_, text.size()) == text;
}

// Leaves line_ alone, because a newline byte in raw data is no line end. When it returns false,
// the bytes that did come are already in `into` and counted as consumed.
bool XmlInput::read_bytes(char* into, std::size_t count) {
  while (count > 0) {
    if (position_ == buffer_.size() && !refill()) return false;
    const std::size_t n = std::min(count, buffer_.size() - position_);
    std::memcpy(into, buffer_.data() + position_, n);
    position_ += n;
    consumed_ += n;
    into += n;
    count -= n;
  }
  return true;
}

bool XmlInput::skip_bytes(std::uint64_t count) {
  while (count > 0) {
    if (position_ == buffer_.size() && !refill()) return false;
    // The smaller value is chosen in 64 bits before narrowing; a large count cut to a 32-bit size
    // first could come out as 0 and the loop would never end.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer_.size() - position_));
    position_ += n;
    consumed_ += n;
    count -= n;
  }
  return true;
}

void XmlInput::skip_until(std::string_view end, std::string_view what) {
  // Kept so that an unclosed comment is reported at the line where it opened, not at the end of
  // the file.
  const std::size_t line = line_;
  while (!starts_with(end)) {
    if (get() < 0) fail_at(line, "ends inside " + std::string(what));
  }
  // Consumed through get, which keeps the line and byte counts right.
  for (std::size_t n = 0; n < end.size(); ++n) get();
}

bool XmlInput::skip_comment_or_instruction() {
  if (starts_with("<!--")) {
    skip_until("-->", "a comment");
    return true;
  }
  if (starts_with("<?")) {
    skip_until("?>", "a processing instruction");
    return true;
  }
  // Must come after the test for "<!--", which begins with the same two characters. Both cases are
  // refused; the inner test only picks the message.
  if (starts_with("<!")) {
    fail(starts_with("<![CDATA[") ? "holds a CDATA section, which a VTK file does not"
                                  : "holds a document type declaration, which a VTK file does not");
  }
  return false;
}

XmlTag XmlInput::next_tag(std::string_view where) {
  for (;;) {
    const int c = peek();
    if (c < 0) fail("ends " + std::string(where));
    if (is_blank(c)) {
      get();
      continue;
    }
    if (c != '<') fail("holds text (" + shown(c) + ") " + std::string(where) + ", where only tags stand");
    // The '<' is still unread here, as read_tag expects; a skipped comment sends the loop on to
    // the next character.
    if (!skip_comment_or_instruction()) return read_tag();
  }
}

std::string XmlInput::read_name(std::string_view what) {
  if (!is_name_start(peek())) fail("holds " + shown(peek()) + " where " + std::string(what) + " begins");
  std::string name;
  while (is_name_char(peek())) {
    if (name.size() == longest_text) fail(std::string(what) + " is longer than any VTK file holds");
    name += static_cast<char>(get());
  }
  return name;
}

std::string XmlInput::read_attribute_value() {
  const int quote = get();
  if (quote != '"' && quote != '\'') fail("holds " + shown(quote) + " where an attribute's quoted value begins");
  std::string value;
  for (;;) {
    int c = get();
    if (c < 0) fail("ends inside an attribute's value");
    if (c == quote) return value;
    if (c == '<') fail("holds \"<\" inside an attribute's value");
    if (value.size() >= longest_text) fail("holds an attribute's value longer than any VTK file holds");
    if (c != '&') {
      value += static_cast<char>(c);
      continue;
    }
    std::string entity;
    while ((c = get()) != ';') {
      // Bounds the text held when the ";" is missing; the longest references needed, such as
      // "#x10FFFF", fit.
      if (c < 0 || entity.size() > 10) fail("holds an entity reference that does not end with \";\"");
      entity += static_cast<char>(c);
    }
    if (entity == "lt") value += '<';
    else if (entity == "gt") value += '>';
    else if (entity == "amp") value += '&';
    else if (entity == "quot") value += '"';
    else if (entity == "apos") value += '\'';
    else if (entity.size() > 1 && entity[0] == '#') {
      const bool hex = entity[1] == 'x';
      const std::string digits = entity.substr(hex ? 2 : 1);
      std::uint32_t code = 0;
      const bool well_formed = !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char d) {
        return (d >= '0' && d <= '9') || (hex && ((d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F')));
      });
      for (const char d : digits) {
        // Checked before each multiplication, so code never exceeds 0x10ffff * 16 + 15 = 0x10fffff
        // and cannot overflow 32 bits, however many digits follow.
        if (!well_formed || code > 0x10ffff) break;
        // Setting bit 0x20 turns an upper-case letter into lower case, so 'F' and 'f' both give
        // 15.
        code = code * (hex ? 16 : 10) +
               static_cast<std::uint32_t>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
      }
      if (!well_formed || code == 0 || code > 0x10ffff) fail("holds the character reference &" + entity + ", which is no character");
      value += utf8(code);
    } else {
      fail("holds the entity &" + entity + "; which XML does not define");
    }
  }
}

XmlTag XmlInput::read_tag() {
  XmlTag tag;
  tag.line = line_;
  get();  // '<'
  if (peek() == '/') {
    get();
    tag.closing = true;
  }
  tag.name = read_name("a tag's name");
  for (;;) {
    // Remembered because an attribute must be set off by a blank: a="1"b="2" is refused, while ">"
    // and "/>" may follow directly.
    const bool blank = is_blank(peek());
    while (is_blank(peek())) get();
    const int c = peek();
    if (c == '>') {
      get();
      return tag;
    }
    if (c == '/' && !tag.closing) {
      get();
      if (get() != '>') fail("holds \"/\" inside the tag <" + tag.name + "> not followed by \">\"");
      tag.self_closed = true;
      return tag;
    }
    if (tag.closing || !blank) fail("holds " + shown(c) + " inside the tag <" + (tag.closing ? "/" : "") + tag.name + ">");
    std::string name = read_name("an attribute's name in <" + tag.name + ">");
    while (is_blank(peek())) get();
    if (get() != '=') fail("holds the attribute " + name + " of <" + tag.name + "> without \"=\"");
    while (is_blank(peek())) get();
    std::string value = read_attribute_value();
    // A linear search over the attributes so far; the limit on the next line keeps its cost small.
    if (tag.attribute(name)) fail("gives the attribute " + name + " of <" + tag.name + "> twice");
    if (tag.attributes.size() > 1000) fail("holds more attributes in <" + tag.name + "> than any VTK file");
    tag.attributes.emplace_back(std::move(name), std::move(value));
  }
}

void XmlInput::check_closes(const XmlTag& tag, std::string_view name) const {
  if (!tag.closing || tag.name != name) {
    // Reports the line where the tag began, as the reader has already moved past it.
    fail_at(tag.line, "holds <" + std::string(tag.closing ? "/" : "") + tag.name + "> where </" + std::string(name) +
                          "> should close the element");
  }
}

void XmlInput::skip_element(const XmlTag& tag) {
  if (tag.self_closed) return;
  // The names of the elements open, innermost last: kept here, not on the
  // call stack, so no depth of nesting can exhaust it.
  std::vector<std::string> open{tag.name};
  // For <a><b/><c></c></a>, called with <a>: <b/> changes nothing, <c> is pushed and popped, and
  // </a> empties the list, which ends the loop just after the end tag.
  while (!open.empty()) {
    const int c = peek();
    if (c < 0) fail("ends inside <" + open.back() + ">");
    if (c != '<') {
      get();
      continue;
    }
    if (skip_comment_or_instruction()) continue;
    XmlTag inner = read_tag();
    if (inner.closing) {
      check_closes(inner, open.back());
      open.pop_back();
    } else if (!inner.self_closed) {
      // The list includes the element being skipped, so the limit counts from there and not from
      // the root of the file.
      if (open.size() == deepest_nesting) fail("nests elements deeper than any VTK file does");
      open.push_back(std::move(inner.name));
    }
  }
}

}  // namespace nerovix
