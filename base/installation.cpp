#include "base/installation.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "base/install_layout.h"

namespace nerovix {

namespace {

namespace fs = std::filesystem;

// The names along a path ("/" first for an absolute one), without the empty
// name a trailing slash leaves.
std::vector<fs::path> parts_of(const fs::path& path) {
  std::vector<fs::path> parts;
  for (const fs::path& part : path.lexically_normal()) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

// The prefix whose `relative_directory` is `directory`, if its last parts match.
std::optional<fs::path> prefix_of(const fs::path& directory, const fs::path& relative_directory) {
  const std::vector<fs::path> whole = parts_of(directory);
  const std::vector<fs::path> tail = parts_of(relative_directory);
  if (tail.size() > whole.size() || !std::equal(tail.rbegin(), tail.rend(), whole.rbegin())) return std::nullopt;
  fs::path prefix;
  for (std::size_t i = 0; i + tail.size() < whole.size(); ++i) prefix /= whole[i];
  return prefix;
}

}  // namespace

InstallLayout configured_install_layout() {
  return {install_layout::program_directory, install_layout::pictures_directory, install_layout::stand_in_directory,
          install_layout::examples_directory};
}

std::optional<Installation> installation_of(const fs::path& program, const InstallLayout& layout) {
  // A relative path would be taken from whatever the working directory is.
  if (!program.is_absolute()) return std::nullopt;
  const fs::path directory = program.parent_path();
  std::optional<fs::path> prefix;
  if (layout.program.is_absolute()) {
    if (directory.lexically_normal() != layout.program.lexically_normal()) return std::nullopt;
  } else {
    prefix = prefix_of(directory, layout.program);
    if (!prefix) return std::nullopt;
  }
  // Absolute directories stand as they are; relative ones need the prefix.
  auto placed = [&](const fs::path& where) -> std::optional<fs::path> {
    if (where.is_absolute()) return where;
    if (!prefix) return std::nullopt;
    return (*prefix / where).lexically_normal();
  };
  const auto pictures = placed(layout.pictures);
  const auto stand_in = placed(layout.stand_in);
  const auto examples = placed(layout.examples);
  std::error_code error;
  if (!pictures || !stand_in || !examples || !fs::is_directory(*pictures, error)) return std::nullopt;
  return Installation{*pictures, *stand_in, *examples};
}

fs::path running_program() {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program;
}

}  // namespace nerovix
