/*
 * Holds the command line as data: one table of commands and one of options, whose rows carry the
 * functions that check values, store them in the CommandTarget and print help. A value goes
 * through the row's check, then into RunSettings through a member pointer or into either half of
 * the target through a store function. The rules of a command then look at the finished target and
 * at the names of the options given, since they compare options with one another and need every
 * value stored first. Bad input leaves the checks and rules written here as a UsageError whose
 * text names the option or quotes the value.
 */
#include "run/command_table.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <tuple>
#include <utility>

#include "base/conversions.h"
#include "base/failure.h"
#include "figures/scene/isosurface_scene.h"
#include "figures/picture/scene_picture.h"
#include "run/chgcar_stage.h"
#include "run/map_keywords.h"
#include "run/option_values.h"
#include "setup/slice_plan.h"
#include "setup/workspace_files.h"
#include "run/volume_file_request.h"
#include "run/volume_file_source.h"
#include "run/field_colouring_options.h"

namespace nerovix {

// Compares whole names one by one, so the name must be spelled as in the option table, dashes
// included. This tells an option that was typed from one whose field merely holds its default,
// which the stored value alone cannot show: --size 2400,1800 stores the same numbers as no --size
// at all.
bool option_given(std::span<const std::string_view> given, std::string_view name) {
  return std::find(given.begin(), given.end(), name) != given.end();
}

namespace {

// A chosen directory as a chooser delivers it: an absolute path.
std::string chosen_directory(const std::string& text) {
  // A relative path is taken from the working directory of this moment, so the stored text stays
  // right if that directory changes later. The normal form removes "." and ".." in the text alone,
  // without following symbolic links: from /home/u, "runs/../mo/" becomes "/home/u/mo/".
  std::filesystem::path path = std::filesystem::absolute(text).lexically_normal();
  // The normal form keeps a trailing slash, so it is cut off here and "mo" and "mo/" give the same
  // text. The test for more than one character keeps the root directory "/" from becoming an empty
  // path.
  std::string absolute = path.string();
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  // The directory need not exist at this point: nothing above asks the disk about the path itself.
  return absolute;
}

// The first keyword becomes the shown field and the others follow in more_fields, in the order
// typed. With "a,b,c" the comma is at 1, so typiso is "a"; the loop then cuts "b" between the
// commas at 1 and 3, and "c" from 4 to the end.
void store_fields(const OptionValues& list, CommandTarget& t) {
  const std::string& text = list[0];
  const std::size_t comma = text.find(',');
  // Without a comma the position is npos, and substr then takes the whole text. The loop below
  // starts from the same position and so does not run, which leaves more_fields empty;
  // explore_options_need_explore relies on that to tell one keyword from several.
  t.settings.typiso = text.substr(0, comma);
  // Emptied first, so that the list always belongs to the keyword just stored in typiso and never
  // mixes with an earlier one.
  t.line.more_fields.clear();
  for (std::size_t begin = comma; begin != std::string::npos;) {
    // Here begin is the position of a comma, not of a keyword, hence the steps by one. A comma at
    // the very end gives an empty last entry, since substr accepts a start equal to the length.
    const std::size_t next = text.find(',', begin + 1);
    t.line.more_fields.push_back(text.substr(begin + 1, next == std::string::npos ? std::string::npos : next - begin - 1));
    begin = next;
  }
}

// --section AXIS:INDEX, an axis x, y or z and a grid index from 0.
SectionPlane section_plane(std::string_view option, const std::string& text) {
  // The length is tested first, because the search from position 2 means something only when at
  // least one character follows the colon. Signs, blanks and a second colon all count as
  // non-digits and are refused.
  const bool digits = text.size() > 2 && text.find_first_not_of("0123456789", 2) == std::string::npos;
  // The order of the tests matters: text[0] and text[1] are read only once digits has shown that
  // the text has three characters or more. The limit of 12 characters leaves at most ten digits,
  // so the conversion below cannot overflow a long long.
  if (!digits || text[1] != ':' || (text[0] != 'x' && text[0] != 'y' && text[0] != 'z') || text.size() > 12) {
    throw UsageError(std::string(option) + " takes x, y or z, a colon and a grid index (z:12), not \"" + text + "\"");
  }
  // "z:12" gives the axis z and the index 12. The index is not compared with the size of a grid
  // here, for no grid is known while the arguments are read.
  return {text[0], std::stoll(text.substr(2))};
}

// --vacuum: a finite density level.
double vacuum_level(std::string_view option, const std::string& text) {
  // The conversion reports a bad number as a Failure. It is turned into a UsageError, so that a
  // mistyped level is reported as an error of the command line, with an example of a good value.
  try {
    return decimal_of(text, option);
  } catch (const Failure&) {
    throw UsageError(std::string(option) + " takes a density level such as 0.001, not \"" + text + "\"");
  }
}

// Several fields and a section plane are for the explore page alone.
void explore_options_need_explore(CommandTarget& t, std::span<const std::string_view> given) {
  // With --explore both several fields and a section plane are allowed, so nothing is left to
  // refuse and the function returns early. Turning meshes on here, after the options are read,
  // makes the result independent of whether --meshes was typed and where.
  if (t.line.explore) {
    t.line.meshes = true;
    return;
  }
  // The stored list is tested, not the option: --field is given in either case, and only a comma
  // in its value puts anything into more_fields.
  if (!t.line.more_fields.empty()) throw UsageError("--field takes one keyword; several, joined by commas, need --explore");
  if (option_given(given, "--section")) {
    throw UsageError("--section is an option of the explore page: it needs --explore");
  }
}

// The texts are compared, not the numbers, so "020" or "20.0" is refused although its value would
// fit. What passes is therefore exactly one of the three spellings, which numpl then holds as
// text.
void viewer_slice_count(std::string_view option, const std::string& count) {
  if (count != "20" && count != "50" && count != "100") throw UsageError(std::string(option) + " takes 20, 50 or 100");
}

// A count the set-up cannot cut the z range into is refused here, before
// anything is written.
void setup_slice_count(std::string_view option, const std::string& count) {
  // A text that is no whole number is counted as 0, so that is_usable_slice_count decides on bad
  // text and bad counts alike and one message serves for both. For example, 20 cuts the range into
  // steps of five hundredths, while 30 does not divide 100.
  long long slices = 0;
  try {
    slices = whole_number_of(count, "n_slices");
  } catch (const Failure&) {
    slices = 0;
  }
  if (!is_usable_slice_count(slices)) {
    throw UsageError(std::string(option) + " takes " + usable_slice_counts_text() + " (a count that divides 100), not " +
                     count);
  }
}

// Refuses a name that could not be one single entry of a directory. A slash would point into
// another directory, and "." and ".." name directories that are there already.
void project_name(std::string_view option, const std::string& name) {
  if (!is_plain_entry_name(name)) {
    throw UsageError(std::string(option) + " takes a name without \"/\", other than \".\" and \"..\", not " + name);
  }
}

// The store function of --chart turns the character into an array index with no test of its own,
// so this check is what keeps that index between 0 and 3. A longer text such as "12" is refused
// too; several charts are given as separate values.
void chart_number(std::string_view option, const std::string& chart) {
  if (chart != "1" && chart != "2" && chart != "3" && chart != "4") {
    throw UsageError(std::string(option) + " takes 1, 2, 3 or 4, not " + chart);
  }
}

// Only an empty name is refused, such as the one a shell passes for an unset variable in quotes.
// Whether the file exists or can be written is not asked here, as the same check serves files to
// read and files to write.
void file_name(std::string_view option, const std::string& name) {
  if (name.empty()) throw UsageError(std::string(option) + " needs a file name");
}

// Used for the Slurm values whose form is not examined here, such as a partition or a time limit;
// they are kept as typed.
void not_empty(std::string_view option, const std::string& value) {
  if (value.empty()) throw UsageError(std::string(option) + " needs a value");
}

// A count of processors: a whole number above 0, as digits only.
void processor_count(std::string_view option, const std::string& text) {
  // The value stays text and is never converted here, so a long count cannot overflow in this
  // check. The first test refuses signs, points and blanks; the second finds texts made of zeros
  // alone, so "0" and "000" are refused while "08" passes.
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  if (!digits || text.find_first_not_of('0') == std::string::npos) {
    throw UsageError(std::string(option) + " takes a whole number above 0, not \"" + text + "\"");
  }
}

// Three finite numbers joined by commas.
std::array<double, 3> eye_position(std::string_view option, const std::string& text) {
  // Cuts the text at its commas and converts one piece per turn. With "0,-20,0" the pieces end at
  // 1, 5 and the length 7, which gives 0, -20 and 0.
  std::array<double, 3> eye{};
  std::size_t begin = 0;
  for (std::size_t i = 0; i < eye.size(); ++i) {
    // Only the first two numbers must be followed by a comma; the third takes all that is left. A
    // fourth number therefore ends up inside the third piece, commas included, and is left for the
    // conversion to judge.
    const std::size_t comma = i + 1 < eye.size() ? text.find(',', begin) : text.size();
    try {
      // Thrown inside the try block on purpose: the handler below replaces it with the same
      // message that a malformed number gets, so this text is not shown. It must come before the
      // substr, whose length would be meaningless with npos.
      if (comma == std::string::npos) throw Failure("too few numbers");
      eye[i] = decimal_of(std::string_view(text).substr(begin, comma - begin), option);
    } catch (const Failure&) {
      throw UsageError(std::string(option) + " takes three numbers joined by commas (x,y,z), not \"" + text + "\"");
    }
    // After the last number this is one past the end of the text. That does no harm, because the
    // loop ends before the value is used again.
    begin = comma + 1;
  }
  return eye;
}

// Two whole numbers from 1 to the largest side, joined by a comma.
std::pair<int, int> picture_size(std::string_view option, const std::string& text) {
  // Builds the error and leaves the throwing to the callers, so that each place where the function
  // can end early shows a throw. All ways of going wrong share this one message.
  const auto wrong = [&] {
    return UsageError(std::string(option) + " takes the width and height in pixels, each from 1 to " +
                      std::to_string(largest_picture_side) + ", joined by a comma (2400,1800), not \"" + text + "\"");
  };
  // Converts one side. The limit of six digits keeps std::stoi within the range of int, as 999999
  // is the largest value it can meet, and 0 stands for a text that is no number, which the test
  // for less than 1 then refuses together with a typed 0.
  const auto side = [&](std::string_view digits) {
    const bool whole = !digits.empty() && digits.size() <= 6 && digits.find_first_not_of("0123456789") == std::string_view::npos;
    const int value = whole ? std::stoi(std::string(digits)) : 0;
    if (value < 1 || value > largest_picture_side) throw wrong();
    return value;
  };
  // The text is cut at the first comma only: "2400,1800" gives "2400" and "1800". With a third
  // number the second piece would be "1800,5", whose comma is not a digit, so it is refused as
  // well.
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) throw wrong();
  return {side(std::string_view(text).substr(0, comma)), side(std::string_view(text).substr(comma + 1))};
}

// A whole number from 0 to 64.
LabelChoice label_choice(const std::string& text) {
  // The words must match exactly, in lower case. There is no word for the default: without
  // --labels this function is not called and figure_style keeps the choice it had.
  if (text == "none") return LabelChoice::none;
  if (text == "atoms") return LabelChoice::atoms;
  if (text == "all") return LabelChoice::all;
  throw UsageError("--labels takes none, atoms or all, not " + text);
}

// Here 0 is a valid answer (one ray per pixel), so a text that is no number is marked by -1 rather
// than 0. Two digits are enough for 64 and keep the conversion small; "064" is refused for its
// length, and "65" by the range.
int antialiasing_samples(std::string_view option, const std::string& text) {
  const bool whole = !text.empty() && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos;
  const int samples = whole ? std::stoi(text) : -1;
  if (samples < 0 || samples > 64) {
    throw UsageError(std::string(option) + " takes a whole number from 0 to 64, not \"" + text + "\"");
  }
  return samples;
}

// --size and --samples tell how the picture of --png is drawn.
void size_needs_png(CommandTarget& t, std::span<const std::string_view> given) {
  // The stored sizes cannot tell whether the options were typed, as they always hold a number, so
  // the names given are searched instead.
  const bool png = option_given(given, "--png");
  for (const std::string_view option : {"--size", "--samples"}) {
    if (!png && option_given(given, option)) {
      throw UsageError(std::string(option) + " is an option of the picture of --png: it needs --png");
    }
  }
  // A picture is written in place of opening the browser. This happens after all options are read,
  // so the place of --png among them does not matter, and it agrees with --no-show when both are
  // given.
  if (png) t.line.show = false;
}

// From one isosurface to as many as a scene draws.
void isosurface_count(std::string_view option, const std::string& text) {
  // As 0 lies below the allowed range, it also stands for a text that cannot be converted, and
  // both cases meet in the one message below. The upper limit comes from the scene's own constant,
  // so the message follows if that changes.
  long long count = 0;
  try {
    count = whole_number_of(text, "num");
  } catch (const Failure&) {
    count = 0;
  }
  if (count < 1 || count > max_isosurface_count) {
    throw UsageError(std::string(option) + " takes a whole number of isosurfaces from 1 to " +
                     std::to_string(max_isosurface_count) + ", not \"" + text + "\"");
  }
}

// A range that runs downwards draws no sound picture (with --meshes or
// without), so the command line refuses it; the windows store it as typed.
void isosurface_range(CommandTarget& t) {
  // Gives no value both for a setting that was never stored and for one that is not a number. The
  // comparison below is then skipped, since this rule is about the order of two numbers and not
  // about their form.
  const auto decimal = [](const Setting<std::string>& text, std::string_view field) -> std::optional<double> {
    if (!text.is_set()) return std::nullopt;
    try {
      return decimal_of(text.get("command line"), field);
    } catch (const Failure&) {
      return std::nullopt;  // named by the conversion
    }
  };
  const auto lowest = decimal(t.settings.mindin, "mindin");
  const auto highest = decimal(t.settings.maxdin, "maxdin");
  // Equal limits pass; only a lowest value above the highest is refused, such as --min 0.5 with
  // --max 0.1. The numbers are compared but the message quotes the texts, so the user sees what
  // was typed.
  if (lowest && highest && *lowest > *highest) {
    throw UsageError("--min " + t.settings.mindin.get("command line") + " is above --max " +
                     t.settings.maxdin.get("command line"));
  }
}

// The profile's axis and window refine --profile and mean nothing alone.
void profile_options_need_profile(std::span<const std::string_view> given) {
  // With --profile present its two refinements are welcome and there is nothing to check.
  // Otherwise the first of them found in the list below is named in the error, whatever order they
  // were typed in.
  if (option_given(given, "--profile")) return;
  for (const std::string_view option : {"--profile-axis", "--profile-window"}) {
    if (option_given(given, option)) {
      throw UsageError(std::string(option) + " shapes the profile: it needs --profile FILE.csv");
    }
  }
}

// The basins' settings mean nothing without basins.
void basin_options_need_basins(CommandTarget& t, std::span<const std::string_view> given) {
  // Asks the request rather than one option name, because basins can be wanted in two ways, by
  // --basins or by --basins-from. The search for names follows only when neither applies.
  if (t.line.basins.wanted()) return;
  for (const std::string_view option : {"--vacuum", "--valence", "--basin-surfaces"}) {
    if (option_given(given, option)) {
      throw UsageError(std::string(option) + " is a setting of the basins: it needs --basins or --basins-from");
    }
  }
}

// The two options may stand before or after --contour-map, as only their presence in the whole
// list counts.
void contour_levels_need_map(std::span<const std::string_view> given) {
  const auto is = [&](std::string_view option) { return option_given(given, option); };
  for (const std::string_view option : {"--contour-levels", "--contour-of"}) {
    if (is(option) && !is("--contour-map")) {
      throw UsageError(std::string(option) + " is an option of the contour map: it needs --contour-map");
    }
  }
}

char profile_axis(std::string_view option, const std::string& text) {
  // The length must be tested first: it guarantees that text[0] is a real character when the
  // search reads it, also for an empty value. Capitals are refused.
  if (text.size() != 1 || std::string_view("abcxyz").find(text[0]) == std::string_view::npos) {
    throw UsageError(std::string(option) + " takes a, b or c (or x, y or z), not " + text);
  }
  // The letter is kept as typed. The field's starting value 0 is no letter, so it can go on
  // meaning that no axis was chosen.
  return text[0];
}

// Two steps with two messages: the first for a text that is no number at all, the second for a
// number that cannot be a length.
double profile_window(std::string_view option, const std::string& text) {
  double length = 0;
  try {
    length = decimal_of(text, option);
  } catch (const Failure&) {
    throw UsageError(std::string(option) + " takes a length in angstrom, not " + text);
  }
  // Written as a negation so that a value that is not a number is refused too: each comparison
  // with NaN is false, and "length <= 0" would let it through. Infinity is above 0 and needs the
  // second test.
  if (!(length > 0) || !std::isfinite(length)) {
    throw UsageError(std::string(option) + " takes a positive length in angstrom, not " + text);
  }
  return length;
}

// The rules run one after another and the first that throws decides the message, so the order
// shows when several are broken. Two of them also write: explore_options_need_explore may turn
// meshes on and size_needs_png may turn show off, and the checks called after them get the target
// with those changes.
void view_option_rules(CommandTarget& t, std::span<const std::string_view> given) {
  isosurface_range(t);
  contour_levels_need_map(given);
  check_colouring_options(t, given);
  profile_options_need_profile(given);
  explore_options_need_explore(t, given);
  size_needs_png(t, given);
  check_volume_file_options(t, given);
  check_subtracted_sources(t);
  basin_options_need_basins(t, given);
  check_volume_file_request(t, given);
  chgcar_needs_volume_file(t);
}

// As "Go" stores them: every switch written, the named ones true.
void set_maps(const std::string& list, RunSettings& s) {
  // Every switch is written, not only the named ones, so none stays unset for a later reader. The
  // clearing comes first, which also makes a list replace whatever was set before instead of
  // adding to it.
  for (auto* map_switch : map_switches(s)) *map_switch = false;
  // The word "all" sets this one switch and leaves the single ones false, so a reader of the
  // settings must look at all_plt as well as at the map switches.
  s.all_plt = list == "all";
  if (list.empty() || list == "all") return;
  std::size_t begin = 0;
  // The end is included in the condition so that the last keyword, which no comma follows, is
  // still read. With "a,b" the turns start at 0 and 2 and the next start, 4, lies past the length
  // 3 and ends the loop. After a trailing comma there is one more turn with an empty keyword.
  while (begin <= list.size()) {
    // Without a further comma, find returns npos, the largest value of its type; the minimum turns
    // that into the end of the list, which then closes the keyword like a comma.
    const std::size_t comma = std::min(list.find(',', begin), list.size());
    const std::string keyword = list.substr(begin, comma - begin);
    const auto map = map_keyword_of(keyword);
    if (!map) throw UsageError("--maps takes all or map keywords joined by commas, not \"" + keyword + "\"");
    // The table entry holds a member pointer to its switch, which is applied to these settings.
    // The arrow binds more tightly than the member access, so no brackets are needed.
    s.*map->map_switch = true;
    begin = comma + 1;
  }
}

// One function for all Slurm rows: std::bind_front fixes the field in the option table, and what
// remains takes the values and the target as every other store function does. A new Slurm option
// that holds text needs only its field and a row.
void slurm_option(std::string SlurmOptions::*field, const OptionValues& values, CommandTarget& t) {
  t.line.slurm.*field = values[0];
}

// The Slurm options (the rows within --scheduler) mean nothing to a local set-up.
void slurm_options_need_slurm(CommandTarget& t, std::span<const std::string_view> given) {
  // Runs after all options are stored, so --partition may be typed before --scheduler slurm.
  // Without --scheduler the field keeps its default, local, and the Slurm options are refused just
  // as with an explicit local.
  if (t.line.scheduler == Scheduler::slurm) return;
  for (const std::string_view name : given) {
    const auto& rows = option_table();
    // The command is compared as well as the name, because names repeat between commands: --slices
    // and --title or --name style options belong to their own rows, and --slices has one for view
    // and one for setup.
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const OptionRow& r) {
      return r.command == Command::setup && r.name == name;
    });
    // The row is used without a test for the end of the table, so each name in given must belong
    // to a row of setup. Membership is read from the row's own within field, and thus a new Slurm
    // option is covered once its row names --scheduler there.
    if (row->within == "--scheduler") {
      throw UsageError(std::string(name) + " is an option of Slurm: it needs --scheduler slurm");
    }
  }
}

// The Slurm rule comes first, so a misplaced Slurm option is reported before a range is judged.
void set_up_option_rules(CommandTarget& t, std::span<const std::string_view> given) {
  slurm_options_need_slurm(t, given);
  check_set_up_ranges(t);
}

// The keywords of the map table, `per_line` to a line, each line indented.
std::string keyword_lines(bool isosurface_fields, std::size_t per_line) {
  // Walks the map table in its own order and takes only one of its two kinds: view lists the
  // isosurface fields, and setup lists the rest and refers to the fields above.
  std::string text;
  std::size_t on_line = 0;
  for (const MapKeyword& map : map_keywords) {
    if (map.is_isosurface_field() != isosurface_fields) continue;
    // The first keyword of a line brings the indent and the others a single blank, so no line ends
    // in a blank.
    text += on_line == 0 ? "        " : " ";
    text += map.keyword;
    if (++on_line == per_line) {
      text += "\n";
      on_line = 0;
    }
  }
  // Closes a last line that is not full. With eight keywords and six to a line, the loop ends the
  // first line itself and leaves two words open; with twelve, the counter is back at 0 and no
  // empty line is added.
  if (on_line != 0) text += "\n";
  return text;
}

}  // namespace

// The list is built at the first call and lives until the program ends, so callers may keep the
// reference. The operand goes to settings.local for view and setup but to line.project for status.
// The switches of setup are all cleared in before_options, which must run before the options are
// stored, or it would wipe out what --maps asked for.
const std::vector<CommandRow>& command_table() {
  static const std::vector<CommandRow> rows = {
      {.command = Command::view,
       .name = "view",
       .operand = "PROJECT_DIR|VOLUME_FILE",
       .store_operand = [](const std::string& dir, CommandTarget& t) { t.settings.local = chosen_directory(dir); },
       .after_options = view_option_rules,
       .summary = "Shows the isosurfaces of one field of a finished project in the browser, or of the volume in a "
                  "Gaussian cube (.cube, .cub), XSF (.xsf) or VASP file (CHGCAR, CHG, AECCAR0/1/2, PARCHG, ELFCAR, "
                  "LOCPOT, *.vasp, or a name holding one) or VTK XML file (.vti, .vts), plain or gzip-compressed (.gz), "
                  "with the critical points found on its grid (there --field is optional and picks a VTK file's "
                  "point array, --slices and --chart do not apply, --subtract "
                  "takes volume files, the surfaces are always cut into meshes, and --vti needs axes along x, y "
                  "and z: --vts and --explore take any).",
       .details = [] { return "      KEYWORD is one of\n" + keyword_lines(true, 6); }},
      {.command = Command::setup,
       .name = "setup",
       .operand = "CALC_DIR",
       .store_operand = [](const std::string& dir, CommandTarget& t) { t.settings.local = chosen_directory(dir); },
       .before_options = [](CommandTarget& t) { set_maps("", t.settings); },  // no --maps: no map output asked for
       .after_options = set_up_option_rules,
       .summary = "Runs the topology analysis in CALC_DIR (which holds fort.9) and launches one map calculation "
                  "per slice in a new project directory: in the background here (local, the default), or as one "
                  "Slurm job array submitted with sbatch (slurm).",
       .details = [] { return "      Map keywords are the fields above and\n" + keyword_lines(false, 6); }},
      {.command = Command::status,
       .name = "status",
       .operand = "PROJECT_DIR",
       .store_operand = [](const std::string& dir, CommandTarget& t) { t.line.project = chosen_directory(dir); },
       .summary = "Tells, per slice, whether its map run is waiting, running, done or failed."},
  };
  return rows;
}

// To add an option: add its row here, under its command, in the order the
// usage should show it. A text option names its RunSettings fields in
// `texts` (left out, they stay unset and the stage that reads them names the
// option); a switch names its field in `flag`; anything else (a field of
// CommandLine, a parsed value) goes through `store`. Then read the field in
// the stage that needs it. The parser and --help need no change.
const std::vector<OptionRow>& option_table() {
  using R = RunSettings;
  // Built once, at the first call. The fields of a row must be named in the order in which
  // OptionRow declares them, or it does not compile. Where a row has both texts and store, the
  // store must run last: --field would otherwise leave the whole list "a,b" in typiso instead of
  // "a", and --properties the path as typed instead of the absolute one.
  static const std::vector<OptionRow> rows = {
      // view
      {.command = Command::view, .name = "--field", .values = "KEYWORD", .count = 1, .required = true,
       .texts = {&R::typiso}, .check = check_field_names, .store = store_fields,
       .help = "the field whose isosurfaces are shown; with --explore, several joined by commas "
               "(KEYWORD,KEYWORD,...), among which the page switches; a volume file's field takes any name "
               "of letters, digits, _ and - (rho)"},
      {.command = Command::view, .name = "--slices", .values = "20|50|100", .count = 1, .required = true,
       .texts = {&R::numpl}, .check = viewer_slice_count, .help = "the slice count of the project"},
      {.command = Command::view, .name = "--isosurfaces", .values = "N", .count = 1, .required = true,
       .texts = {&R::num}, .check = isosurface_count, .help = "how many nested isosurfaces, from 1 to 256"},
      {.command = Command::view, .name = "--opacity", .values = "X", .count = 1, .required = true,
       .texts = {&R::opac}, .check = opacity_value, .help = "their opacity, from 0 to 1"},
      {.command = Command::view, .name = "--min", .values = "X", .count = 1, .required = true,
       .texts = {&R::mindin}, .check = number_value, .help = "the value of the lowest isosurface (a.u.)"},
      {.command = Command::view, .name = "--max", .values = "X", .count = 1, .required = true,
       .texts = {&R::maxdin}, .check = number_value, .help = "the value of the highest isosurface (a.u.), not below --min"},
      {.command = Command::view, .name = "--atoms", .flag = &R::atom_plt, .help = "draws the atoms"},
      {.command = Command::view, .name = "--bond-paths", .flag = &R::bpath_plt, .help = "draws the bond paths"},
      {.command = Command::view, .name = "--bcps", .flag = &R::bcp_plt, .help = "draws the bond critical points"},
      {.command = Command::view, .name = "--rcps", .flag = &R::rcp_plt, .help = "draws the ring critical points"},
      {.command = Command::view, .name = "--ccps", .flag = &R::ccp_plt, .help = "draws the cage critical points"},
      {.command = Command::view, .name = "--dark", .flag = &R::bcg_color,
       .help = "black back planes (a black background for --png)"},
      {.command = Command::view, .name = "--report", .flag = &R::report_prt,
       .help = "writes final_report.xlsx of the atoms and critical points (for a volume file, its whole name "
               "and _report.xlsx beside it: water.cube_report.xlsx)"},
      {.command = Command::view, .name = "--html", .flag = &R::html_sav,
       .help = "saves the page of the scene in the project directory (for a volume file, its whole name and "
               ".html beside it: water.cube.html)"},
      {.command = Command::view, .name = "--chart", .values = "1|2|3|4 ...", .count = one_or_more, .repeats = true,
       .check = chart_number,
       .store =
           [](const OptionValues& charts, CommandTarget& t) {
             // The order of the pointers is the meaning of the numbers: "3" gives the index '3' -
             // '1' = 2 and so fig3_plt. The first character is enough, because chart_number has
             // let through only the single digits 1 to 4. Naming a chart twice sets the same
             // switch again.
             Setting<bool>* switches[] = {&t.settings.fig1_plt, &t.settings.fig2_plt, &t.settings.fig3_plt,
                                          &t.settings.fig4_plt};
             for (const std::string& chart : charts) *switches[chart[0] - '1'] = true;
           },
       .help = "shows these charts of the bond critical points"},
      {.command = Command::view, .name = "--title", .values = "NAME", .count = 1, .texts = {&R::proj_name},
       .help = "the name in the title of the scene (default: the project directory, or the volume file's name)"},
      {.command = Command::view, .name = "--no-show",
       .store = [](const OptionValues&, CommandTarget& t) { t.line.show = false; },
       .help = "writes what was asked and opens no browser"},
      {.command = Command::view, .name = "--meshes",
       .store = [](const OptionValues&, CommandTarget& t) { t.line.meshes = true; },
       .help = "cuts the surfaces here and hands the browser only their triangles: the same picture, drawn in "
               "seconds even for volumes of millions of samples, which the browser otherwise cuts itself, slowly"},
      {.command = Command::view, .name = "--cube", .values = "FILE", .count = 1, .check = file_name,
       .store = [](const OptionValues& file, CommandTarget& t) { t.line.cube_file = file[0]; },
       .help = "also writes the stacked volume (or the volume file's grid) as a Gaussian cube file (bohr)"},
      {.command = Command::view, .name = "--chgcar", .values = "FILE", .count = 1, .check = file_name,
       .store = [](const OptionValues& file, CommandTarget& t) { t.line.chgcar_file = file[0]; },
       .help = "also writes the volume file's density (after --add and --subtract) as a VASP 5 CHGCAR (Å): one "
               "periodic cell, as VASP's grids are"},
      {.command = Command::view, .name = "--xsf", .values = "FILE", .count = 1, .check = file_name,
       .store = [](const OptionValues& file, CommandTarget& t) { t.line.xsf_file = file[0]; },
       .help = "also writes the stacked volume and the structure as an XSF file (Å)"},
      {.command = Command::view, .name = "--vti", .values = "FILE", .count = 1, .check = file_name,
       .store = [](const OptionValues& file, CommandTarget& t) { t.line.vti_file = file[0]; },
       .help = "also writes every field of the slices as VTK image data (Å), for ParaView, PyVista and VisIt"},
      {.command = Command::view, .name = "--vts", .values = "FILE", .count = 1, .check = file_name,
       .store = [](const OptionValues& file, CommandTarget& t) { t.line.vts_file = file[0]; },
       .help = "the same as a VTK structured grid (Å), every point placed: for grids whose axes lean or whose "
               "slices are unevenly spaced"},
      {.command = Command::view, .name = "--glb", .values = "FILE", .count = 1, .check = file_name,
       .store = [](const OptionValues& file, CommandTarget& t) { t.line.glb_file = file[0]; },
       .help = "also writes the scene as binary glTF (Å): the surfaces and what is drawn with them, for Blender, "
               "ParaView and web pages"},
      {.command = Command::view, .name = "--subtract", .values = "PROJECT_DIR ...", .count = one_or_more,
       .repeats = true, .check = directory_value,
       .store =
           [](const OptionValues& projects, CommandTarget& t) {
             // Added to the end, so a repeated --subtract continues the list rather than replacing
             // it. Each path is made absolute here, like the operand of the command.
             for (const std::string& project : projects) t.line.subtract.push_back(chosen_directory(project));
           },
       .help = "shows the field of PROJECT_DIR minus the same field of these projects, value by value; they must "
               "have the same plot window, grid and slice heights (for a volume file: volume files of the same grid "
               "counts, axes and periodicity)"},
      {.command = Command::view, .name = "--add", .values = "FILE", .count = 1, .repeats = true, .check = file_name,
       .store = [](const OptionValues& file, CommandTarget& t) { t.line.volume_file.add.push_back(file[0]); },
       .help = "a volume file: shows its field plus that of FILE, value by value (AECCAR0 --add AECCAR2 is the "
               "all-electron density); FILE must hold the same grid; may repeat"},
      {.command = Command::view, .name = "--format", .values = "cube|xsf|vasp|vtk", .count = 1,
       .store = [](const OptionValues& v, CommandTarget& t) { store_volume_format("--format", v[0], t.line.volume_file); },
       .help = "the volume file's format, whatever its name says"},
      {.command = Command::view, .name = "--block", .values = "N", .count = 1,
       .store = [](const OptionValues& v, CommandTarget& t) { store_volume_block("--block", v[0], t.line.volume_file); },
       .help = "the N-th grid of the volume file, from 1 (a spin-polarised CHGCAR's magnetisation is 2; an XSF "
               "file's datagrids and a cube's orbitals in order)"},
      {.command = Command::view, .name = "--orbital", .values = "MO", .count = 1,
       .store = [](const OptionValues& v, CommandTarget& t) { store_volume_orbital("--orbital", v[0], t.line.volume_file); },
       .help = "the orbital of a cube of several, by its number in the cube's list"},
      {.command = Command::view, .name = "--species", .values = "SYMBOL,SYMBOL,...", .count = 1,
       .store = [](const OptionValues& v, CommandTarget& t) { store_volume_species("--species", v[0], t.line.volume_file); },
       .help = "the species of a VASP 4 file, which does not name them, in the order of its atom counts (Fe,O)"},
      {.command = Command::view, .name = "--periodic",
       .store = [](const OptionValues&, CommandTarget& t) { t.line.volume_file.reading.periodic = true; },
       .help = "reads a cube (or another box) as one periodic cell without end points, as Quantum ESPRESSO, "
               "GPAW, ASE and CP2K write a crystal's cell"},
      {.command = Command::view, .name = "--quantity", .values = "density|orbital|potential|elf|other", .count = 1,
       .store = [](const OptionValues& v, CommandTarget& t) { store_volume_quantity("--quantity", v[0], t.line.volume_file); },
       .help = "what the volume file's values are (default: told by its format and header); decides the default "
               "levels and the units the files state"},
      {.command = Command::view, .name = "--signed",
       .store = [](const OptionValues&, CommandTarget& t) { t.line.signed_colours = true; },
       .help = "two-coloured surfaces for fields with both signs: loss blue, gain red, zero mid-bar"},
      {.command = Command::view, .name = "--profile", .values = "FILE.csv", .count = 1, .check = file_name,
       .store = [](const OptionValues& file, CommandTarget& t) { t.line.profile_file = file[0]; },
       .help = "writes the plane average along an axis, its integral over the plane and the cumulative integral "
               "as CSV; its chart follows the scene"},
      {.command = Command::view, .name = "--profile-axis", .values = "a|b|c", .count = 1, .within = "--profile",
       .store = [](const OptionValues& axis, CommandTarget& t) { t.line.profile_axis = profile_axis("--profile-axis", axis[0]); },
       .help = "the axis the profile runs along (default c, the third; x, y, z where the axes run along them)"},
      {.command = Command::view, .name = "--profile-window", .values = "L", .count = 1, .within = "--profile",
       .store = [](const OptionValues& length, CommandTarget& t) { t.line.profile_window = profile_window("--profile-window", length[0]); },
       .help = "adds the macroscopic average: the plane average averaged over a window of L Å (periodically "
               "across a crystal cell)"},
      {.command = Command::view, .name = "--basins",
       .store = [](const OptionValues&, CommandTarget& t) { t.line.basins.basins = true; },
       .help = "partitions the grid into the basins of the density's maxima (the weight method, free of the "
               "grid's directions): each basin's electrons, volume and distance to its boundary, the atoms' "
               "sums and net charges, the vacuum; a table here, a CSV file beside the file (FILE_basins.csv, a "
               "project's basins.csv) and a basins sheet in the report"},
      {.command = Command::view, .name = "--basins-from", .values = "FILE", .count = 1, .repeats = true, .check = file_name,
       .store = [](const OptionValues& file, CommandTarget& t) { t.line.basins.from.push_back(file[0]); },
       .help = "takes the basins from this volume file on the same grid (given more than once, from their sum: "
               "a VASP run's AECCAR0 and AECCAR2) and integrates the viewed file over them"},
      {.command = Command::view, .name = "--vacuum", .values = "X", .count = 1,
       .store =
           [](const OptionValues& level, CommandTarget& t) { t.line.basins.vacuum = vacuum_level("--vacuum", level[0]); },
       .help = "with --basins: the density (a.u.) below which points are vacuum, in no basin (default 0.001)"},
      {.command = Command::view, .name = "--valence", .values = "SYMBOL=CHARGE,...", .count = 1,
       .store =
           [](const OptionValues& list, CommandTarget& t) { t.line.basins.valence = valence_charges("--valence", list[0]); },
       .help = "with --basins: the valence charges of the elements (Mo=14,S=6), for the atoms' net charges "
               "(default: the ZVALs of a POTCAR beside the file, or a cube's charge column)"},
      {.command = Command::view, .name = "--basin-surfaces", .values = "ATOM,...", .count = 1,
       .store =
           [](const OptionValues& list, CommandTarget& t) {
             t.line.basins.surfaces = basin_surface_atoms("--basin-surfaces", list[0]);
           },
       .help = "with --basins: draws the boundaries of these atoms' basins (O1,H2, as the table names them) in the "
               "scene, the explore page, the picture and the glTF scene, translucent in each atom's colour"},
      {.command = Command::view, .name = "--camera", .values = "EYE_X,EYE_Y,EYE_Z", .count = 1,
       .store = [](const OptionValues& eye, CommandTarget& t) { t.settings.camera_eye = eye_position("--camera", eye[0]); },
       .help = "where the camera of the scene looks from (default 0,20,0: from the side, along y; a volume "
               "file 0,-20,0, x to the right)"},
      {.command = Command::view, .name = "--explore",
       .store = [](const OptionValues&, CommandTarget& t) { t.line.explore = true; },
       .help = "writes the scene as a page of controls (levels, opacity, caps, section planes, overlays, fields), "
               "which re-cuts the surfaces itself with this program's own code; implies --meshes"},
      {.command = Command::view, .name = "--section", .values = "AXIS:INDEX", .count = 1,
       .store = [](const OptionValues& plane, CommandTarget& t) { t.line.section = section_plane("--section", plane[0]); },
       .help = "with --explore: the section plane the page opens with, a z layer, x column or y row (z:12)"},
      {.command = Command::view, .name = "--contour-map", .values = "AXIS:INDEX FILE", .count = 2,
       .store =
           [](const OptionValues& values, CommandTarget& t) {
             // The two values are of different kinds, a plane and a file name, and one check for
             // both would not fit; they are therefore examined here, one after the other.
             read_contour_plane("--contour-map", values[0], t.line.contour_map);
             file_name("--contour-map", values[1]);
             check_contour_map_file("--contour-map", values[1]);
             // Stored only after the plane and the name have passed, so a refused name never
             // reaches the request.
             t.line.contour_map.file = values[1];
             // Turns the browser off as soon as the option is read; in the table's other store
             // functions nothing turns it on again.
             t.line.show = false;
           },
       .help = "writes the contour map of one grid plane (x, y or z as for --section; a, b or c for a cell; z:k of "
               "a project is slice layer k) with the critical points and bond paths in it, as FILE.svg, FILE.pdf "
               "or FILE.png, and opens no browser"},
      {.command = Command::view, .name = "--contour-of", .values = "field|laplacian", .count = 1, .within = "--contour-map",
       .store =
           [](const OptionValues& v, CommandTarget& t) {
             // Both words are tested before the assignment below, which would otherwise take any
             // misspelling for "field", since it asks only whether the word is "laplacian".
             if (v[0] != "field" && v[0] != "laplacian") {
               throw UsageError("--contour-of takes field or laplacian, not " + v[0]);
             }
             t.line.contour_map.laplacian = v[0] == "laplacian";
           },
       .help = "what the contour map draws: the volume's field (default) or, for a density volume file, its "
               "Laplacian from the density's spline"},
      {.command = Command::view, .name = "--contour-levels", .values = "V,V,...", .count = 1, .within = "--contour-map",
       .store = [](const OptionValues& v, CommandTarget& t) { t.line.contour_map.levels = contour_level_list("--contour-levels", v[0]); },
       .help = "the levels of the contour map (a.u.; default: 1, 2, 4, 8 × 10ⁿ from 0.001, both signs for the "
               "Laplacian and --signed)"},
      {.command = Command::view, .name = "--colour-by", .values = "FILE", .count = 1, .check = file_name,
       .store = [](const OptionValues& file, CommandTarget& t) { t.line.colouring.colour_by = file[0]; },
       .help = "colours the surfaces by a second volume file on the same grid (a psi4 ESP cube): each vertex by "
               "its value there, red negative, blue positive, on a scale symmetric about zero, in the page and "
               "the glTF scene"},
      {.command = Command::view, .name = "--colour-min", .values = "X", .count = 1,
       .store = [](const OptionValues& v, CommandTarget& t) { t.line.colouring.colour_min = colouring_number("--colour-min", v[0]); },
       .help = "the lowest value of the colouring's scale (a.u.)"},
      {.command = Command::view, .name = "--colour-max", .values = "X", .count = 1,
       .store = [](const OptionValues& v, CommandTarget& t) { t.line.colouring.colour_max = colouring_number("--colour-max", v[0]); },
       .help = "the highest value of the colouring's scale (a.u.)"},
      {.command = Command::view, .name = "--nci",
       .store = [](const OptionValues&, CommandTarget& t) { t.line.colouring.nci = true; },
       .help = "non-covalent interactions of a density: the surface of the reduced density gradient s where the "
               "density is low, coloured by sign(λ₂)ρ from blue (hydrogen bonds) through green (van der Waals) to "
               "red (steric clashes), in place of the density's surfaces"},
      {.command = Command::view, .name = "--nci-s", .values = "X", .count = 1, .within = "--nci",
       .store = [](const OptionValues& v, CommandTarget& t) { t.line.colouring.nci_s = colouring_number("--nci-s", v[0]); },
       .help = "the level of s (default 0.5)"},
      {.command = Command::view, .name = "--nci-rho", .values = "X", .count = 1, .within = "--nci",
       .store = [](const OptionValues& v, CommandTarget& t) { t.line.colouring.nci_rho = colouring_number("--nci-rho", v[0]); },
       .help = "the surface is kept where ρ is below this (a.u., default 0.05)"},
      {.command = Command::view, .name = "--nci-plot", .values = "FILE", .count = 1, .within = "--nci",
       .store =
           [](const OptionValues& file, CommandTarget& t) {
             // The same check as for the file of --contour-map, so both plots accept the same
             // names. Unlike that option, this one leaves show as it is, so the scene can still
             // open in the browser.
             check_contour_map_file("--nci-plot", file[0]);
             t.line.colouring.nci_plot = file[0];
           },
       .help = "writes the plot of s against sign(λ₂)ρ of the grid's points as FILE.png, FILE.svg or FILE.pdf"},
      {.command = Command::view, .name = "--png", .values = "FILE", .count = 1, .check = file_name,
       .store = [](const OptionValues& file, CommandTarget& t) { t.line.png_file = file[0]; },
       .help = "writes the scene as a PNG picture, ray traced here with no display, and opens no browser"},
      {.command = Command::view, .name = "--size", .values = "W,H", .count = 1, .within = "--png",
       .store =
           [](const OptionValues& size, CommandTarget& t) {
             // Both sides are assigned from one result, and picture_size throws before the
             // assignment, so the width and height change together or not at all.
             std::tie(t.line.png_width, t.line.png_height) = picture_size("--size", size[0]);
           },
       .help = "the size of the picture in pixels (default 2400,1800)"},
      {.command = Command::view, .name = "--samples", .values = "N", .count = 1, .within = "--png",
       .store = [](const OptionValues& n, CommandTarget& t) { t.line.png_samples = antialiasing_samples("--samples", n[0]); },
       .help = "antialiasing rays per pixel of the picture, 0 to 64 (default 4; 0: one ray per pixel)"},
      {.command = Command::view, .name = "--no-caps",
       .store = [](const OptionValues&, CommandTarget& t) { t.settings.figure_style.caps = false; },
       .help = "draws the surfaces open where the box cuts them, without caps (page, picture, glTF)"},
      {.command = Command::view, .name = "--cell",
       .store = [](const OptionValues&, CommandTarget& t) { t.settings.figure_style.cell = true; },
       .help = "draws the twelve edges of a crystal's unit cell (page, picture, glTF)"},
      {.command = Command::view, .name = "--bonds",
       .store = [](const OptionValues&, CommandTarget& t) { t.settings.figure_style.bonds = true; },
       .help = "draws sticks between atoms closer than 1.2 times the sum of their covalent radii, none between "
               "two metals, in the atoms' colours (page, picture, glTF)"},
      {.command = Command::view, .name = "--labels", .values = "none|atoms|all", .count = 1,
       .store = [](const OptionValues& choice, CommandTarget& t) { t.settings.figure_style.labels = label_choice(choice[0]); },
       .help = "which markers of the picture and the page carry a label (default: every marker drawn)"},

      // setup
      {.command = Command::setup, .name = "--properties", .values = "DIR", .count = 1, .required = true,
       .texts = {&R::path_properties}, .check = directory_value,
       .store = [](const OptionValues& dir, CommandTarget& t) { t.settings.path_properties = chosen_directory(dir[0]); },
       .help = "the directory of the properties program"},
      {.command = Command::setup, .name = "--slices", .values = "N", .count = 1, .required = true,
       .texts = {&R::n_slices}, .check = setup_slice_count, .help = "how many slices (1, 2, 4, 5, 10, 20, 25, 50 or 100)"},
      {.command = Command::setup, .name = "--x", .values = "MIN MAX INC", .count = 3, .required = true,
       .texts = {&R::x_min, &R::x_max, &R::x_inc}, .check = number_value, .help = "the range and step of the maps along x (Å)"},
      {.command = Command::setup, .name = "--y", .values = "MIN MAX INC", .count = 3, .required = true,
       .texts = {&R::y_min, &R::y_max, &R::y_inc}, .check = number_value, .help = "the range and step of the maps along y (Å)"},
      {.command = Command::setup, .name = "--z", .values = "MIN MAX", .count = 2, .required = true,
       .texts = {&R::zmin, &R::zmax}, .check = number_value, .help = "the lowest and highest slice (Å)"},
      {.command = Command::setup, .name = "--maps", .values = "all|KEYWORD,KEYWORD,...", .count = 1,
       .store = [](const OptionValues& list, CommandTarget& t) { set_maps(list[0], t.settings); },
       .help = "the maps each slice computes (default: none)"},
      {.command = Command::setup, .name = "--name", .values = "NAME", .count = 1, .texts = {&R::proj_name},
       .check = project_name, .help = "the name of the project"},
      {.command = Command::setup, .name = "--scheduler", .values = "local|slurm", .count = 1,
       .store =
           [](const OptionValues& scheduler, CommandTarget& t) {
             // Stores only the choice. Whether the Slurm options fit it is decided in
             // slurm_options_need_slurm, once all of them are known.
             if (scheduler[0] == "local") {
               t.line.scheduler = Scheduler::local;
             } else if (scheduler[0] == "slurm") {
               t.line.scheduler = Scheduler::slurm;
             } else {
               // Without this branch a misspelt scheduler would leave the default in place, and
               // the maps would run on this machine instead of in the queue.
               throw UsageError("--scheduler takes local or slurm, not " + scheduler[0]);
             }
           },
       .help = "where the map runs go (default: local)"},
      {.command = Command::setup, .name = "--partition", .values = "P", .count = 1, .within = "--scheduler",
       .check = not_empty, .store = std::bind_front(slurm_option, &SlurmOptions::partition),
       .help = "Slurm's partition"},
      {.command = Command::setup, .name = "--time", .values = "T", .count = 1, .within = "--scheduler",
       .check = not_empty, .store = std::bind_front(slurm_option, &SlurmOptions::time),
       .help = "the time limit of each map run"},
      {.command = Command::setup, .name = "--cpus-per-run", .values = "N", .count = 1, .within = "--scheduler",
       .check = processor_count, .store = std::bind_front(slurm_option, &SlurmOptions::cpus_per_run),
       .help = "processors for each map run"},
      {.command = Command::setup, .name = "--mem-per-run", .values = "M", .count = 1, .within = "--scheduler",
       .check = not_empty, .store = std::bind_front(slurm_option, &SlurmOptions::mem_per_run),
       .help = "memory for each map run (as sbatch takes it: 2G)"},
      {.command = Command::setup, .name = "--account", .values = "A", .count = 1, .within = "--scheduler",
       .check = not_empty, .store = std::bind_front(slurm_option, &SlurmOptions::account),
       .help = "the account charged"},

      // status
      {.command = Command::status, .name = "--wait",
       .store = [](const OptionValues&, CommandTarget& t) { t.line.wait = true; },
       .help = "waits until every run has ended"},
  };
  return rows;
}

}  // namespace nerovix
