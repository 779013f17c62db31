/*
 * Guards and performs the export of a volume as a CHGCAR: one check turns away a project directory
 * from the command line's settings, the other asks for the volume's refusal text and writes only
 * when that is empty.
 */
#include "run/chgcar_stage.h"

#include <filesystem>

#include "base/failure.h"
#include "formats/vasp_format.h"
#include "run/command_table.h"

namespace nerovix {

void write_volume_chgcar(const Volume& volume, const std::string& file) {
  if (const std::string refusal = chgcar_refusal(volume); !refusal.empty()) {
    throw Failure(volume.file + ": --chgcar cannot write it as a CHGCAR: " + refusal);
  }
  write_chgcar_file(file, volume);
}

void chgcar_needs_volume_file(const CommandTarget& t) {
  if (t.line.chgcar_file.empty() || !t.settings.local.is_set()) return;
  const std::string& path = t.settings.local.get("command line");
  std::error_code error;
  // A path that cannot be examined counts as no directory and passes.
  if (!std::filesystem::is_directory(path, error)) return;
  throw UsageError("--chgcar writes one periodic cell, as VASP's grids are, and " + path +
                   " is a project directory, whose slices sample a box");
}

}  // namespace nerovix
