#pragma once
// A volume file from another code (a Gaussian cube, an XSF or a file of
// VASP's volume family) given to `view` in place of a project directory, as
// a view's source: the file read with the files added to it, its basins and
// critical points found on the grid, then the files subtracted.
//
// The file holds one field on its own grid, so `--field` only names it in
// the title and `--slices` does not apply; the charts need the kinetic energy
// densities of a project's topology run, which a volume file has none of.
// The scene is always cut into meshes (figures/volume_scene.h): an
// isosurface trace needs a grid whose axes lie along x, y and z, and the
// picture is the same.

#include <span>
#include <string>
#include <string_view>

#include "run/command_table.h"
#include "run/run_settings.h"
#include "run/view_source.h"
#include "run/viewing_stages.h"

namespace nerovix {

// True when `path` names a regular file (or a link to one) rather than a
// project directory.
bool is_volume_file_path(const std::string& path);

// For the command line, once the options of `view` are read: with a volume
// file, --slices and --chart are usage errors, and so are the options whose
// stages need several fields.
void check_volume_file_options(CommandTarget& target, std::span<const std::string_view> given);

// --subtract takes volume files with a volume file and projects with a
// project: a UsageError otherwise.
void check_subtracted_sources(const CommandTarget& target);

// The file's whole name and `suffix`, beside it: water.cube and
// "_report.xlsx" give water.cube_report.xlsx, so water.cube and water.xsf in
// one directory never share an output.
std::string beside_volume_file(const std::string& file, std::string_view suffix);

// Reads the file and checks every target of the run before anything is
// written. The scene is drawn in bohr through the grid's frame; the explore
// page of a grid whose axes run along x, y and z in grid steps.
ViewSource volume_file_source(RunSettings& settings, const ViewingServices& services);

}  // namespace nerovix
