#pragma once
// The XML of a VTK file read as it comes, a chunk at a time: tags with their
// attributes, the character content between them, and the bytes of an
// appended data section, which are no XML at all. It reads the small subset
// VTK writes (elements, attributes, character data, comments, processing
// instructions) and refuses what a VTK file never holds (a document type,
// CDATA sections, entities beyond the five predefined and character
// references), so a file is never held whole and nothing needs a parser of
// the whole language.
//
// Every failure is an InputFailure naming the file and the line.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "readers/text_source.h"

namespace nerovix {

struct XmlTag {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // in order, entities replaced
  bool closing = false;   // </name>
  bool self_closed = false;  // <name ... />
  std::size_t line = 0;

  // The attribute's value; nullopt when the tag has none of that name.
  std::optional<std::string_view> attribute(std::string_view name) const;
};

class XmlInput {
 public:
  XmlInput(std::unique_ptr<TextSource> source, std::string file);

  const std::string& file() const { return file_; }
  std::size_t line() const { return line_; }
  [[noreturn]] void fail(std::string_view what) const;
  [[noreturn]] void fail_at(std::size_t line, std::string_view what) const;

  // The next character, or -1 at the end of the text.
  int peek() {
    if (position_ == buffer_.size() && !refill()) return -1;
    return static_cast<unsigned char>(buffer_[position_]);
  }
  int get() {
    const int c = peek();
    if (c >= 0) {
      ++position_;
      ++consumed_;
      if (c == '\n') ++line_;
    }
    return c;
  }
  // Bytes read so far.
  std::uint64_t consumed() const { return consumed_; }
  // At least as many bytes as are still to come.
  std::size_t most_remaining() const { return buffer_.size() - position_ + source_->most_remaining(); }

  // Reads `count` bytes into `into`, as they are (appended raw data); false
  // when the text ends first.
  bool read_bytes(char* into, std::size_t count);
  // Skips `count` bytes; false when the text ends first.
  bool skip_bytes(std::uint64_t count);

  // The next tag, after blanks, comments and processing instructions;
  // character content other than blanks before it fails, saying it stands
  // `where`. The end of the text fails, saying it comes `where`.
  XmlTag next_tag(std::string_view where);
  // After the '<' of a comment or processing instruction ("<!--", "<?"),
  // skips it and returns true; false (nothing read) for anything else.
  bool skip_comment_or_instruction();
  // Reads a tag whose '<' comes next.
  XmlTag read_tag();
  // Skips the content and the end tag of `tag` (nothing when it closed
  // itself), checking that elements nest.
  void skip_element(const XmlTag& tag);
  // Fails unless `tag` is the closing tag of `name`.
  void check_closes(const XmlTag& tag, std::string_view name) const;

 private:
  bool refill();
  bool starts_with(std::string_view text);
  void skip_until(std::string_view end, std::string_view what);
  std::string read_name(std::string_view what);
  std::string read_attribute_value();

  std::unique_ptr<TextSource> source_;
  std::string file_;
  std::string buffer_;
  std::size_t position_ = 0;
  std::uint64_t consumed_ = 0;
  std::size_t line_ = 1;
};

}  // namespace nerovix
