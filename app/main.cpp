// nerovix-viewer: with no arguments the windows lead the run; with arguments
// the command line fills the same settings and runs the same stages.

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "base/executable_search.h"
#include "base/installation.h"
#include "base/interrupted_run.h"
#include "figures/plotly/xdg_browser_opener.h"
#include "forms/qt_windows_entry.h"
#include "run/command_line.h"
#include "run/file_management.h"
#include "run/run_settings.h"
#include "run/stage_sequence.h"
#include "run/status_command.h"
#include "setup/posix_command_runner.h"
#include "setup/posix_process_launcher.h"
#include "setup/set_up_lock.h"
#include "setup/slurm_map_runs.h"

namespace {

// The command line has stored everything the slice form would have.
class FilledSliceForm : public nerovix::SliceForm {
 public:
  // Leaves the settings as parse_command_line filled them.
  void show(nerovix::RunSettings&) override {}
};

// The windows' set-up: map runs start locally.
void set_up(nerovix::RunSettings& settings, nerovix::SliceForm& form) {
  // Declared before set_up_path, which is given it, so it is destroyed after it. No method is
  // called on set_up_path: the set-up takes place within that object's construction and
  // destruction.
  nerovix::PosixProcessLauncher launcher(std::cerr);
  nerovix::File_Management set_up_path(settings, form, launcher, nullptr, nerovix::terminal_error_stream());
}

// Chooses where the map runs go: the local scheduler shares set_up with the windows, and any other
// value takes the Slurm path below with the options in line.slurm. Exceptions pass through to the
// catch in main.
void set_up_from_command_line(nerovix::RunSettings& settings, const nerovix::CommandLine& line) {
  FilledSliceForm form;
  if (line.scheduler == nerovix::Scheduler::local) return set_up(settings, form);
  nerovix::PosixProcessLauncher launcher(std::cerr);
  nerovix::PosixCommandRunner commands;
  // commands, map_runs and set_up_path are built in the order they depend on one another, so
  // destruction in reverse never leaves one referring to an object already gone.
  nerovix::SlurmMapRuns map_runs(commands, line.slurm);
  nerovix::File_Management set_up_path(settings, form, launcher, &map_runs, nerovix::terminal_error_stream());
}

int run_program(int argc, char** argv) {
  using namespace nerovix;
  // Past a file-size limit (ulimit -f, common on clusters) a write then fails
  // with EFBIG, which the writers report naming the file, instead of the
  // signal killing the program with a temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  RunSettings settings;
  set_defaults(settings);
  CommandLine line;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    line = parse_command_line(arguments, settings);
  } catch (const UsageError& error) {
    std::cerr << "nerovix-viewer: " << error.what() << "\n" << usage_pointer(arguments);
    return 2;
  }

  switch (line.command) {
    case Command::help:
      if (!line.help_command.empty()) {
        std::cout << command_usage_text(line.help_command);
        return 0;
      }
      std::cout << usage_text() << installation_text(installation_of(running_program(), configured_install_layout()));
      return 0;
    case Command::version:
      std::cout << "nerovix-viewer " << NEROVIX_VERSION << "\n";
      return 0;
    case Command::windows: {
      PosixProcessLauncher launcher(std::cerr);
      XdgBrowserOpener browser(launcher, executable_search_path());
      PosixCommandRunner commands;
      return run_windows(argc, argv, settings, set_up, browser, &commands);
    }
    case Command::setup:
      set_up_from_command_line(settings, line);
      return 0;
    case Command::status: {
      PosixCommandRunner commands;
      StatusOptions options;
      options.wait = line.wait;
      return run_status(line.project, commands, options, std::cout, std::cerr, terminal_error_stream() != nullptr);
    }
    case Command::view: {
      remove_temporaries_when_interrupted();
      PosixProcessLauncher launcher(std::cerr);
      XdgBrowserOpener browser(launcher, executable_search_path());
      PosixCommandRunner commands;
      ViewingServices services{browser};
      services.show = line.show;
      services.meshes = line.meshes;
      services.explore = line.explore;
      services.explore_request = {line.more_fields, line.section};
      services.advice = &std::cerr;
      services.cube_file = line.cube_file;
      services.chgcar_file = line.chgcar_file;
      services.png_file = line.png_file;
      services.png_width = line.png_width;
      services.png_height = line.png_height;
      services.png_samples = line.png_samples;
      services.xsf_file = line.xsf_file;
      services.vti_file = line.vti_file;
      services.vts_file = line.vts_file;
      services.glb_file = line.glb_file;
      services.subtract = line.subtract;
      services.signed_colours = line.signed_colours;
      services.profile_file = line.profile_file;
      services.profile_axis = line.profile_axis;
      services.profile_window = line.profile_window;
      services.terminal = terminal_error_stream();
      services.basins = line.basins;
      services.contour_map = line.contour_map;
      services.colouring = line.colouring;
      services.volume_file = line.volume_file;
      services.slurm = &commands;
      return run_viewing_stages_reporting(settings, services, std::cerr);
    }
  }
  return 2;
}

}  // namespace

// Whatever reaches here is a failure the run met (a file system error, memory
// running out): it is reported and ends the run with status 1, never an abort.
int main(int argc, char** argv) {
  try {
    return run_program(argc, argv);
  } catch (const nerovix::UsageError& error) {
    std::cerr << "nerovix-viewer: " << error.what() << "\n";
    return 2;
  } catch (const std::exception& failure) {
    std::cerr << "nerovix-viewer: " << failure.what() << "\n";
    return 1;
  } catch (...) {
    std::cerr << "nerovix-viewer: the run failed with an error of unknown kind\n";
    return 1;
  }
}
