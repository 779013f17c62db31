#pragma once
// The file system services of the set-up path. Paths are used exactly as
// given, never normalised. Every failure is a Failure naming the path.

#include <functional>
#include <string>
#include <string_view>

namespace nerovix {

bool is_existing_directory(const std::string& path);
bool is_existing_file(const std::string& path);

// Creates one directory; fails when the name exists or the parent is missing.
void create_directory(const std::string& path);

// Copies one file to a destination that does not exist yet.
void copy_file_to(const std::string& from, const std::string& to);

// Replaces `to` (or creates it) with a copy of the file `from`, by file
// replacement: a program still reading the old `to` keeps reading it whole.
void replace_with_copy(const std::string& from, const std::string& to);

// Whether two existing files hold the same bytes.
bool have_same_content(const std::string& a, const std::string& b);

// Creates the directory `path` with what `fill` puts into it, all at once:
// `fill` fills a hidden sibling, which then takes the name, so nobody ever
// sees the directory without its content. Fails as create_directory does
// when the name exists (also when it appears meanwhile); a failure removes
// the sibling.
void create_filled_directory(const std::string& path, const std::function<void(const std::string&)>& fill);

// Copies a whole directory tree to a destination that must not exist.
void copy_tree(const std::string& from, const std::string& to);

// Replaces the content of `path` (or creates it) with `content`. The text goes
// to a temporary sibling that is renamed over the file, so a failure never
// leaves a half-written file behind.
void write_text_file(const std::string& path, std::string_view content);

// Whether `name` names an entry inside a directory: no "/", and not "." or
// "..". Empty counts as inside (it names nothing of its own).
bool is_plain_entry_name(const std::string& name);

// The part of `path` after its last "/" (all of it when it has none).
std::string last_component(const std::string& path);

}  // namespace nerovix
