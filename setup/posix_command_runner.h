#pragma once
// The real command runner: posix_spawnp (a PATH search as a shell does it,
// never a shell), /dev/null as input, standard output and error collected
// through pipes, no other descriptor of ours passed on.

#include "base/command_runner.h"

namespace nerovix {

class PosixCommandRunner : public CommandRunner {
 public:
  CommandResult run(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& working_directory = "") override;
};

}  // namespace nerovix
