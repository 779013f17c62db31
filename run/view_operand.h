#pragma once
// What `view` is given: a project directory or a volume file. Before any
// stage reads it, a path that is not there says so, and a directory that is
// no project (it holds no slice000) says what `view` takes, rather than a
// reader failing inside it.

#include <string>

namespace nerovix {

// Throws an InputFailure naming the path.
void check_view_operand(const std::string& path);

}  // namespace nerovix
