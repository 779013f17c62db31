#pragma once
// The installation a program runs from: the directories the install rules
// laid out beside it, found from the program's own path.

#include <filesystem>
#include <optional>

namespace nerovix {

// Directories as laid out under an install prefix: relative to it, or absolute.
struct InstallLayout {
  std::filesystem::path program;
  std::filesystem::path pictures;
  std::filesystem::path stand_in;
  std::filesystem::path examples;
};

// The layout of this build's install rules.
InstallLayout configured_install_layout();

struct Installation {
  std::filesystem::path pictures;  // the windows' pictures
  std::filesystem::path stand_in;  // the directory of the stand-in `properties`
  std::filesystem::path examples;  // example calculation directories
};

// The installation `program` belongs to: it lies in the layout's program
// directory and the pictures directory exists. Nothing for a program run
// from its build tree.
std::optional<Installation> installation_of(const std::filesystem::path& program, const InstallLayout& layout);

// This process's executable, with symbolic links resolved; empty when the
// system does not say.
std::filesystem::path running_program();

}  // namespace nerovix
