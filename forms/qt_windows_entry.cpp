#include "forms/qt_windows_entry.h"

#include <iostream>
#include <utility>

#include <QApplication>

#include "forms/qt_dialogs.h"
#include "forms/qt_window_fronts.h"
#include "run/stage_sequence.h"

namespace nerovix {

int run_windows(int argc, char** argv, RunSettings& settings, SetUpPath set_up_path, BrowserOpener& browser,
                CommandRunner* slurm) {
  QApplication application(argc, argv);
  // Each window ends only its own stage; the run goes on after the last one closes.
  application.setQuitOnLastWindowClosed(false);
  QtDirectoryChooser chooser;
  QtQuestionDialog question;
  WindowFronts fronts(chooser, question, std::move(set_up_path));
  ViewingServices services{browser};
  services.slurm = slurm;
  return run_stage_sequence(settings, fronts, services, std::cerr);
}

}  // namespace nerovix
