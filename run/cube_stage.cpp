/*
 * Turns a volume into a cube file and holds the rules a stack of slices must meet to count as one.
 * One function derives a single origin and step from the slice heights and refuses uneven stacks,
 * another picks the atoms and their positions from the tables. The writer takes a source whose
 * volume is already assembled, has it check its layers, then copies the volume into the cube
 * structure and writes it.
 */
#include "run/cube_stage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/failure.h"
#include "base/number_text.h"
#include "base/slice_numbers.h"
#include "readers/bond_properties.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "cube file";

std::string height_text(const SliceHeight& slice) {
  return slice_directory_name(slice.slice_number) + " (" + number_text(slice.height.bohr) + " bohr)";
}

}  // namespace

CubeZAxis even_z_axis(const std::vector<SliceHeight>& heights, std::string_view file_kind) {
  const std::string kind(file_kind);
  // Guarantees at least one interval, so the division for the step cannot be by zero.
  if (heights.size() < 2) throw Failure(kind + ": a volume needs at least two slices");
  const SliceHeight& first = heights.front();
  const SliceHeight& last = heights.back();
  const double intervals = static_cast<double>(heights.size() - 1);
  // The step is the mean over the whole stack, not the gap between two neighbours: five slices
  // from 0 to 2 bohr have four intervals and a step of 0.5. It is negative when the heights fall.
  const CubeZAxis axis{first.height.bohr, (last.height.bohr - first.height.bohr) / intervals};
  if (axis.step == 0.0 || !std::isfinite(axis.step)) {
    throw InputFailure(last.file, last.height.line,
                       "the first and the last slice, " + height_text(first) + " and " + height_text(last) +
                           ", span no height, so the slices make no " + kind);
  }
  // A printed height is the true one rounded to its last digit; beyond that,
  // a few units of the double's last place absorb the arithmetic.
  const double arithmetic = 16 * std::numeric_limits<double>::epsilon() *
                            std::max(std::fabs(first.height.bohr), std::fabs(last.height.bohr));
  // The first and last slices define the line, so just those between them are tested; with two
  // slices the loop does not run.
  for (std::size_t k = 1; k + 1 < heights.size(); ++k) {
    const SliceHeight& slice = heights[k];
    const double even = axis.origin + static_cast<double>(k) * axis.step;
    // Half a last digit for each of the three printed heights involved: with 0.001 on all three, a
    // slice may lie 0.0015 bohr off, plus the arithmetic term.
    const double allowed =
        (slice.height.last_digit + first.height.last_digit + last.height.last_digit) / 2 + arithmetic;
    // Written as a negated comparison so that a NaN height fails as well.
    if (!(std::fabs(slice.height.bohr - even) <= allowed)) {
      throw InputFailure(slice.file, slice.height.line,
                         "the slices are not evenly spaced, so they make no " + kind + ": evenly spaced between " +
                             height_text(first) + " and " + height_text(last) + ", " +
                             slice_directory_name(slice.slice_number) + " would lie at " + number_text(even) +
                             " bohr, not at " + number_text(slice.height.bohr));
    }
  }
  return axis;
}

std::vector<CubeAtom> cube_atoms(const CriticalPointTables& tables, std::string_view str_type, std::string_view file,
                                 std::string_view file_kind) {
  const Table& primitive = tables.primitive;
  // The structure kind decides just which labels are used; elements and positions come from the
  // primitive table in both cases, found by label.
  const std::vector<long long> labels =
      str_type == crystal_type ? tables.true_atoms.labels() : primitive.labels();
  const auto& element = primitive.numbers("ELEMENT");
  const auto& x = primitive.numbers("x_BOHR");
  const auto& y = primitive.numbers("y_BOHR");
  const auto& z = primitive.numbers("z_BOHR");
  std::vector<CubeAtom> atoms;
  for (const long long label : labels) {
    const auto row_it = std::find(primitive.labels().begin(), primitive.labels().end(), label);
    const auto row = static_cast<std::size_t>(row_it - primitive.labels().begin());
    const double number = element[row];
    // Refuses NaN, negative and fractional values, so 6 passes and 6.5 fails. The upper bound also
    // keeps the cast to long long below in range.
    if (!(number >= 0.0 && number < 1e6 && number == std::floor(number))) {
      throw InputFailure(file, 0,
                         "atom " + std::to_string(label) + " has the ELEMENT " + number_text(number) +
                             ", which is no atomic number for a " + std::string(file_kind));
    }
    atoms.push_back({static_cast<long long>(number), {x[row], y[row], z[row]}});
  }
  return atoms;
}

void write_view_cube(const ViewSource& source, const std::string& file) {
  // Comes first so that an uneven stack throws before anything is written.
  source.check_even_layers(stage);
  const Volume& volume = source.volume;
  CubeVolume cube;
  cube.comment1 = source.notes.cube_first;
  cube.comment2 = source.notes.cube_second;
  cube.origin = volume.origin;
  cube.counts = volume.counts;
  cube.steps = volume.steps;
  for (const VolumeAtom& atom : volume.atoms) cube.atoms.push_back({atom.atomic_number, atom.position});
  cube.values = volume.values;
  write_cube_file(file, cube);
}

}  // namespace nerovix
