#pragma once
// The command line's rules of --colour-by and the --nci options.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/command_table.h"

namespace nerovix {

// `value` in the shortest text that reads back to it exactly.
std::string exact_text(double value);

// A finite number; throws UsageError naming `option`.
double colouring_number(std::string_view option, const std::string& text);

// Once the options of `view` are read: --colour-by and --nci exclude each
// other, their own options need them, and --nci-s and --nci-rho are
// positive.
void check_colouring_options(CommandTarget& target, std::span<const std::string_view> given);

// The options that ask for `request` again, for the explore page's "Copy
// command": numbers written to read back exactly, the file made absolute;
// the page writes --nci-s from its level.
std::vector<std::string> colouring_options(const FieldColouringRequest& request);

}  // namespace nerovix
