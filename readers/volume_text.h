#pragma once
// The line and field reading that the volume file readers share: a cursor
// over the lines that knows the file and the line number for every failure,
// numbers and whole numbers read from named fields, and long value lists
// read without building a field list per line.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readers/text_source.h"

namespace nerovix {

class VolumeText {
 public:
  // Over a text in memory, or over a source read a chunk at a time: the
  // line and its fields stay valid until the next move.
  VolumeText(std::string_view text, std::string_view file) : text_(text), file_(file) {}
  VolumeText(std::unique_ptr<TextSource> source, std::string_view file) : file_(file), source_(std::move(source)) {}

  // Moves to the next line; false at the end of the text.
  bool next();
  // Moves to the next line that holds a field and, when `comment` is given,
  // does not begin (after blanks) with it; false at the end of the text.
  bool next_with_fields(std::string_view comment = {});
  // Like next(), failing with "ends before <what>" at the end of the text.
  void require_line(std::string_view what);
  void require_line_with_fields(std::string_view what, std::string_view comment = {});

  std::string_view line() const { return line_; }
  std::size_t line_number() const { return line_number_; }
  const std::vector<std::string_view>& fields() const { return fields_; }
  const std::string& file() const { return file_; }

  // Field `number` (from 1) of the line as a number or whole number; `name`
  // says what it holds in the failure.
  double number(std::size_t number, std::string_view name) const;
  long long whole_number(std::size_t number, std::string_view name) const;
  std::string_view field(std::size_t number, std::string_view name) const;

  [[noreturn]] void fail(std::string_view what) const;
  [[noreturn]] void fail_at_field(std::size_t number, std::string_view what) const;
  // A number too large for a double, which reads as infinite: no surface,
  // critical point or file written could use it.
  [[noreturn]] void fail_beyond_range(std::size_t number, std::string_view what, std::string_view field) const;

  // Reads `count` values from field `first_field` of this line on, over as
  // many lines as they take; store(n, value) receives them in order. Stops
  // after the last value: fields after it on that line stay unread and
  // trailing_field() tells the first of them. A field that is not a number
  // before the count is reached is a failure: `is_end(field)` says whether it
  // ends the list (the failure then says the list is short) rather than
  // being a bad value. The end of the text before the count is a short list
  // too. `what` names the values ("grid values").
  template <class Store, class IsEnd>
  void read_values(std::size_t first_field, std::size_t count, std::string_view what, Store store, IsEnd is_end);
  // Before allocating for `count` values: when the rest of the text cannot
  // hold them, reads them as read_values does, failing where the list ends.
  template <class IsEnd>
  void check_room(std::size_t first_field, std::size_t count, std::string_view what, IsEnd is_end) {
    // Each value but the last takes a character and a separator at least.
    if (count > (line_.size() + remaining() + 1) / 2) {
      read_values(first_field, count, what, [](std::size_t, double) {}, is_end);
    }
  }
  // Field number (from 1) of the first field after the last value read on
  // the current line, or nullopt when the line holds no more.
  std::optional<std::size_t> trailing_field() const;

  // A short list: "holds <read> <what>, <asked for>".
  [[noreturn]] void fail_short(std::size_t read, std::size_t count, std::string_view what) const;
  // A long list, at the first value beyond the count.
  [[noreturn]] void fail_long(std::size_t field_number, std::size_t count, std::string_view what) const;

  // At least as many characters as are left after the current line.
  std::size_t remaining() const;

 private:
  void split();
  // Drops the text before the current position and appends the source's
  // next chunk; false at the end of the source.
  bool refill();

  std::string_view text_;
  std::string file_;
  std::size_t position_ = 0;
  std::size_t line_number_ = 0;
  std::string_view line_;
  std::vector<std::string_view> fields_;
  std::size_t values_stop_ = 0;  // offset in line_ just after the last value read
  std::unique_ptr<TextSource> source_;
  std::string buffer_;  // the source's text from the current line on
};

// A field that holds nothing but a number: the nearest double, else nullopt.
std::optional<double> number_field(std::string_view field);

}  // namespace nerovix

#include "readers/volume_text.inl"

namespace nerovix {

// Reads `count` values as VolumeText::read_values does into a vector of that
// size; a count that the rest of the text cannot hold is found short without
// allocating for it.
template <class IsEnd>
std::vector<double> read_value_block(VolumeText& text, std::size_t first_field, std::size_t count,
                                     std::string_view what, IsEnd is_end) {
  text.check_room(first_field, count, what, is_end);
  std::vector<double> values(count);
  text.read_values(first_field, count, what, [&](std::size_t n, double value) { values[n] = value; }, is_end);
  return values;
}

}  // namespace nerovix
