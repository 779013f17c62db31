#pragma once
// A modal OK/Cancel question, behind an interface so tests answer it.

#include <string>

namespace nerovix {

enum class Answer { ok, cancel };

class QuestionDialog {
 public:
  virtual ~QuestionDialog() = default;
  virtual Answer ask(const std::string& title, const std::string& message) = 0;
};

}  // namespace nerovix
