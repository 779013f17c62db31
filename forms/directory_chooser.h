#pragma once
// The toolkit's directory chooser, behind an interface so tests answer it.

#include <string>

namespace nerovix {

class DirectoryChooser {
 public:
  virtual ~DirectoryChooser() = default;
  // The chosen directory as an absolute path, or the empty text when cancelled.
  virtual std::string choose(const std::string& title, const std::string& start_directory) = 0;
};

}  // namespace nerovix
