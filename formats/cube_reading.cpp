/*
 * Parses a cube file front to back in one pass, each header line deciding how the next is read.
 * The sign of the atom count announces an orbital list, and the signs of the axis counts set the
 * length unit, so the origin and steps are scaled only after the header is read. The values then
 * stream through a callback that keeps one orbital and turns the file's order, third axis fastest,
 * into the volume's, first axis fastest. The other two overloads only build the VolumeText for
 * this pass.
 */
#include "formats/cube_format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/failure.h"
#include "base/number_text.h"
#include "base/text_lines.h"
#include "readers/grid_counts.h"
#include "readers/plot_window.h"
#include "readers/volume_text.h"

namespace nerovix {

namespace {


constexpr const char* axis_names[] = {"first axis", "second axis", "third axis"};

Point3 scaled(const Point3& p, double factor) { return {p.x * factor, p.y * factor, p.z * factor}; }

// `first` is the field of x, counted from 1: the origin starts at field 2, after the atom count,
// and takes fields 2 to 4.
Point3 read_point(const VolumeText& text, std::size_t first, const std::string& what) {
  return {text.number(first, what + " x"), text.number(first + 1, what + " y"), text.number(first + 2, what + " z")};
}

// The place in the orbital list of the orbital the reading asks for.
std::size_t chosen_orbital(const VolumeText& text, const std::vector<long long>& numbers, const VolumeReading& reading) {
  std::string list;
  for (const long long number : numbers) list += (list.empty() ? "" : ", ") + std::to_string(number);
  // An orbital number wins over the block. For the list 5, 6, 7, orbital 6 and block 2 both give
  // place 1, since blocks count from 1 and places from 0.
  if (reading.orbital) {
    const auto found = std::find(numbers.begin(), numbers.end(), *reading.orbital);
    if (found == numbers.end()) {
      text.fail("lists the orbitals " + list + ", not orbital " + std::to_string(*reading.orbital));
    }
    return static_cast<std::size_t>(found - numbers.begin());
  }
  if (reading.block < 1 || static_cast<std::size_t>(reading.block) > numbers.size()) {
    text.fail("lists " + std::to_string(numbers.size()) + (numbers.size() == 1 ? " orbital (" : " orbitals (") + list +
              "), so no block " + std::to_string(reading.block));
  }
  return static_cast<std::size_t>(reading.block - 1);
}

}  // namespace

Volume read_cube(VolumeText& text, const VolumeReading& reading) {
  Volume volume;
  volume.file = text.file();
  volume.structure = StructureKind::molecule;
  text.require_line("its first comment line");
  volume.title = std::string(text.line());
  text.require_line("its second comment line");

  text.require_line("the atom count and origin on line 3");
  const long long atom_count = text.whole_number(1, "atom count");
  // Kept in the file's unit for now; whether that is bohr or Å shows only on the axis lines that
  // follow.
  Point3 origin = read_point(text, 2, "origin");
  if (text.fields().size() >= 5) {
    const long long per_point = text.whole_number(5, "values per point");
    if (per_point != 1) {
      text.fail_at_field(5, "says " + std::to_string(per_point) + " values per point; a volume holds one");
    }
  }
  // The magnitude counts the atom lines; `atom_count` keeps its sign, which is needed again after
  // the atoms.
  const long long atoms = std::llabs(atom_count);
  if (atoms > largest_grid) text.fail_at_field(1, "(atom count) " + std::to_string(atom_count) + " is too large");

  bool angstrom = false;
  for (int axis = 0; axis < 3; ++axis) {
    text.require_line("the " + std::string(axis_names[axis]) + " line");
    const long long count = text.whole_number(1, std::string(axis_names[axis]) + " point count");
    if (count == 0 || std::llabs(count) > largest_grid) {
      text.fail_at_field(1, "(" + std::string(axis_names[axis]) + " point count) is " + std::to_string(count) +
                                ", not a usable point count");
    }
    if (axis == 0) {
      // The first axis settles the unit and the others must agree: counts of -40, -40, 40 fail on
      // the third axis.
      angstrom = count < 0;
    } else if ((count < 0) != angstrom) {
      text.fail_at_field(1, "(" + std::string(axis_names[axis]) +
                                " point count) has another sign than the first axis's: lengths would be in bohr and Å at once");
    }
    volume.counts[static_cast<std::size_t>(axis)] = std::llabs(count);
    volume.steps[static_cast<std::size_t>(axis)] = read_point(text, 2, std::string(axis_names[axis]) + " step");
  }
  // Each count has passed its own limit; this looks at all three together, before their product is
  // formed below.
  if (const std::string fault = grid_too_large(volume.counts); !fault.empty()) text.fail(fault);
  // Factor from the file's unit to bohr: 1, or about 1.89 for Å. Atom charges are not lengths and
  // stay unscaled.
  const double to_bohr = angstrom ? 1.0 / bohr_to_ang : 1.0;

  for (long long n = 0; n < atoms; ++n) {
    text.require_line("atom " + std::to_string(n + 1) + " of " + std::to_string(atoms));
    VolumeAtom atom;
    atom.atomic_number = text.whole_number(1, "atomic number");
    if (atom.atomic_number < 1 || atom.atomic_number > 112) {
      text.fail_at_field(1, "(atomic number) is " + std::to_string(atom.atomic_number) + ", not one of 1 to 112");
    }
    volume.atom_charges.push_back(text.number(2, "atom charge"));
    atom.position = scaled(read_point(text, 3, "atom"), to_bohr);
    volume.atoms.push_back(atom);
  }

  // The field, on the line then current, where the values begin. It moves from 1 only when they
  // follow the orbital list on the same line.
  std::size_t first_value_field = 1;
  text.require_line(atom_count < 0 ? "the orbital list" : "the values");
  std::size_t per_point = 1;
  std::size_t chosen = 0;  // the place of the volume's orbital among the point's values
  if (atom_count < 0) {
    const long long orbitals = text.whole_number(1, "orbital count");
    if (orbitals < 1 || orbitals > largest_grid) {
      text.fail_at_field(1, "(orbital count) is " + std::to_string(orbitals) + ", not a usable count");
    }
    std::vector<long long> numbers;
    text.read_values(2, static_cast<std::size_t>(orbitals), "orbital numbers", [&](std::size_t, double number) {
      // The numbers arrive as doubles. Up to 1e15 every whole number is exact in a double, so the
      // cast loses nothing, and the negated comparison also catches not-a-number.
      if (!(std::fabs(number) <= 1e15) || number != std::floor(number)) {
        text.fail("the orbital list holds " + number_text(number) + ", not an orbital number");
      }
      numbers.push_back(static_cast<long long>(number));
    }, [](std::string_view) { return false; });
    per_point = numbers.size();
    chosen = chosen_orbital(text, numbers, reading);
    volume.orbital = numbers[chosen];
    volume.quantity = VolumeQuantity::orbital;
    if (const auto rest = text.trailing_field()) {
      first_value_field = *rest;
    } else {
      text.require_line("the values");
    }
  } else if (reading.block != 1 || reading.orbital) {
    // Without an orbital list there is one grid, so a request for an orbital or a later block is
    // refused rather than answered with that grid.
    text.fail(reading.orbital ? "holds no orbital list (its atom count is not negative), so no orbital " +
                                    std::to_string(*reading.orbital) + " to choose"
                              : "holds one grid, not " + std::to_string(reading.block) +
                                    " (only a cube of several orbitals holds more)");
  }

  volume.origin = scaled(origin, to_bohr);
  for (auto& step : volume.steps) step = scaled(step, to_bohr);

  // The file runs over the third axis fastest, the orbitals of a point
  // fastest of all; the volume over the first axis. Each value goes
  // straight to its place.
  const std::size_t n0 = static_cast<std::size_t>(volume.counts[0]), n1 = static_cast<std::size_t>(volume.counts[1]),
                    n2 = static_cast<std::size_t>(volume.counts[2]);
  const std::size_t points = n0 * n1 * n2;
  // The file holds every orbital, the volume one: a 2 x 3 x 4 grid with two orbitals has 48 values
  // to read and 24 to keep.
  const std::size_t count = points * per_point;
  const auto never_ends = [](std::string_view) { return false; };
  // Comes before the resize, so a refusal here precedes taking memory for the values.
  text.check_room(first_value_field, count, "values", never_ends);
  volume.values.resize(points);
  const std::size_t layer = n0 * n1;
  std::size_t i = 0, j = 0, k = 0, orbital = 0;
  std::size_t place = 0;  // i + n0 (j + n1 k)
  double* const values = volume.values.data();
  // Steps `place` along without recomputing it for each value. For 2 x 3 x 4 points a layer is 6:
  // the first run along the third axis goes to 0, 6, 12, 18, the next starts at 2, then 4, and the
  // second step of the first axis starts at 1.
  text.read_values(first_value_field, count, "values", [&](std::size_t, double value) {
    if (orbital == chosen) values[place] = value;
    // The values of one point's orbitals stand together, so the place moves on only after the last
    // of them.
    if (++orbital < per_point) return;
    orbital = 0;
    place += layer;
    if (++k < n2) return;
    k = 0;
    if (++j < n1) {
      // The finished run has carried `place` past the last layer, so it is set anew from i and j
      // with k at 0.
      place = i + n0 * j;
      return;
    }
    j = 0;
    place = ++i;
  }, never_ends);
  // Anything left over is an error, first on the last value line, then on the lines after it;
  // blank lines at the end are accepted.
  if (const auto extra = text.trailing_field()) text.fail_long(*extra, count, "values");
  while (text.next()) {
    if (!text.fields().empty()) text.fail_long(1, count, "values");
  }
  return volume;
}

Volume read_cube(std::string_view input, std::string_view file, const VolumeReading& reading) {
  VolumeText text(input, file);
  return read_cube(text, reading);
}

Volume read_cube_file(const std::string& path, const VolumeReading& reading) {
  VolumeText text(open_text_source(path), path);
  return read_cube(text, reading);
}

}  // namespace nerovix
