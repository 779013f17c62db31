#pragma once
// Writing a whole file so that readers see either the old file or the
// complete new one, never a part of it.

#include <string>
#include <string_view>

namespace nerovix {

// Writes `content` to a fresh temporary file in the directory of `file`, then
// renames it onto `file`. A failure leaves `file` as it was, removes the
// temporary file and throws a Failure that names `file`.
void replace_file(const std::string& file, std::string_view content);

}  // namespace nerovix
