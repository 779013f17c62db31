#pragma once
// The real directory chooser and question dialog of the windows.

#include "forms/directory_chooser.h"
#include "forms/question_dialog.h"

namespace nerovix {

class QtDirectoryChooser : public DirectoryChooser {
 public:
  std::string choose(const std::string& title, const std::string& start_directory) override;
};

class QtQuestionDialog : public QuestionDialog {
 public:
  Answer ask(const std::string& title, const std::string& message) override;
};

}  // namespace nerovix
