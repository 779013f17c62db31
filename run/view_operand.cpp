/*
 * Looks at the path on disk and throws for the two cases it can tell; a path that is no directory
 * passes without its content being looked at.
 */
#include "run/view_operand.h"

#include <filesystem>

#include "base/failure.h"
#include "formats/volume_file.h"

namespace nerovix {

void check_view_operand(const std::string& path) {
  std::error_code error;
  // With an error code a missing path does not throw here and reaches the InputFailure below.
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) throw InputFailure(path, 0, "does not exist");
  if (std::filesystem::is_directory(status) && !std::filesystem::is_directory(path + "/slice000", error)) {
    throw InputFailure(path, 0, "is neither a project directory (it holds no slice000) nor a volume file: view takes "
                                "a project directory or " + std::string(volume_file_names_text()));
  }
}

}  // namespace nerovix
