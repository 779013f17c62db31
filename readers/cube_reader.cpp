/*
 * Reads a cube text front to back in one pass: comments, atom count and origin, three axes, atoms,
 * an optional orbital list, then the values. Signs in the header carry meaning, so counts are
 * stored as absolute values once the sign has been used. Lengths are converted to bohr, and the
 * values are reordered at the end from the file's axis order to the volume's.
 */
#include "readers/cube_reader.h"

#include <cmath>
#include <cstdlib>

#include "readers/plot_window.h"
#include "readers/volume_text.h"
#include "base/failure.h"
#include "base/text_lines.h"

namespace nerovix {

namespace {

constexpr long long largest_grid = 1LL << 31;  // values; beyond it a count is taken for a fault

constexpr const char* axis_names[] = {"first axis", "second axis", "third axis"};

Point3 scaled(const Point3& p, double factor) { return {p.x * factor, p.y * factor, p.z * factor}; }

Point3 read_point(const VolumeText& text, std::size_t first, const std::string& what) {
  return {text.number(first, what + " x"), text.number(first + 1, what + " y"), text.number(first + 2, what + " z")};
}

}  // namespace

Volume read_cube(std::string_view input, std::string_view file) {
  VolumeText text(input, file);
  Volume volume;
  volume.file = std::string(file);
  volume.structure = StructureKind::molecule;
  text.require_line("its first comment line");
  volume.title = std::string(text.line());
  text.require_line("its second comment line");

  text.require_line("the atom count and origin on line 3");
  const long long atom_count = text.whole_number(1, "atom count");
  Point3 origin = read_point(text, 2, "origin");
  if (text.fields().size() >= 5) {
    const long long per_point = text.whole_number(5, "values per point");
    if (per_point != 1) {
      text.fail_at_field(5, "says " + std::to_string(per_point) + " values per point; a volume holds one");
    }
  }
  // The sign only announces an orbital list, so the magnitude is the number of atom lines to read.
  const long long atoms = std::llabs(atom_count);
  if (atoms > largest_grid) text.fail_at_field(1, "(atom count) " + std::to_string(atom_count) + " is too large");

  bool angstrom = false;
  for (int axis = 0; axis < 3; ++axis) {
    text.require_line("the " + std::string(axis_names[axis]) + " line");
    const long long count = text.whole_number(1, std::string(axis_names[axis]) + " point count");
    // Zero must be refused here because the size check below divides by the second and third
    // counts.
    if (count == 0 || std::llabs(count) > largest_grid) {
      text.fail_at_field(1, "(" + std::string(axis_names[axis]) + " point count) is " + std::to_string(count) +
                                ", not a usable point count");
    }
    if (axis == 0) {
      // The first axis fixes the unit, and a negative count on it means Å. The other two must
      // agree in sign.
      angstrom = count < 0;
    } else if ((count < 0) != angstrom) {
      text.fail_at_field(1, "(" + std::string(axis_names[axis]) +
                                " point count) has another sign than the first axis's: lengths would be in bohr and Å at once");
    }
    volume.counts[static_cast<std::size_t>(axis)] = std::llabs(count);
    volume.steps[static_cast<std::size_t>(axis)] = read_point(text, 2, std::string(axis_names[axis]) + " step");
  }
  // Dividing the limit avoids overflow, and the product of the first two counts is formed only
  // after the first test has bounded it. For 2000 x 2000 x 1000 the first test passes, then
  // 4000000 exceeds 2147483648 / 1000 = 2147483 and the grid is refused.
  if (volume.counts[0] > largest_grid / volume.counts[1] ||
      volume.counts[0] * volume.counts[1] > largest_grid / volume.counts[2]) {
    text.fail("the grid of " + std::to_string(volume.counts[0]) + " x " + std::to_string(volume.counts[1]) + " x " +
              std::to_string(volume.counts[2]) + " points is too large");
  }
  // The unit is known only after the axis lines, so the origin and steps stay as printed until the
  // atoms are read and are scaled further down.
  const double to_bohr = angstrom ? 1.0 / bohr_to_ang : 1.0;

  for (long long n = 0; n < atoms; ++n) {
    text.require_line("atom " + std::to_string(n + 1) + " of " + std::to_string(atoms));
    VolumeAtom atom;
    atom.atomic_number = text.whole_number(1, "atomic number");
    if (atom.atomic_number < 1 || atom.atomic_number > 112) {
      text.fail_at_field(1, "(atomic number) is " + std::to_string(atom.atomic_number) + ", not one of 1 to 112");
    }
    // Charges and atoms are appended once per atom line, so both lists share their index.
    volume.atom_charges.push_back(text.number(2, "atom charge"));
    atom.position = scaled(read_point(text, 3, "atom"), to_bohr);
    volume.atoms.push_back(atom);
  }

  std::size_t first_value_field = 1;
  text.require_line(atom_count < 0 ? "the orbital list" : "the values");
  if (atom_count < 0) {
    const long long orbitals = text.whole_number(1, "orbital count");
    if (orbitals != 1) {
      text.fail_at_field(1, "(orbital count) lists " + std::to_string(orbitals) +
                                " orbitals; a volume holds one field, so only a cube of one orbital can be read");
    }
    volume.orbital = text.whole_number(2, "orbital number");
    // Values may begin on the orbital line itself, right after the count and the number, which
    // makes field 3 the first value. Otherwise they begin at field 1 of the next line.
    if (text.fields().size() > 2) {
      first_value_field = 3;
    } else {
      text.require_line("the values");
    }
  }

  volume.origin = scaled(origin, to_bohr);
  for (auto& step : volume.steps) step = scaled(step, to_bohr);

  // The file runs over the third axis fastest; the volume over the first.
  const long long n0 = volume.counts[0], n1 = volume.counts[1], n2 = volume.counts[2];
  const std::size_t count = static_cast<std::size_t>(n0 * n1 * n2);
  std::vector<double> in_file_order = read_value_block(text, first_value_field, count, "values", [](std::string_view) { return false; });
  if (const auto extra = text.trailing_field()) text.fail_long(*extra, count, "values");
  // Blank lines may follow the last value, but a further field on any later line means the file
  // holds more values than its counts allow.
  while (text.next()) {
    if (!text.fields().empty()) text.fail_long(1, count, "values");
  }
  volume.values.resize(count);
  std::size_t n = 0;
  // The loops nest in file order, so n simply advances while index() finds the slot. In a 2 x 3 x
  // 4 grid the fifth value read is (0, 1, 0) and lands in slot 2, as the first axis runs fastest
  // there.
  for (long long i = 0; i < n0; ++i) {
    for (long long j = 0; j < n1; ++j) {
      for (long long k = 0; k < n2; ++k) volume.values[volume.index(i, j, k)] = in_file_order[n++];
    }
  }
  return volume;
}

Volume read_cube_file(const std::string& path) { return read_cube(read_text_file(path), path); }

}  // namespace nerovix
