#pragma once
// Writing the files of a figure page so that a reader never sees a part of
// one: content goes to a temporary file beside the target first.

#include <string>
#include <string_view>

namespace nerovix {

// Writes `file` only when nothing of that name exists; an existing file is
// left untouched, even one that appears while writing. Throws a Failure
// naming the file when it cannot be written.
void write_file_if_missing(const std::string& file, std::string_view content);

}  // namespace nerovix
