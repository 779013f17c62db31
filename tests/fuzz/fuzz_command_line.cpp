// Command lines of any bytes, the arguments split at NUL bytes: each is read
// or refused with a UsageError (exit status 2); no other exception and no
// crash. What a wrong line prints after its message, and the usage a help
// line asks for, are made too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run/command_line.h"
#include "run/run_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  for (std::size_t begin = 0; begin <= text.size() && !text.empty();) {
    const std::size_t end = std::min(text.find('\0', begin), text.size());
    arguments.emplace_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  nerovix::RunSettings settings;
  nerovix::set_defaults(settings);
  try {
    const nerovix::CommandLine line = nerovix::parse_command_line(arguments, settings);
    if (line.command == nerovix::Command::help && nerovix::command_usage_text(line.help_command).empty()) {
      __builtin_trap();
    }
  } catch (const nerovix::UsageError&) {
    if (nerovix::usage_pointer(arguments).empty()) __builtin_trap();
  }
  return 0;
}
