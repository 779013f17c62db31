#pragma once
// Writing whole files so that a reader sees either the old file or the
// complete new one, never a part of it. Content always goes to a temporary
// file beside the target first (a short fixed name, so any target name that
// can be created can be written), is flushed to disk, and then takes the
// target's name. Every failure leaves the target as it was, removes the
// temporary file and throws a Failure "FILE: cannot be written: WHAT: REASON".

#include <string>
#include <string_view>

namespace nerovix {

// Writes `content` as `file`, replacing any file of that name.
void replace_file(const std::string& file, std::string_view content);

// Writes `content` as `file` only when nothing of that name exists; an
// existing file is left untouched, even one that appears while writing.
void write_file_if_missing(const std::string& file, std::string_view content);

}  // namespace nerovix
