#pragma once
// The fronts of the windowed run: the start window (with the set-up path
// behind "NO", which shows the slice form) and the viewer form.

#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include "forms/directory_chooser.h"
#include "forms/question_dialog.h"
#include "forms/set_up_path.h"
#include "run/stage_sequence.h"

namespace nerovix {

class Nerovix_GUI;

class WindowFronts : public Fronts {
 public:
  WindowFronts(DirectoryChooser& chooser, QuestionDialog& question, SetUpPath set_up_path,
               std::ostream& errors = std::cerr, std::string picture_file = "GUI_PL2D_3.png");
  ~WindowFronts() override;

  void start_window(RunSettings& settings) override;
  void viewer_form(RunSettings& settings) override;

 private:
  DirectoryChooser& chooser_;
  QuestionDialog& question_;
  SetUpPath set_up_path_;
  std::ostream& errors_;
  std::string picture_file_;
  // After "Go" the viewer window stays on the screen until the run ends.
  std::unique_ptr<Nerovix_GUI> viewer_;
};

}  // namespace nerovix
