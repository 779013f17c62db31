#pragma once
// The slice form of the windowed run: each show() builds and serves PL2D_GUI.

#include <string>

#include "forms/directory_chooser.h"
#include "forms/question_dialog.h"
#include "run/slice_form.h"

namespace nerovix {

class QtSliceForm : public SliceForm {
 public:
  QtSliceForm(DirectoryChooser& chooser, QuestionDialog& question, std::string picture_file = "GUI_PL2D_3.png");
  void show(RunSettings& settings) override;

 private:
  DirectoryChooser& chooser_;
  QuestionDialog& question_;
  std::string picture_file_;
};

}  // namespace nerovix
