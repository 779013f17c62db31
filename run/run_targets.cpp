/*
 * Refuses a run whose outputs would collide with its inputs or with each other. Files are compared
 * by identity, not by spelling, so two paths to one file count as one. Two functions turn the
 * viewing services into plain lists of outputs and extra inputs; the check then collects the
 * identities of the inputs and takes the targets in order, each against the inputs, then the
 * earlier targets, then the disk. The first refusal throws, so the later targets go unchecked.
 */
#include "run/run_targets.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "base/file_identity.h"
#include "base/file_replacement.h"
#include "run/command_line.h"

namespace nerovix {

namespace {

// The files of a project that a run reads: those of its slice directories
// and of its topology directory.
void add_project_files(const std::string& project, std::vector<std::pair<FileIdentity, std::string>>& read) {
  // With an error code, a project directory that cannot be opened gives an empty loop instead of
  // an exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(project, error)) {
    const std::string name = entry.path().filename().string();
    // Files lying directly in the project are not inputs, so a page saved there by an earlier view
    // can be written again.
    if (name != "trho" && !name.starts_with("slice")) continue;
    // A plain file whose name starts with "slice" fails to open as a directory and adds nothing.
    std::error_code inner;
    for (const auto& file : std::filesystem::directory_iterator(entry.path(), inner)) {
      if (const auto identity = identity_of(file.path().string())) read.emplace_back(*identity, file.path().string());
    }
  }
}

// A target not yet there is told by its directory and name, so two such
// targets of one name in one directory are found the same.
struct TargetIdentity {
  std::optional<FileIdentity> file;
  std::optional<FileIdentity> directory;
  std::string name;
  bool same_as(const TargetIdentity& other) const {
    // When just one of the two exists, an empty identity meets a filled one and they differ.
    if (file || other.file) return file == other.file;
    // Two unknown directories would compare equal as empty optionals, so the first must be known.
    return directory && directory == other.directory && name == other.name;
  }
};

TargetIdentity target_identity(const std::string& file) {
  const std::filesystem::path path(file);
  // A bare "out.cube" has no parent path; "." gives it the same directory identity as
  // "./out.cube".
  const std::string directory = path.has_parent_path() ? path.parent_path().string() : ".";
  return {identity_of(file), identity_of(directory), path.filename().string()};
}

}  // namespace

std::vector<RunTarget> export_targets(const ViewingServices& services) {
  std::vector<RunTarget> targets;
  const std::pair<const char*, const std::string*> files[] = {
      {"--cube", &services.cube_file},       {"--png", &services.png_file},
      {"--xsf", &services.xsf_file},         {"--vti", &services.vti_file},
      {"--vts", &services.vts_file},
      {"--chgcar", &services.chgcar_file},
      {"--glb", &services.glb_file},         {"--profile", &services.profile_file},
      {"--contour-map", &services.contour_map.file}, {"--nci-plot", &services.colouring.nci_plot}};
  for (const auto& [option, file] : files) {
    if (!file->empty()) targets.push_back({option, *file});
  }
  return targets;
}

std::vector<std::string> files_also_read(const ViewingServices& services) {
  std::vector<std::string> files = services.volume_file.add;
  files.insert(files.end(), services.basins.from.begin(), services.basins.from.end());
  if (!services.colouring.colour_by.empty()) files.push_back(services.colouring.colour_by);
  return files;
}

void check_run_targets(const std::vector<RunTarget>& targets, const RunInputs& inputs) {
  std::vector<std::pair<FileIdentity, std::string>> read;
  for (const std::string& file : inputs.files) {
    if (const auto identity = identity_of(file)) read.emplace_back(*identity, file);
  }
  for (const std::string& project : inputs.projects) add_project_files(project, read);

  std::vector<TargetIdentity> checked;
  for (const RunTarget& target : targets) {
    const TargetIdentity identity = target_identity(target.file);
    for (const auto& [input, name] : read) {
      // A target not there yet has an empty identity, which equals no input's.
      if (identity.file == input) {
        throw UsageError(target.asked_by + " " + target.file + " is " +
                         (name == target.file ? "a file" : "the same file as " + name + ", a file") +
                         " this run reads: an output never replaces an input");
      }
    }
    // Each target that passes adds one entry, so checked[n] belongs to targets[n].
    for (std::size_t n = 0; n < checked.size(); ++n) {
      if (identity.same_as(checked[n])) {
        throw UsageError(target.asked_by + " " + target.file + " is the file " + targets[n].asked_by + " writes (" +
                         targets[n].file + "): give each output a file of its own");
      }
    }
    check_writable_target(target.file);
    checked.push_back(identity);
  }
}

}  // namespace nerovix
