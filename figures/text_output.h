#pragma once
// Where a page's text goes as it is produced: a file being written, or a
// string. Pieces arrive in order and are never handed back.

#include <string>
#include <string_view>

namespace nerovix {

class TextOutput {
 public:
  virtual ~TextOutput() = default;
  virtual void write(std::string_view text) = 0;
};

class StringOutput : public TextOutput {
 public:
  explicit StringOutput(std::string& text) : text_(text) {}
  void write(std::string_view text) override { text_ += text; }

 private:
  std::string& text_;
};

}  // namespace nerovix
