#pragma once
// Running a command to its end and collecting what it prints, never through
// a shell: the scheduler's commands (sbatch, squeue, sacct). The real runner
// lives in setup/; tests pass fakes that answer as the commands would.

#include <string>
#include <vector>

#include "base/text_lines.h"

namespace nerovix {

struct CommandResult {
  int exit_status = 0;  // 128 + N when ended by signal N
  std::string output;   // standard output
  std::string errors;   // standard error
};

// What a command that failed said, for a message: all of its standard
// error, or its output when it wrote nothing there, without the white space
// at the ends; "no message" when it printed nothing.
inline std::string what_it_said(const CommandResult& result) {
  const std::string_view said = trimmed(trimmed(result.errors).empty() ? result.output : result.errors);
  return said.empty() ? "no message" : std::string(said);
}

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // Runs `program`, looked up on PATH as a shell would, with `arguments`, in
  // `working_directory` (empty: ours) and with no input. Throws a Failure
  // naming the program when it cannot be started.
  virtual CommandResult run(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& working_directory = "") = 0;
};

}  // namespace nerovix
