#pragma once
// The command line, a second front beside the windows: it fills RunSettings
// with the texts given, exactly as a form would, for the same stages.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/installation.h"
#include "figures/scene/section_plane.h"
#include "run/basins_stage.h"
#include "run/contour_map_request.h"
#include "run/field_colouring_request.h"
#include "run/run_settings.h"
#include "run/volume_file_request.h"
#include "setup/slurm_map_runs.h"

namespace nerovix {

enum class Command { windows, view, setup, status, help, version };

enum class Scheduler { local, slurm };

struct CommandLine {
  Command command = Command::windows;
  std::string_view help_command;  // help: the command whose usage is asked for (view --help); empty: all
  bool show = true;       // false with --no-show
  bool meshes = false;    // true with --meshes
  std::string cube_file;  // --cube FILE
  std::string chgcar_file;  // --chgcar FILE
  std::string png_file;   // --png FILE
  int png_width = 2400;   // --size W,H
  int png_height = 1800;
  int png_samples = 4;    // --samples N
  std::string xsf_file;   // --xsf FILE
  std::string vti_file;   // --vti FILE
  std::string vts_file;   // --vts FILE
  std::string glb_file;   // --glb FILE
  std::vector<std::string> subtract;  // --subtract PROJECT ..., as absolute directories, in order
  bool signed_colours = false;        // --signed
  std::string profile_file;           // --profile FILE.csv
  char profile_axis = 0;              // --profile-axis a|b|c|x|y|z; 0: the third
  std::optional<double> profile_window{};  // --profile-window L, in Å
  BasinRequest basins;                // --basins, --basins-from, --vacuum, --valence
  VolumeFileRequest volume_file;      // how to read a volume file, and what to add to it
  // --explore: the page of controls (implies --meshes), with the fields
  // after the first of --field and the section plane it opens with.
  bool explore = false;
  std::vector<std::string> more_fields;
  std::optional<SectionPlane> section;
  ContourMapRequest contour_map;  // --contour-map AXIS:INDEX FILE, --contour-levels
  FieldColouringRequest colouring;  // --colour-by, --colour-min, --colour-max, --nci ...
  // setup: where the map runs go, and Slurm's options.
  Scheduler scheduler = Scheduler::local;
  SlurmOptions slurm;
  // status: the project directory, and whether to wait for every run.
  std::string project;
  bool wait = false;
};

// The command line itself is wrong (exit status 2).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name into `settings`, which holds the
// defaults already. Throws UsageError.
CommandLine parse_command_line(const std::vector<std::string>& arguments, RunSettings& settings);

std::string usage_text();
// The usage of one command (`view`), or the whole usage for any other name.
std::string command_usage_text(std::string_view command);
// What follows a command-line error: where --help tells more.
std::string usage_pointer(const std::vector<std::string>& arguments);

// What --help says after the usage about the pictures the windows read from
// the working directory: where `installation` keeps them, with its stand-in
// and examples; or, run from a build tree, where to start instead.
std::string installation_text(const std::optional<Installation>& installation);

}  // namespace nerovix
