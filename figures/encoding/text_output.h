#pragma once
// Where a text goes as it is produced (a page, a cube file): files being
// written, or a string. Pieces arrive in order and are never handed back.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_replacement.h"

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

// Every piece goes to each of the files in turn; they take their names only
// at commit(), and are left as they were when it never comes.
class FilesOutput : public TextOutput {
 public:
  explicit FilesOutput(const std::vector<std::string>& files) {
    for (const std::string& file : files) files_.push_back(std::make_unique<FileReplacement>(file));
  }
  void write(std::string_view text) override {
    for (auto& file : files_) file->write(text);
  }
  void commit() {
    for (auto& file : files_) file->commit();
  }

 private:
  std::vector<std::unique_ptr<FileReplacement>> files_;
};

}  // namespace nerovix
