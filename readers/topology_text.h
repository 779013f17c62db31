#pragma once
// The topology output of a project (`trho/*.out`) as the three critical point
// readers see it: its lines, its name for failure messages, and the few
// checks they share.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_lines.h"

namespace nerovix {

// "1st", "2nd", "3rd", "4th", ... for messages that count fields.
std::string ordinal(std::size_t n);

class TopologyText {
 public:
  TopologyText(std::string_view text, std::string_view file);

  std::size_t line_count() const { return lines_.size(); }
  // Line `index`, counted from 0; its line number is index + 1.
  std::string_view line(std::size_t index) const { return lines_[index]; }

  // An InputFailure at line `index` (counted from 0).
  [[noreturn]] void fail(std::size_t index, std::string_view what) const;
  // An InputFailure that concerns the whole file.
  [[noreturn]] void fail_file(std::string_view what) const;

  // Field `number` (from 1) of line `index` as a number or an integer;
  // `what` says what the field holds, for the failure message.
  double number_field(std::size_t index, const std::vector<std::string_view>& fields, std::size_t number,
                      std::string_view what) const;
  long long integer_field(std::size_t index, const std::vector<std::string_view>& fields, std::size_t number,
                          std::string_view what) const;

 private:
  std::vector<std::string_view> lines_;
  std::string file_;
};

}  // namespace nerovix
