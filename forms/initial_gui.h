#pragma once
// Initial_GUI: the start window. "YES" (or a close) leads to the viewer form;
// "NO" closes the window and runs the set-up path inside its handler.

#include <functional>
#include <iostream>
#include <memory>
#include <ostream>

#include "forms/directory_chooser.h"
#include "forms/qt_form_window.h"
#include "forms/qt_look.h"
#include "run/run_settings.h"

namespace nerovix {

class Initial_GUI {
 public:
  // Builds the window and serves it until it is gone. A failure of the
  // set-up path is reported on `errors` and the constructor returns normally.
  Initial_GUI(RunSettings& settings, DirectoryChooser& chooser, std::function<void()> set_up_path,
              std::ostream& errors = std::cerr);
  ~Initial_GUI();

 private:
  void select_directory();
  void answer_yes();
  void answer_no();

  RunSettings& settings_;
  DirectoryChooser& chooser_;
  std::function<void()> set_up_path_;
  std::ostream& errors_;

  std::unique_ptr<FormWindow> window;
  look::TkLabel* path_dinamic = nullptr;
};

}  // namespace nerovix
