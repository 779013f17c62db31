#pragma once
// A command runner that answers as the scheduler's commands would, from a
// table of answers by program name, and records every call.

#include <map>
#include <string>
#include <vector>

#include "base/command_runner.h"
#include "base/failure.h"

namespace nerovix::testing {

struct RecordedCommand {
  std::string program;
  std::vector<std::string> arguments;
  std::string working_directory;
};

class FakeCommandRunner : public CommandRunner {
 public:
  CommandResult run(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& working_directory) override {
    calls.push_back({program, arguments, working_directory});
    const auto answer = answers.find(program);
    if (answer == answers.end()) throw Failure("cannot run " + program + ": cannot start it (No such file or directory)");
    return answer->second;
  }

  std::map<std::string, CommandResult> answers;
  std::vector<RecordedCommand> calls;
};

}  // namespace nerovix::testing
