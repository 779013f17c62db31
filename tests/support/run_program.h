#pragma once
// Runs a program of the build directly (no shell) and collects what it wrote.

#include <string>
#include <vector>

namespace nerovix::testing {

struct ProgramResult {
  int exit_status = -1;
  std::string out;
  std::string err;
};

// `environment` holds NAME=value entries that replace or add to ours, and
// NAME entries that leave ours out.
ProgramResult run_program(const std::string& executable, const std::vector<std::string>& arguments,
                          const std::string& working_directory = "",
                          const std::vector<std::string>& environment = {});

// The nerovix-viewer program of this build.
std::string viewer_program();

}  // namespace nerovix::testing
