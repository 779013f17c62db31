#pragma once
// The values the command line refuses before anything is read or written:
// a text that is no number, named by its option rather than by the setting
// it fills, and numbers that no scene or set-up can use. The windows store
// their texts as typed; these checks are the command line's alone.

#include <span>
#include <string>
#include <string_view>

#include "run/command_table.h"

namespace nerovix {

// Each throws UsageError naming `option` and the text as given.
void number_value(std::string_view option, const std::string& text);
void opacity_value(std::string_view option, const std::string& text);
void directory_value(std::string_view option, const std::string& text);

// The set-up's ranges, once every option is read: --x and --y run upwards
// with a step above 0 and give maps a grid file can hold, --z runs upwards.
void check_set_up_ranges(CommandTarget& target);

}  // namespace nerovix
