/*
 * Turns the argument list into a command with its settings, and builds the usage texts from the
 * same tables. Parsing walks the list once through a cursor: the command's row is found, its
 * operand taken, then each option is looked up and its values collected, checked and stored. The
 * help functions go through the same rows to lay out synopses and aligned option help, so a
 * changed row shows in both. Wrong input ends in a UsageError.
 */
#include "run/command_line.h"

#include <algorithm>
#include <string_view>

#include "run/command_table.h"

namespace nerovix {

namespace {

// A cursor over the argument list. peek() and take() do not test for the end, so done() or
// value_follows() has to be asked first.
class Arguments {
 public:
  explicit Arguments(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  bool done() const { return next_ == arguments_.size(); }
  const std::string& peek() const { return arguments_[next_]; }
  const std::string& take() { return arguments_[next_++]; }
  // The next argument, unless it is the next option ("-5" is a value).
  bool value_follows() const { return !done() && !peek().starts_with("--"); }
  const std::string& value_of(std::string_view option) {
    if (!value_follows()) throw UsageError(std::string(option) + " needs a value");
    return take();
  }
  const std::string& positional(std::string_view what) {
    if (!value_follows()) throw UsageError("missing " + std::string(what));
    return take();
  }

 private:
  // Held by reference: the list must outlive the cursor, and the strings handed out are its own
  // elements.
  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
};

// Looks up by command and name together, so two commands may each have a row for the same option
// name. Null means this command has none.
const OptionRow* option_row(Command command, std::string_view name) {
  const auto& rows = option_table();
  const auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const OptionRow& r) { return r.command == command && r.name == name; });
  return row == rows.end() ? nullptr : &*row;
}

OptionValues values_of(const OptionRow& row, Arguments& args) {
  OptionValues values;
  // Takes arguments up to the next one that begins with "--" or the end of the list. A row with a
  // fixed count of 0 takes none and works as a switch.
  if (row.count == one_or_more) {
    while (args.value_follows()) values.push_back(args.take());
    if (values.empty()) throw UsageError(std::string(row.name) + " needs " + std::string(row.values));
  }
  for (int i = 0; i < row.count; ++i) values.push_back(args.value_of(row.name));
  return values;
}

void store(const OptionRow& row, const OptionValues& values, CommandTarget& target) {
  // Every value is checked before anything is stored, so a refused one leaves the option's fields
  // untouched.
  if (row.check) {
    for (const std::string& value : values) row.check(row.name, value);
  }
  if (row.flag) target.settings.*row.flag = true;
  // A row's own store function replaces the plain copy. The copy needs at least as many values as
  // the row has text fields.
  if (row.store) {
    row.store(values, target);
  } else {
    for (std::size_t i = 0; i < row.texts.size(); ++i) target.settings.*row.texts[i] = values[i];
  }
}

// A text option left out leaves its fields unset, as a form would; the stage
// that reads one then names the option.
void note_options_left_out(Command command, RunSettings& settings) {
  // Has to run after the options are stored, since only then does an unset field mean that its
  // option was left out.
  for (const OptionRow& row : option_table()) {
    if (row.command != command) continue;
    for (const auto field : row.texts) {
      Setting<std::string>& setting = settings.*field;
      if (!setting.is_set()) setting.note_when_unset("the command line gave no " + std::string(row.name));
    }
  }
}

void parse_command(const CommandRow& command, Arguments& args, CommandTarget& target) {
  // Runs ahead of the operand and the options, so what it sets can still be overwritten by them.
  if (command.before_options) command.before_options(target);
  // The operand must come before the options: in "view --vacuum 1" the next argument begins with
  // "--", so it fails as a missing operand.
  const std::string& operand = args.positional(command.operand);
  // What `status "$UNSET"` gives: no path names an empty text.
  if (operand.empty()) {
    throw UsageError(std::string(command.name) + " needs a " + std::string(command.operand) + ", not an empty name");
  }
  command.store_operand(operand, target);
  std::vector<std::string_view> given;
  while (!args.done()) {
    const std::string& name = args.take();
    // A stray word, left over once the option before it has its values, also arrives here and is
    // reported as an unknown option.
    const OptionRow* row = option_row(command.command, name);
    if (!row) throw UsageError("unknown option for " + std::string(command.name) + ": " + name);
    // Rows marked `repeats` may come again, and each occurrence is stored in turn.
    if (!row->repeats && std::find(given.begin(), given.end(), row->name) != given.end()) {
      throw UsageError(name + " is given twice; it takes one value");
    }
    store(*row, values_of(*row, args), target);
    given.push_back(row->name);
  }
  note_options_left_out(command.command, target.settings);
  // Comes last, so it sees the finished settings together with the names of the options given.
  if (command.after_options) command.after_options(target, given);
}

// `view --help`, wherever among the command's arguments: no value of an
// option begins with "--", so it can only be the option.
bool asks_for_help(const std::vector<std::string>& arguments) {
  // Skips the command's own name, which requires a list that is not empty; the caller returns
  // early for an empty one.
  return std::find(arguments.begin() + 1, arguments.end(), "--help") != arguments.end();
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments, RunSettings& settings) {
  CommandLine line;
  // No arguments give a default CommandLine and leave the settings alone.
  if (arguments.empty()) return line;
  Arguments args(arguments);
  const std::string command = args.take();
  const auto& commands = command_table();
  const auto row =
      std::find_if(commands.begin(), commands.end(), [&](const CommandRow& r) { return r.name == command; });
  if (command == "--help" || command == "-h") {
    line.command = Command::help;
  } else if (command == "--version") {
    line.command = Command::version;
  } else if (row != commands.end() && asks_for_help(arguments)) {
    // Decided before normal parsing, so help appears even when the operand is absent or another
    // option is wrong.
    line.command = Command::help;
    line.help_command = row->name;
    // Returns at once because the arguments after the command are still unread and the check at
    // the end would refuse them.
    return line;
  } else if (row != commands.end()) {
    line.command = row->command;
    CommandTarget target{settings, line};
    parse_command(*row, args, target);
  } else {
    throw UsageError("unknown command: " + command);
  }
  // parse_command consumes its whole list, so this catches what follows --help, -h or --version:
  // "--help view" fails with "unexpected argument: view".
  if (!args.done()) throw UsageError("unexpected argument: " + args.peek());
  return line;
}

namespace {

constexpr std::size_t synopsis_width = 95;
constexpr std::size_t help_width = 80;
constexpr std::string_view indent = "      ";
constexpr std::size_t label_width = 24;  // an option and its values, before its help

// `pieces` joined by spaces into lines of at most `width` (a longer piece
// stands alone), the first line after `first`, the others after `next`.
std::string filled(const std::vector<std::string>& pieces, std::string_view first, std::string_view next,
                   std::size_t width) {
  std::string text(first);
  // Starts at 0, so the length of `first` counts towards the first line's width.
  std::size_t line_start = 0;
  bool line_empty = true;
  for (const std::string& piece : pieces) {
    // The 1 is the joining space. With a width of 10, a line of 6 still takes a piece of 3 (6 + 1
    // + 3 = 10), while a piece of 4 goes to the next line.
    if (!line_empty && text.size() - line_start + 1 + piece.size() > width) {
      text += "\n";
      line_start = text.size();
      text += next;
      // The indent does not count as a piece: no space is added after it, and a piece too long for
      // any line is placed here without breaking again.
      line_empty = true;
    }
    if (!line_empty) text += " ";
    text += piece;
    line_empty = false;
  }
  return text + "\n";
}

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t space = std::min(text.find(' ', begin), text.size());
    // Runs of spaces give no empty words, which would otherwise show as doubled spaces in the
    // filled text.
    if (space > begin) words.emplace_back(text.substr(begin, space - begin));
    begin = space + 1;
  }
  return words;
}

std::string label_of(const OptionRow& row) {
  return std::string(row.name) + (row.values.empty() ? "" : " " + std::string(row.values));
}

// "nerovix-viewer setup CALC_DIR --properties DIR ... [--scheduler local|slurm
// [--partition P] ...]": required options bare, the others in brackets, the
// rows within an option inside its brackets.
std::string synopsis(const CommandRow& command) {
  std::vector<std::string> pieces = {"nerovix-viewer", std::string(command.name), std::string(command.operand)};
  for (const OptionRow& row : option_table()) {
    // Rows that belong within another option are left to the inner loop, which places them right
    // after it.
    if (row.command != command.command || !row.within.empty()) continue;
    // The option and its values form one piece, so a line break cannot part them.
    std::string piece = label_of(row);
    if (!row.required) piece = "[" + piece;
    pieces.push_back(piece);
    for (const OptionRow& inner : option_table()) {
      if (inner.command == command.command && inner.within == row.name) pieces.push_back("[" + label_of(inner) + "]");
    }
    // The bracket closes on the last piece: after an inner row "[--partition P]" becomes
    // "[--partition P]]", and without inner rows the option closes itself.
    if (!row.required) pieces.back() += "]";
  }
  return filled(pieces, "  ", "                 ", synopsis_width);
}

std::string option_help(const CommandRow& command) {
  // 6 + 24 + 2 = 32 columns. A label of up to 24 characters is padded to that column, leaving at
  // least two spaces before its help; a longer one gets a line of its own. The help keeps 48 of
  // the 80 columns.
  const std::string help_indent(indent.size() + label_width + 2, ' ');
  std::string text;
  for (const OptionRow& row : option_table()) {
    if (row.command != command.command) continue;
    std::string label = std::string(indent) + label_of(row);
    if (label.size() > indent.size() + label_width) {
      text += label + "\n";
      label = help_indent;
    } else {
      label.resize(help_indent.size(), ' ');
    }
    text += filled(words_of(row.help), label, help_indent, help_width);
  }
  return text;
}

std::string command_usage(const CommandRow& command) {
  std::string text = synopsis(command);
  text += filled(words_of(command.summary), indent, indent, help_width);
  text += option_help(command);
  if (command.details) text += command.details();
  return text;
}

// The raw string opens with a line break, which leaves a blank line after the options.
constexpr std::string_view exit_status_text = R"(
Exit status: 0 done, 1 a stage failed (a file missing or unreadable, a
target that cannot be written; status: a map run failed), 2 the command line
is wrong (an empty name, a value out of range, an output that is an input of
the run), 3 (status) map runs still waiting or running.
)";

}  // namespace

std::string usage_text() {
  std::string text =
      "usage:\n"
      "  nerovix-viewer\n"
      "      Opens the start window; the windows lead through set-up and viewing.\n";
  for (const CommandRow& command : command_table()) text += command_usage(command);
  return text + "  nerovix-viewer --help | --version\n" + std::string(exit_status_text);
}

std::string command_usage_text(std::string_view command) {
  const auto& commands = command_table();
  const auto row =
      std::find_if(commands.begin(), commands.end(), [&](const CommandRow& r) { return r.name == command; });
  // An unknown name falls back to the usage of all commands instead of failing.
  if (row == commands.end()) return usage_text();
  return "usage:\n" + command_usage(*row) + std::string(exit_status_text);
}

std::string usage_pointer(const std::vector<std::string>& arguments) {
  const auto& commands = command_table();
  // The empty test must come first, since front() on an empty list is undefined.
  const bool known = !arguments.empty() && std::any_of(commands.begin(), commands.end(), [&](const CommandRow& r) {
    return r.name == arguments.front();
  });
  return known ? "Run \"nerovix-viewer " + arguments.front() + " --help\" for its options.\n"
               : "Run \"nerovix-viewer --help\" for the commands and their options.\n";
}

std::string installation_text(const std::optional<Installation>& installation) {
  // Without an installation there are no paths to name, so the text points to the source tree's
  // folder instead.
  if (!installation) {
    return "\nThe windows read their pictures from the working directory: start the program\n"
           "in the assets/ folder of its source tree (make run does), or install it.\n";
  }
  return "\nThe windows read their pictures from the working directory. This installation\n"
         "keeps them in\n  " +
         installation->pictures.string() +
         "\nwhere the application menu starts the program. For a first try, the stand-in\n"
         "properties program is in\n  " +
         installation->stand_in.string() +
         "\n(choose that directory as the properties path) and example calculation\n"
         "directories, each holding a fort.9, are in\n  " +
         installation->examples.string() + "\n";
}

}  // namespace nerovix
