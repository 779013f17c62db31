/*
 * Gives line-based readers access to a split text and turns bad fields into failures that name the
 * file and line. Indexes of lines count from 0 and field numbers from 1, and the conversion
 * happens here.
 */
#include "readers/topology_text.h"

#include "base/text_lines.h"
#include "base/failure.h"

namespace nerovix {


std::string ordinal(std::size_t n) {
  const std::size_t last_two = n % 100;
  const char* suffix = "th";
  // 11, 12 and 13 keep "th" despite their last digit, in higher hundreds too: 21 gives "21st", 111
  // gives "111th".
  if (last_two < 11 || last_two > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

// The lines are views into the caller's text, which must outlive this object; the file name is
// copied.
TopologyText::TopologyText(std::string_view text, std::string_view file) : lines_(split_lines(text)), file_(file) {}

void TopologyText::fail(std::size_t index, std::string_view what) const { throw InputFailure(file_, index + 1, what); }

void TopologyText::fail_file(std::string_view what) const { throw InputFailure(file_, 0, what); }

namespace {
std::string field_text(const std::vector<std::string_view>& fields, std::size_t number, std::string_view what) {
  // Does no range check: number must be at least 1 and at most the field count, which the callers
  // test first.
  return "the " + ordinal(number) + " field (" + std::string(what) + ") is \"" + std::string(fields[number - 1]) + "\"";
}
}  // namespace

double TopologyText::number_field(std::size_t index, const std::vector<std::string_view>& fields, std::size_t number,
                                  std::string_view what) const {
  if (fields.size() < number) {
    // fail does not return, so the field access below is reached only when the field exists.
    fail(index, "expected " + std::string(what) + " in the " + ordinal(number) + " field, but the line has only " +
                    std::to_string(fields.size()) + " fields");
  }
  const auto value = parse_number(fields[number - 1]);
  if (!value) fail(index, field_text(fields, number, what) + ", not a number");
  return *value;
}

long long TopologyText::integer_field(std::size_t index, const std::vector<std::string_view>& fields,
                                      std::size_t number, std::string_view what) const {
  if (fields.size() < number) {
    fail(index, "expected " + std::string(what) + " in the " + ordinal(number) + " field, but the line has only " +
                    std::to_string(fields.size()) + " fields");
  }
  const auto value = parse_integer(fields[number - 1]);
  // The same holds here: past this line the optional has a value.
  if (!value) fail(index, field_text(fields, number, what) + ", not an integer");
  return *value;
}

}  // namespace nerovix
