/*
 * Checks the options that colour surfaces by a second field and writes them back as command words.
 * Parsing a number and checking the combination of options both end in a usage error when they
 * fail. The way back, from a request to words, prints numbers so that they read back to the same
 * double.
 */
#include "run/field_colouring_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "base/conversions.h"
#include "base/failure.h"
#include "run/command_line.h"
#include "run/command_table.h"

namespace nerovix {

std::string exact_text(double value) {
  char text[32];
  // Without a precision, to_chars gives the shortest text that round-trips, so 0.05 stays "0.05".
  // A double needs at most 24 characters, so 32 suffice; no terminator is written, hence the
  // pointer pair below.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return {text, end};
}

std::vector<std::string> colouring_options(const FieldColouringRequest& request) {
  std::vector<std::string> options;
  if (!request.colour_by.empty()) {
    options.insert(options.end(), {"--colour-by", std::filesystem::absolute(request.colour_by).lexically_normal().string()});
  }
  if (request.nci) {
    options.insert(options.end(), {"--nci", "--nci-rho", exact_text(request.nci_rho)});
  }
  // Tests whether a value is present, not what it is, so a limit of 0 is still written.
  if (request.colour_min) options.insert(options.end(), {"--colour-min", exact_text(*request.colour_min)});
  if (request.colour_max) options.insert(options.end(), {"--colour-max", exact_text(*request.colour_max)});
  return options;
}

double colouring_number(std::string_view option, const std::string& text) {
  try {
    const double value = decimal_of(text, option);
    // An infinite or NaN value falls through to the same usage error as text that does not parse.
    if (std::isfinite(value)) return value;
  } catch (const Failure&) {
  }
  throw UsageError(std::string(option) + " takes a number, not \"" + text + "\"");
}

void check_colouring_options(CommandTarget& t, std::span<const std::string_view> given) {
  const FieldColouringRequest& c = t.line.colouring;
  if (!c.colour_by.empty() && c.nci) {
    throw UsageError("--colour-by and --nci both colour the surfaces: give one of them");
  }
  for (const std::string_view option : {"--colour-min", "--colour-max"}) {
    // Looks at the options actually given, because values such as nci_s have defaults and cannot
    // show whether the user set them.
    if (option_given(given, option) && !c.colours_surfaces()) {
      throw UsageError(std::string(option) + " sets the scale of the surfaces' colouring: it needs --colour-by or --nci");
    }
  }
  for (const std::string_view option : {"--nci-s", "--nci-rho", "--nci-plot"}) {
    if (option_given(given, option) && !c.nci) throw UsageError(std::string(option) + " is an option of --nci: it needs --nci");
  }
  // Negated so that NaN is refused too; the defaults 0.5 and 0.05 pass, so this can run without
  // --nci.
  if (!(c.nci_s > 0)) throw UsageError("--nci-s takes a level above 0");
  if (!(c.nci_rho > 0)) throw UsageError("--nci-rho takes a density above 0");
}

}  // namespace nerovix
