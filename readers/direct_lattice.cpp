/*
 * Collects the number rows directly below the first marker line in a single scan. The function
 * returns from within the loop at that marker, so later ones are not looked at.
 */
#include "readers/direct_lattice.h"

#include <optional>

#include "base/failure.h"
#include "base/text_lines.h"
#include "readers/bond_properties.h"

namespace nerovix {

namespace {

std::optional<Point3> lattice_row(std::string_view line) {
  const auto fields = split_fields(line);
  if (fields.size() != 3) return std::nullopt;
  const auto x = parse_number(fields[0]), y = parse_number(fields[1]), z = parse_number(fields[2]);
  if (!x || !y || !z) return std::nullopt;
  return Point3{*x, *y, *z};
}

}  // namespace

std::vector<Point3> read_direct_lattice(std::string_view text, std::string_view file) {
  LineCursor lines(text);
  while (const auto line = lines.next()) {
    if (!contains(*line, crystal_marker)) continue;
    const std::size_t marker_line = lines.line_number();
    std::vector<Point3> vectors;
    while (vectors.size() < 3) {
      const auto row = lines.next();
      // The end of the text counts as a line that is no row, so one or two vectors are a valid
      // result.
      const auto vector = row ? lattice_row(*row) : std::nullopt;
      if (!vector) break;
      vectors.push_back(*vector);
    }
    if (vectors.empty()) {
      throw InputFailure(file, marker_line + 1,
                         "a row of three lattice vector components was expected after \"DIRECT LATTICE\"");
    }
    return vectors;
  }
  return {};
}

}  // namespace nerovix
