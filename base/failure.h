#pragma once
// Failures are exceptions that say what failed and where. `main` and the
// handlers turn them into messages on standard error and exit statuses.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nerovix {

class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure while reading a file: names the file, the line (counted from 1;
// 0 when the failure concerns the whole file) and what was expected there.
class InputFailure : public Failure {
 public:
  InputFailure(std::string_view file, std::size_t line, std::string_view what);

  const std::string& file() const { return file_; }
  std::size_t line() const { return line_; }

 private:
  std::string file_;
  std::size_t line_;
};

}  // namespace nerovix
