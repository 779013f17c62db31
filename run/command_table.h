#pragma once
// The one table of the command line: every option of every command, with
// what it fills and its help. The parser walks it and the usage text is
// written from it, so an option lives in one row (run/command_table.cpp).

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/command_line.h"
#include "run/run_settings.h"

namespace nerovix {

// What a row stores into: the settings a form would fill, and the rest of
// the request.
struct CommandTarget {
  RunSettings& settings;
  CommandLine& line;
};

using OptionValues = std::vector<std::string>;

// `OptionRow::count` for an option that takes every value up to the next
// option, at least one.
inline constexpr int one_or_more = -1;

struct OptionRow {
  Command command;
  std::string_view name;    // "--field"
  std::string_view values{};  // the values as the usage shows them ("KEYWORD", "MIN MAX INC"); empty for a switch
  int count = 0;            // how many values it takes: 0 for a switch, or one_or_more
  bool required = false;    // the usage shows it without brackets; the stage that needs it names it when left out
  std::string_view within{};  // the usage shows it inside the brackets of this option (--partition in --scheduler)
  bool repeats = false;     // given again it adds to what it gave (--chart 1 --chart 3); otherwise twice is a usage error
  // The text fields its values fill, one value each, as typed (or as `store`
  // fills them). A field left unset is noted as this option, for the stage
  // that reads it.
  std::vector<Setting<std::string> RunSettings::*> texts{};
  Setting<bool> RunSettings::*flag = nullptr;  // a switch set true when given
  // Throws UsageError for a value the option does not take.
  void (*check)(std::string_view option, const std::string& value) = nullptr;
  // Any other storing, after the check.
  std::function<void(const OptionValues&, CommandTarget&)> store{};
  std::string_view help{};
};

struct CommandRow {
  Command command;
  std::string_view name;     // "view"
  std::string_view operand;  // "PROJECT_DIR"
  void (*store_operand)(const std::string& operand, CommandTarget& target);
  void (*before_options)(CommandTarget& target) = nullptr;  // defaults the options then change
  // Rules between options, once all are read; `given` holds the names read, in order.
  void (*after_options)(CommandTarget& target, std::span<const std::string_view> given) = nullptr;
  std::string_view summary{};               // what it does, for the usage
  std::string (*details)() = nullptr;     // more for the usage, after the options (keyword lists)
};

// Whether the option `name` is among the names read, `given`.
bool option_given(std::span<const std::string_view> given, std::string_view name);

const std::vector<CommandRow>& command_table();
const std::vector<OptionRow>& option_table();

}  // namespace nerovix
