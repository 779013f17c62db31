#include "readers/volume_text.h"

#include <cmath>

#include "base/failure.h"

namespace nerovix {

bool VolumeText::refill() {
  if (!source_) return false;
  buffer_.erase(0, position_);
  position_ = 0;
  const bool more = source_->read_into(buffer_);
  text_ = buffer_;
  return more;
}

std::size_t VolumeText::remaining() const {
  const std::size_t here = text_.size() - position_;
  return source_ ? here + source_->most_remaining() : here;
}

bool VolumeText::next() {
  std::size_t end = position_;
  for (;;) {
    while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
    // A carriage return at the end of the chunk may be the first half of a CRLF.
    const bool whole = end < text_.size() && (text_[end] == '\n' || end + 1 < text_.size());
    if (whole) break;
    const std::size_t scanned = end - position_;
    const bool more = refill();
    end = position_ + scanned;
    if (!more) break;
  }
  if (position_ >= text_.size()) return false;
  line_ = text_.substr(position_, end - position_);
  if (end < text_.size()) {
    end += (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ? 2 : 1;
  }
  position_ = end;
  ++line_number_;
  values_stop_ = 0;
  split();
  return true;
}

bool VolumeText::next_with_fields(std::string_view comment) {
  while (next()) {
    if (fields_.empty()) continue;
    if (!comment.empty() && fields_.front().substr(0, comment.size()) == comment) continue;
    return true;
  }
  return false;
}

void VolumeText::require_line(std::string_view what) {
  if (!next()) throw InputFailure(file_, 0, "ends before " + std::string(what));
}

void VolumeText::require_line_with_fields(std::string_view what, std::string_view comment) {
  if (!next_with_fields(comment)) throw InputFailure(file_, 0, "ends before " + std::string(what));
}

void VolumeText::split() { fields_ = split_fields(line_); }

std::string_view VolumeText::field(std::size_t number, std::string_view name) const {
  // Fields count from 1 and only the upper end is tested, so a caller must not pass 0.
  if (number > fields_.size()) {
    fail("has no field " + std::to_string(number) + " (" + std::string(name) + ")");
  }
  return fields_[number - 1];
}

double VolumeText::number(std::size_t number, std::string_view name) const {
  const std::string_view text = field(number, name);
  const auto value = number_field(text);
  if (!value) {
    fail_at_field(number, "(" + std::string(name) + ") is \"" + std::string(text) + "\", not a number");
  }
  if (!std::isfinite(*value)) fail_beyond_range(number, name, text);
  return *value;
}

long long VolumeText::whole_number(std::size_t number, std::string_view name) const {
  const std::string_view text = field(number, name);
  const auto value = parse_integer(text);
  if (!value) {
    fail_at_field(number, "(" + std::string(name) + ") is \"" + std::string(text) + "\", not a whole number");
  }
  return *value;
}

void VolumeText::fail(std::string_view what) const { throw InputFailure(file_, line_number_, what); }

void VolumeText::fail_at_field(std::size_t number, std::string_view what) const {
  fail("field " + std::to_string(number) + " " + std::string(what));
}

void VolumeText::fail_beyond_range(std::size_t number, std::string_view what, std::string_view field) const {
  fail_at_field(number, "(" + std::string(what) + ") is \"" + std::string(field) +
                            "\", not a number within the range of a double");
}

std::optional<std::size_t> VolumeText::trailing_field() const {
  const std::string_view rest = line_.substr(values_stop_);
  if (split_fields(rest).empty()) return std::nullopt;
  // Counts the fields before the stop: in "1 2 3 4" with two values read the stop is 3, two fields
  // lie before it, and the answer is 3.
  return split_fields(line_.substr(0, values_stop_)).size() + 1;
}

void VolumeText::fail_short(std::size_t read, std::size_t count, std::string_view what) const {
  throw InputFailure(file_, line_number_,
                     "the " + std::string(what) + " end after " + std::to_string(read) + " values, the grid asks for " +
                         std::to_string(count));
}

void VolumeText::fail_long(std::size_t field_number, std::size_t count, std::string_view what) const {
  fail_at_field(field_number, "is one more of the " + std::string(what) + " than the " + std::to_string(count) +
                                  " the grid asks for");
}

std::optional<double> number_field(std::string_view field) {
  double value = 0.0;
  const char* const end = field.data() + field.size();
  // The scan must use up the whole field, so 1.5x is no number although it begins with one.
  if (field.empty() || scan_number(field.data(), end, value) != end) return std::nullopt;
  return value;
}

}  // namespace nerovix
