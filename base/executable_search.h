#pragma once
// Finding a command on the search path the way a shell does, for the few
// programs we start by name rather than by a path the user chose.

#include <string>
#include <string_view>

namespace nerovix {

// The first `directory/name` that is an executable regular file, for the
// directories of `search_path` (a PATH value: entries joined by ":", an empty
// entry meaning the working directory), as an absolute path. Empty when no
// directory holds one. `name` holds no "/".
std::string find_on_search_path(std::string_view name, std::string_view search_path);

// PATH of our environment; the system's default search path when it is unset.
std::string executable_search_path();

}  // namespace nerovix
