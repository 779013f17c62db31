#pragma once
// Running a command to its end and collecting what it prints, never through
// a shell: the scheduler's commands (sbatch, squeue, sacct). The real runner
// lives in setup/; tests pass fakes that answer as the commands would.

#include <string>
#include <vector>

namespace nerovix {

struct CommandResult {
  int exit_status = 0;  // 128 + N when ended by signal N
  std::string output;   // standard output
  std::string errors;   // standard error
};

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
