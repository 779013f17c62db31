// nerovix-viewer: with no arguments the windows lead the run; with arguments
// the command line fills the same settings and runs the same stages.

#include <iostream>
#include <string>
#include <vector>

#include "base/installation.h"
#include "figures/xdg_browser_opener.h"
#include "forms/qt_windows_entry.h"
#include "run/command_line.h"
#include "run/run_settings.h"
#include "run/stage_sequence.h"
#include "run/file_management.h"
#include "setup/posix_process_launcher.h"

namespace {

// The command line has stored everything the slice form would have.
class FilledSliceForm : public nerovix::SliceForm {
 public:
  void show(nerovix::RunSettings&) override {}
};

void set_up(nerovix::RunSettings& settings, nerovix::SliceForm& form) {
  nerovix::PosixProcessLauncher launcher(std::cerr);
  nerovix::File_Management set_up_path(settings, form, launcher);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace nerovix;
  RunSettings settings;
  set_defaults(settings);
  CommandLine line;
  try {
    line = parse_command_line(std::vector<std::string>(argv + 1, argv + argc), settings);
  } catch (const UsageError& error) {
    std::cerr << "nerovix-viewer: " << error.what() << "\n\n" << usage_text();
    return 2;
  }

  switch (line.command) {
    case Command::help:
      std::cout << usage_text() << installation_text(installation_of(running_program(), configured_install_layout()));
      return 0;
    case Command::version:
      std::cout << "nerovix-viewer " << NEROVIX_VERSION << "\n";
      return 0;
    case Command::windows: {
      PosixProcessLauncher launcher(std::cerr);
      XdgBrowserOpener browser(launcher);
      return run_windows(argc, argv, settings, set_up, browser);
    }
    case Command::setup: {
      FilledSliceForm form;
      try {
        set_up(settings, form);
      } catch (const std::exception& failure) {
        std::cerr << "nerovix-viewer: " << failure.what() << "\n";
        return 1;
      }
      return 0;
    }
    case Command::view: {
      PosixProcessLauncher launcher(std::cerr);
      XdgBrowserOpener browser(launcher);
      ViewingServices services{browser};
      services.show = line.show;
      services.meshes = line.meshes;
      services.advice = &std::cerr;
      services.cube_file = line.cube_file;
      return run_viewing_stages_reporting(settings, services, std::cerr);
    }
  }
  return 2;
}
