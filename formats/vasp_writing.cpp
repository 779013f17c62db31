/*
 * Writes a periodic density volume as CHGCAR text, and says why a volume cannot be written as one.
 * The refusal check comes first, and the writing relies on what it has settled: a cell with
 * volume, atoms with symbols, one finite value per grid point. The lattice is rounded before it is
 * used, and that rounded cell serves for the atom fractions and the scaling of the values alike.
 * Text is gathered in a string and passed to the output in pieces.
 */
#include "formats/vasp_format.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/atom_symbol.h"
#include "base/failure.h"
#include "base/length_units.h"
#include "base/number_text.h"
#include "figures/encoding/text_output.h"

namespace nerovix {

namespace {

double determinant(const std::array<Point3, 3>& m) {
  return m[0].x * (m[1].y * m[2].z - m[1].z * m[2].y) - m[0].y * (m[1].x * m[2].z - m[1].z * m[2].x) +
         m[0].z * (m[1].x * m[2].y - m[1].y * m[2].x);
}

Point3 cross(const Point3& a, const Point3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Twelve significant digits: far finer than any grid, and the lattice and
// the coordinates come out as people write them (1.0, not the
// 0.9999999999999998 that bohr and back leave).
double twelve_digits(double value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.11e", value);
  return std::strtod(digits, nullptr);
}

// The cell the grid samples, in Å, as written: lattice vector a is
// counts[a] steps[a].
std::array<Point3, 3> lattice_angstrom(const Volume& volume) {
  std::array<Point3, 3> lattice;
  for (std::size_t a = 0; a < 3; ++a) {
    // Counts times steps gives the whole cell, one step beyond the last point: 4 steps of 0.5 bohr
    // make a vector of 2 bohr.
    const double n = static_cast<double>(volume.counts[a]) * bohr_to_ang;
    lattice[a] = {twelve_digits(volume.steps[a].x * n), twelve_digits(volume.steps[a].y * n),
                  twelve_digits(volume.steps[a].z * n)};
  }
  return lattice;
}

// The cell volume in bohr³, computed as the reader computes it from the
// lattice it reads back, so that the values divide back to themselves.
double cell_bohr3(const std::array<Point3, 3>& lattice) {
  return std::fabs(determinant(lattice)) / (bohr_to_ang * bohr_to_ang * bohr_to_ang);
}

// VASP's E format: 0.12345678901E+01, eleven digits after "0.".
void add_vasp_number(std::string& text, double value) {
  char digits[32];
  // The point moves one place left, so the exponent goes up by one: 12.3456789012 prints as
  // 1.2345678901E+01 and leaves as 0.12345678901E+02.
  std::snprintf(digits, sizeof digits, "%.10E", value);  // d.ddddddddddE±XX
  const std::string_view e(digits);
  const std::size_t exponent_at = e.find('E');
  const bool negative = e.front() == '-';
  const std::string_view mantissa = e.substr(negative ? 1 : 0, exponent_at - (negative ? 1 : 0));
  // Zero has no leading digit to move, so its exponent stays 0 instead of becoming 1.
  const int exponent = value == 0.0 ? 0 : std::atoi(digits + exponent_at + 1) + 1;
  text += negative ? "-0." : "0.";
  text += mantissa.front();
  text += mantissa.substr(2);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  text += tail;
}

// The atoms of each element together, the elements in the order they first
// appear.
std::vector<std::vector<const VolumeAtom*>> atoms_by_element(const Volume& volume) {
  std::vector<std::vector<const VolumeAtom*>> groups;
  for (const VolumeAtom& atom : volume.atoms) {
    // A group is made with its first atom in it, so front() has one to give. The pointers lead
    // into volume.atoms and hold as long as that vector is left alone.
    auto group = groups.begin();
    while (group != groups.end() && group->front()->atomic_number != atom.atomic_number) ++group;
    if (group == groups.end()) {
      groups.push_back({&atom});
    } else {
      group->push_back(&atom);
    }
  }
  return groups;
}

// The text goes out in pieces of about this size, so a big volume's text is
// never held whole.
constexpr std::size_t piece_size = 1 << 20;

void write_chgcar(const Volume& volume, TextOutput& out) {
  if (const std::string refusal = chgcar_refusal(volume); !refusal.empty()) {
    throw Failure(volume.file + ": cannot be written as a CHGCAR: " + refusal);
  }
  const std::array<Point3, 3> lattice = lattice_angstrom(volume);
  std::string text;
  // A line break in the title would push the lines after it out of place, so control characters
  // become '?'. Bytes from 0x80 up stay, which keeps UTF-8 titles.
  for (const char c : volume.title) text += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  // Readers end the head at the first blank line: the title must not be one.
  if (text.find_first_not_of(' ') == std::string::npos) text = "nerovix-viewer volume";
  text += "\n   1.0\n";
  for (const Point3& vector : lattice) {
    for (const double coordinate : {vector.x, vector.y, vector.z}) text += "  " + number_text(coordinate);
    text += '\n';
  }
  const auto groups = atoms_by_element(volume);
  // Symbols, counts and positions walk the same groups, which keeps the three in one order.
  for (const auto& group : groups) text += "   " + atom_symbol(group.front()->atomic_number);
  text += '\n';
  for (const auto& group : groups) text += "   " + std::to_string(group.size());
  text += "\nDirect\n";
  // Fractional coordinates through the reciprocal vectors: f_a = (p - o) . (b x c) / V.
  const double det = determinant(lattice);
  const std::array<Point3, 3> reciprocal{cross(lattice[1], lattice[2]), cross(lattice[2], lattice[0]),
                                         cross(lattice[0], lattice[1])};
  for (const auto& group : groups) {
    for (const VolumeAtom* atom : group) {
      // The file has no place for a grid origin, so positions are taken relative to it. In a cubic
      // cell of edge 4 Å an atom at x = 1 Å gives 1 · 16 / 64 = 0.25.
      const Point3 p{(atom->position.x - volume.origin.x) * bohr_to_ang,
                     (atom->position.y - volume.origin.y) * bohr_to_ang,
                     (atom->position.z - volume.origin.z) * bohr_to_ang};
      for (const Point3& r : reciprocal) text += "  " + number_text(twelve_digits(dot(p, r) / det));
      text += '\n';
    }
  }
  text += '\n';
  for (const long long count : volume.counts) {
    const std::string number = std::to_string(count);
    // Counts are padded to five columns; a longer one still gets a blank, or it would run into its
    // neighbour.
    text += std::string(number.size() < 5 ? 5 - number.size() : 1, ' ') + number;
  }
  text += '\n';
  const double scale = cell_bohr3(lattice);
  text.reserve(text.size() + piece_size + 64);
  for (std::size_t n = 0; n < volume.values.size(); ++n) {
    text += ' ';
    add_vasp_number(text, volume.values[n] * scale);
    // Five values to a line; 7 values make a line of 5 and one of 2.
    if (n % 5 == 4 || n + 1 == volume.values.size()) text += '\n';
    if (text.size() >= piece_size) {
      out.write(text);
      text.clear();
    }
  }
  out.write(text);
}

}  // namespace

std::string chgcar_refusal(const Volume& volume) {
  if (!volume.periodic) {
    return "its grid is a box with end points, and VASP's grids are one periodic cell without them (a cube file "
           "that samples a crystal's cell is read as one with --periodic)";
  }
  if (volume.quantity != VolumeQuantity::density) {
    return std::string("it holds the ") + quantity_words(volume.quantity) +
           ", and a CHGCAR holds an electron density (--quantity density says it is one)";
  }
  if (volume.atoms.empty()) return "it holds no atoms, and a CHGCAR names at least one species";
  for (const VolumeAtom& atom : volume.atoms) {
    if (atom.atomic_number < 1 || atom.atomic_number > 112) {
      return "it holds an atom of atomic number " + std::to_string(atom.atomic_number) +
             ", which has no chemical symbol for the species line";
    }
  }
  if (volume.values.size() != volume.point_count()) {
    return "it holds " + std::to_string(volume.values.size()) + " values for " +
           std::to_string(volume.point_count()) + " grid points";
  }
  // Taken from the rounded lattice, as in write_chgcar, so the factor judged here is the one the
  // values are multiplied by.
  const double scale = cell_bohr3(lattice_angstrom(volume));
  if (!(scale > 0.0) || !std::isfinite(scale)) return "its grid spans no volume";
  for (std::size_t n = 0; n < volume.values.size(); ++n) {
    // The product is tested since that is what gets written: a finite value may still overflow
    // when multiplied.
    if (!std::isfinite(volume.values[n] * scale)) {
      // x runs fastest. On a 4 × 3 × 2 grid n = 17 gives i = 17 % 4 = 1, j = 17 / 4 % 3 = 1 and k
      // = 17 / 12 = 1, so the message says (2, 2, 2).
      const long long i = static_cast<long long>(n) % volume.counts[0];
      const long long j = static_cast<long long>(n) / volume.counts[0] % volume.counts[1];
      const long long k = static_cast<long long>(n) / (volume.counts[0] * volume.counts[1]);
      return "its value at grid point (" + std::to_string(i + 1) + ", " + std::to_string(j + 1) + ", " +
             std::to_string(k + 1) + ") (counted from 1) is " + number_text(volume.values[n]) +
             (std::isfinite(volume.values[n]) ? ", too large times the cell volume" : ", not a finite number");
    }
  }
  return {};
}

std::string chgcar_text(const Volume& volume) {
  std::string text;
  StringOutput out(text);
  write_chgcar(volume, out);
  return text;
}

void write_chgcar_file(const std::string& file, const Volume& volume) {
  FilesOutput out({file});
  write_chgcar(volume, out);
  // Reached only when the whole text went out; a failure above leaves before it.
  out.commit();
}

}  // namespace nerovix
