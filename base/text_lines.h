#pragma once
// Text helpers shared by every reader: lines (LF, CRLF and a lone CR end a
// line), fields (maximal runs of characters other than white space) and
// number fields (optional sign, digits with at most one point and at least
// one digit, optional exponent).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nerovix {

// The lines of `text`, without their line ends. A final line end does not
// start another (empty) line.
std::vector<std::string_view> split_lines(std::string_view text);

// Walks the lines of a text one at a time, counting them from 1.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}
  // The next line, or nullopt at the end of the text.
  std::optional<std::string_view> next();
  // Number of the line last returned by next() (0 before the first).
  std::size_t line_number() const { return line_number_; }
  // Offset of the first character not yet returned.
  std::size_t position() const { return position_; }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t line_number_ = 0;
};

inline bool is_field_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
std::vector<std::string_view> split_fields(std::string_view line);

// `text` without the white space (as is_field_space) at both ends.
std::string_view trimmed(std::string_view text);

// Refuses a text that holds a line end (line feed or carriage return) where a
// line end would split a line of a file the program writes: throws the
// Failure "CONTEXT: WHAT "TEXT" holds a line end (line feed or carriage
// return), which REASON", the line ends shown as \n and \r.
void refuse_line_ends(std::string_view text, std::string_view context, std::string_view what,
                      std::string_view reason);

// True when `marker` stands anywhere in `line`, blanks included.
inline bool contains(std::string_view line, std::string_view marker) {
  return line.find(marker) != std::string_view::npos;
}

// True when `field` has the form of a number field.
bool is_number_form(std::string_view field);
// The nearest double of a number field; nullopt for any other text.
std::optional<double> parse_number(std::string_view field);

// Reads the number form at `p` (before `end`) into `value` and returns where
// it stopped, or nullptr when the text there does not begin with the form.
// The field is a number only when it stops at the field's end.
inline const char* scan_number(const char* p, const char* end, double& value);
// An optional sign and one or more decimal digits; nullopt for any other text
// or a value beyond the range of long long.
std::optional<long long> parse_integer(std::string_view field);

// The whole content of a regular file. Throws an InputFailure naming the file
// when it cannot be opened or read or is no regular file (a FIFO, a device).
std::string read_text_file(const std::string& path);

// The last `count` lines of a text file, each ended by a line feed; empty when
// the file cannot be read. For messages that show how a run ended.
std::string last_lines_of(const std::string& file, std::size_t count);

// The last part of a path: "/data/water.cube" gives "water.cube".
std::string file_name_of(const std::string& path);

}  // namespace nerovix

#include "base/number_scan.inl"
