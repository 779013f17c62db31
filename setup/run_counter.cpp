/*
 * Reads the count kept in a directory's counter file, adds one, writes it back and returns it;
 * reading and writing are separate steps, so callers must take turns.
 */
#include "setup/run_counter.h"

#include <limits>
#include <string_view>

#include "base/text_lines.h"
#include "base/failure.h"
#include "setup/workspace_files.h"

namespace nerovix {

namespace {

}  // namespace

long long advance_run_counter(const std::string& local) {
  const std::string file = local + "/.cont.txt";
  long long cont = 1;
  if (is_existing_file(file)) {
    const std::string content = read_text_file(file);
    const auto previous = parse_integer(trimmed(content));
    if (!previous) {
      throw InputFailure(file, 0, "the run counter \"" + content + "\" is not a whole number");
    }
    // Checked before the addition, because overflow of a signed number is undefined behaviour.
    if (*previous == std::numeric_limits<long long>::max()) {
      throw InputFailure(file, 0, "the run counter " + content + " cannot grow any further");
    }
    cont = *previous + 1;
  }
  write_text_file(file, std::to_string(cont));
  return cont;
}

}  // namespace nerovix
