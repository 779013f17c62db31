/*
 * Composes the whole message before the base class is built, since what() is fixed from then on.
 */
#include "base/failure.h"

namespace nerovix {

namespace {
std::string input_message(std::string_view file, std::size_t line, std::string_view what) {
  std::string message(file);
  if (line > 0) {
    message += ", line ";
    message += std::to_string(line);
  }
  message += ": ";
  message += what;
  return message;
}
}  // namespace

InputFailure::InputFailure(std::string_view file, std::size_t line, std::string_view what)
    : Failure(input_message(file, line, what)), file_(file), line_(line) {}

}  // namespace nerovix
