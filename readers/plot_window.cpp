/*
 * Extracts the plot window from the outputs of two map runs: slice000 gives the name, the x and y
 * ranges and the lower z, slice100 the upper z. Every read moves a shared line cursor forward, so
 * the order of reads mirrors the printed layout. A later window overwrites an earlier one, within
 * an output and across outputs. finish() must come after both sides have been read, since it
 * checks their flags and derives the extents.
 */
#include "readers/plot_window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/text_lines.h"
#include "base/failure.h"

namespace nerovix {

namespace {

constexpr std::string_view starting_marker = "STARTING";
constexpr std::string_view lattice_marker = "(BOHR)";
constexpr std::string_view window_marker = "ATOMS A,B,C";

// 1e-3 for -3.779E+00, 1 for 4, 100 for 1.5e3: the place of the last digit.
double last_digit_unit(std::string_view number) {
  // 1.5e3 has one fraction digit and exponent 3, giving 10^(3 - 1) = 100. Without an exponent the
  // whole text is the mantissa, and an exponent that cannot be parsed counts as 0.
  const std::size_t e = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, e);
  const std::size_t point = mantissa.find('.');
  const long long fraction_digits =
      point == std::string_view::npos ? 0 : static_cast<long long>(mantissa.size() - point - 1);
  const long long exponent = e == std::string_view::npos ? 0 : parse_integer(number.substr(e + 1)).value_or(0);
  // Beyond a few hundred the double is zero or infinite whatever the digits.
  return std::pow(10.0, static_cast<double>(std::clamp(exponent, -1000LL, 1000LL) - fraction_digits));
}

// A cursor over one output that knows the file's name for its failures.
class OutputLines {
 public:
  // The file name is held as a view, so it must outlive this object.
  OutputLines(std::string_view text, std::string_view file) : cursor_(text), file_(file) {}

  std::optional<std::string_view> next() { return cursor_.next(); }
  // Reading past the end gives an empty line.
  std::string_view read() { return cursor_.next().value_or(std::string_view()); }
  // A line that must exist; `why` says what it was for.
  std::string_view require(std::string_view why) {
    auto line = cursor_.next();
    if (!line) fail(std::string("the file ends before ") + std::string(why));
    return *line;
  }
  [[noreturn]] void fail(std::string_view what) const {
    // The line reported is the one the cursor stands on, so a line has to be checked before the
    // next is taken.
    throw InputFailure(file_, cursor_.line_number(), what);
  }

  // The index serves only the message; `text` is already the field itself.
  double number_field(std::size_t index_from_1, std::string_view text, std::string_view what) const {
    const auto value = parse_number(text);
    if (!value) {
      fail("field " + std::to_string(index_from_1) + " (" + std::string(what) + ") is \"" +
           std::string(text) + "\", not a number");
    }
    return *value;
  }

  // The height of a z line: its 3rd field, in bohr, as printed.
  PlaneHeight height(std::string_view z_line) const {
    const auto fields = split_fields(z_line);
    if (fields.size() < 3) fail("the z line of the plot window has fewer than 3 fields");
    // The unit of the last digit travels with the height, so the precision of the printed number
    // is not lost in the conversion to double.
    return {number_field(3, fields[2], "plane height in bohr"), last_digit_unit(fields[2]), cursor_.line_number()};
  }

 private:
  LineCursor cursor_;
  std::string_view file_;
};

struct Range {
  double min, max, inc;
};

Range read_range(const OutputLines& lines, std::string_view line, std::string_view axis) {
  const auto fields = split_fields(line);
  if (fields.size() < 9) {
    lines.fail("the " + std::string(axis) + " line of the plot window has fewer than 9 fields");
  }
  const std::string what_min = std::string(axis) + " minimum";
  const std::string what_max = std::string(axis) + " maximum";
  const std::string what_inc = std::string(axis) + " step";
  // A separate colon makes ten fields with the numbers in the last three of them; a colon stuck to
  // the minimum makes nine, and each number moves one place forward. The field numbers in the
  // failures follow the same shift.
  if (fields.size() < 10) {
    // A negative minimum sticks to the colon: ":-5.000E+00".
    std::string first(fields[6]);
    first.erase(std::remove(first.begin(), first.end(), ':'), first.end());
    return {lines.number_field(7, first, what_min), lines.number_field(8, fields[7], what_max),
            lines.number_field(9, fields[8], what_inc)};
  }
  return {lines.number_field(8, fields[7], what_min), lines.number_field(9, fields[8], what_max),
          lines.number_field(10, fields[9], what_inc)};
}

}  // namespace

// 1.234567 becomes 123456.7, then 123457, then 1.23457. In the default rounding mode an exact half
// goes to the even neighbour.
double round_to_5_decimals(double value) { return std::nearbyint(value * 100000.0) / 100000.0; }

void Dimensoes::read_slice000_output(std::string_view text, std::string_view file) {
  OutputLines lines(text, file);
  while (auto first = lines.next()) {
    std::string_view current = *first;
    // The three checks run in sequence on `current`, which the first two may move forward. A line
    // reached by skipping is therefore still tested for the markers that follow, but not for the
    // earlier ones.
    if (contains(current, starting_marker)) {
      lines.require("the run title after \"STARTING\"");
      lines.require("the run title after \"STARTING\"");
      // The third line after the marker becomes the name; it is empty if the text has ended.
      current = lines.read();
      name = std::string(current);
    }
    if (contains(current, lattice_marker)) {
      lines.read();
      lines.read();
      current = lines.read();
    }
    if (contains(current, window_marker)) {
      lines.require("the z line of the plot window");
      // Only the height is converted to Å and rounded; the x and y ranges stay as printed.
      zmi = round_to_5_decimals(lines.height(lines.require("the z line of the plot window")).bohr * bohr_to_ang);
      lines.require("the x line of the plot window");
      const Range x = read_range(lines, lines.require("the x line of the plot window"), "x");
      const Range y = read_range(lines, lines.require("the y line of the plot window"), "y");
      // Both ranges are parsed before either is stored, so a faulty y line does not leave a new x
      // range behind.
      xmi = x.min, xma = x.max, x_inc = x.inc;
      ymi = y.min, yma = y.max, y_inc = y.inc;
      lines.read();
      window_read_ = true;
    }
  }
}

std::optional<PlaneHeight> last_plane_height(std::string_view text, std::string_view file) {
  OutputLines lines(text, file);
  std::optional<PlaneHeight> height;
  // The scan goes on to the end of the text, so the last window wins; without one the result is
  // empty.
  while (auto line = lines.next()) {
    if (!contains(*line, window_marker)) continue;
    lines.require("the z line of the plot window");
    height = lines.height(lines.require("the z line of the plot window"));
  }
  return height;
}

void Dimensoes::read_slice100_output(std::string_view text, std::string_view file) {
  // An output without a window changes nothing, so other *.out files may lie in the same
  // directory.
  if (const auto height = last_plane_height(text, file)) {
    zma = round_to_5_decimals(height->bohr * bohr_to_ang);
    zma_read_ = true;
  }
}

void Dimensoes::finish(std::string_view local) {
  const std::string project(local);
  if (!window_read_) {
    throw InputFailure(project + "/slice000", 0, "no output (*.out) holds the plot window (\"ATOMS A,B,C\")");
  }
  if (!zma_read_) {
    throw InputFailure(project + "/slice100", 0, "no output (*.out) holds the plot window (\"ATOMS A,B,C\")");
  }
  // The x and y extents keep the printed unit, whereas delta_z is in Å because both heights were
  // converted.
  dim_x_bohr = xma - xmi;
  dim_y_bohr = yma - ymi;
  delta_z = zma - zmi;
}

std::vector<std::string> files_ending_in(const std::string& directory, std::string_view suffix) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator it(directory, error);
  // A directory that cannot be opened gives an empty list, which the constructor reports as
  // holding no output.
  if (error) return names;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    // The length test must precede the comparison, as the unsigned subtraction would wrap for a
    // name shorter than the suffix. For "a.out" and ".out" the comparison starts at 5 - 4 = 1.
    if (name.empty() || name[0] == '.' || name.size() < suffix.size()) continue;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    std::error_code kind_error;
    // An entry whose kind cannot be determined is kept, since the query then returns false.
    if (entry.is_directory(kind_error)) continue;
    names.push_back(name);
  }
  // Directory iteration has no specified order; sorting makes it repeatable which output is read
  // last and so prevails.
  std::sort(names.begin(), names.end());
  return names;
}

Dimensoes::Dimensoes(const std::string& local) {
  for (const char* slice : {"slice000", "slice100"}) {
    const std::string directory = local + "/" + slice;
    const auto outputs = files_ending_in(directory, ".out");
    if (outputs.empty()) throw InputFailure(directory, 0, "holds no output (*.out) of a map run");
    for (const auto& output : outputs) {
      const std::string file = directory + "/" + output;
      const std::string text = read_text_file(file);
      // `slice` is a plain character pointer; the view makes this compare the text and not the
      // addresses.
      if (slice == std::string_view("slice000")) {
        read_slice000_output(text, file);
      } else {
        read_slice100_output(text, file);
      }
    }
  }
  finish(local);
}

PlotWindow plot_window_of_output(std::string_view text, std::string_view file) {
  Dimensoes window;
  window.read_slice000_output(text, file);
  // Only the slice000 side is read and finish() is not called, so neither the upper height nor the
  // extents are set here.
  if (!window.window_read_) throw InputFailure(file, 0, "holds no plot window (\"ATOMS A,B,C\")");
  return window;
}

Dimensoes plot_window_from_texts(const std::vector<std::string_view>& slice000_outputs,
                                 const std::vector<std::string_view>& slice100_outputs) {
  Dimensoes window;
  for (auto text : slice000_outputs) window.read_slice000_output(text, "slice000 output");
  for (auto text : slice100_outputs) window.read_slice100_output(text, "slice100 output");
  // Stands in for the project path, so a missing window is reported under "project/slice000" or
  // "project/slice100".
  window.finish("project");
  return window;
}

}  // namespace nerovix
