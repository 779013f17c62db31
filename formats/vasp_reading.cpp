/*
 * Reads a VASP volume text from top to bottom into a Volume: title, scale, lattice, species and
 * atom counts, atom positions, grid counts, then the values of one chosen grid. The text moves on
 * a line at a time, so what a later step needs is copied out before the next line is read. Lengths
 * are handled in Å and turned into bohr on the way into the Volume. Bad input ends the reading
 * with a failure that says what was wrong. The two short overloads differ in where the text comes
 * from.
 */
#include "formats/vasp_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/atom_symbol.h"
#include "base/failure.h"
#include "base/text_lines.h"
#include "readers/grid_counts.h"
#include "readers/plot_window.h"
#include "readers/volume_text.h"

namespace nerovix {

namespace {


double determinant(const std::array<Point3, 3>& m) {
  return m[0].x * (m[1].y * m[2].z - m[1].z * m[2].y) - m[0].y * (m[1].x * m[2].z - m[1].z * m[2].x) +
         m[0].z * (m[1].x * m[2].y - m[1].y * m[2].x);
}

Point3 times(const Point3& p, double s) { return {p.x * s, p.y * s, p.z * s}; }

// The atomic numbers of the species named by `fields`, or an empty list when
// one of them is no chemical symbol. VASP writes "Mg_pv" or "O/..." for some
// potentials: the symbol is what comes before "_" or "/".
template <class Fields>
std::vector<long long> species_of(const Fields& fields) {
  std::vector<long long> numbers;
  for (std::string_view field : fields) {
    // find gives npos, the largest value, for a mark that is absent, so min picks the first mark
    // there is and a field with neither stays whole: "Mg_pv" becomes "Mg".
    field = field.substr(0, std::min(field.find('_'), field.find('/')));
    const auto number = atomic_number_of(field);
    // One unknown name empties the whole list, so that it cannot come out shorter and shifted
    // against the atom counts.
    if (!number) return {};
    numbers.push_back(*number);
  }
  return numbers;
}

// After a grid's values: tolerates what the field's own readers do, zeros
// that pad the last value line to its width; any other value more is a
// long list.
void refuse_values_after(const VolumeText& text, std::size_t count) {
  const auto extra = text.trailing_field();
  if (!extra) return;
  for (std::size_t n = *extra; n <= text.fields().size(); ++n) {
    const auto value = number_field(text.fields()[n - 1]);
    if (!value || *value != 0.0) {
      if (!value) text.fail_at_field(n, "is \"" + std::string(text.fields()[n - 1]) + "\" after the grid values");
      text.fail_long(n, count, "grid values");
    }
  }
}

// Moves past the grid whose values begin on the current line and what
// follows it (augmentation occupancies, a line per ion) to the point counts
// of the next grid, which repeat `count_fields`; false at the end of the text.
bool skip_to_next_grid(VolumeText& text, std::size_t count, const std::vector<std::string>& count_fields) {
  // The values are read through and dropped, to get past them to the lines where the next counts
  // may stand.
  text.read_values(1, count, "grid values", [](std::size_t, double) {},
                   [](std::string_view field) { return field.starts_with("augmentation"); });
  while (text.next()) {
    const auto& fields = text.fields();
    // Compared as text, field by field, so the repeated counts must be written as they were the
    // first time.
    if (fields.size() == count_fields.size() && std::equal(fields.begin(), fields.end(), count_fields.begin())) return true;
  }
  return false;
}

}  // namespace

Volume read_vasp_volume(VolumeText& text, const VolumeReading& reading, VolumeQuantity holds) {
  Volume volume;
  volume.file = text.file();
  // Settled before the values are read, as it decides at the end whether they are divided by the
  // cell volume.
  volume.quantity = reading.quantity.value_or(holds);
  volume.structure = StructureKind::crystal;
  volume.periodic = true;

  text.require_line("its title line");
  volume.title = std::string(text.line());
  // Copied because the title is searched for species after the atom counts have been read.
  const std::vector<std::string_view> title_views = text.fields();
  const std::vector<std::string> title_fields(title_views.begin(), title_views.end());
  const std::string title_text(text.line());

  text.require_line("the scale factor on line 2");
  const double scale = text.number(1, "scale factor");
  if (scale == 0.0 || !std::isfinite(scale)) text.fail_at_field(1, "(scale factor) is 0 or not finite");

  std::array<Point3, 3> raw;
  for (std::size_t n = 0; n < 3; ++n) {
    text.require_line("lattice vector " + std::to_string(n + 1));
    const std::string what = "lattice vector " + std::to_string(n + 1);
    raw[n] = {text.number(1, what + " x"), text.number(2, what + " y"), text.number(3, what + " z")};
  }
  const double raw_volume = std::fabs(determinant(raw));
  // Written as a negated comparison so that a NaN volume fails too.
  if (!(raw_volume > 0.0) || !std::isfinite(raw_volume)) text.fail("the lattice vectors span no volume");
  // A negative scale is the wanted cell volume in Å³, not a length factor. With vectors spanning 8
  // Å³ and a scale of -64 the factor is cbrt(64 / 8) = 2, which gives a cell of 8 · 2³ = 64 Å³.
  const double factor = scale > 0.0 ? scale : std::cbrt(-scale / raw_volume);
  std::array<Point3, 3> lattice;  // Å
  for (std::size_t n = 0; n < 3; ++n) lattice[n] = times(raw[n], factor);

  // VASP 5 names the species on a line of their own; VASP 4 leaves them to
  // the title.
  text.require_line("the species or their atom counts on line 6");
  std::vector<long long> species;
  // A first field that is no whole number cannot be an atom count, so the line is taken as species
  // names.
  if (!text.fields().empty() && !parse_integer(text.fields().front())) {
    species = species_of(text.fields());
    if (species.empty()) text.fail("names species that are not chemical symbols: \"" + std::string(text.line()) + "\"");
    text.require_line("the atom counts per species on line 7");
  }
  std::vector<long long> counts;
  for (std::size_t n = 1; n <= text.fields().size(); ++n) {
    const long long count = text.whole_number(n, "atom count of species " + std::to_string(n));
    if (count < 0 || count > largest_grid) text.fail_at_field(n, "(atom count) is " + std::to_string(count) + ", not a usable count");
    counts.push_back(count);
  }
  if (counts.empty()) text.fail("holds no atom counts");
  // Species given by the caller win over the title, but must agree with a species line and with
  // the number of counts.
  if (!reading.species.empty()) {
    if (reading.species.size() != counts.size()) {
      text.fail("gives atom counts for " + std::to_string(counts.size()) + " species, but " +
                std::to_string(reading.species.size()) + " species are given (--species)");
    }
    if (!species.empty() && species != reading.species) {
      text.fail("names its species on line 6, and other ones are given (--species)");
    }
    species = reading.species;
  } else if (species.empty()) {
    const auto from_title = species_of(title_fields);
    if (from_title.size() < counts.size()) {
      text.fail("gives atom counts for " + std::to_string(counts.size()) +
                " species, but no line names them (a VASP 4 file) and the title \"" + title_text +
                "\" does not either: give them with --species, in the order of the counts (--species Fe,O)");
    }
    // The title may go on with further symbols; the first ones, as many as there are counts, are
    // used: "Mg O Fe" with two counts gives Mg and O.
    species.assign(from_title.begin(), from_title.begin() + static_cast<long>(counts.size()));
  } else if (species.size() != counts.size()) {
    text.fail("gives " + std::to_string(counts.size()) + " atom counts for " + std::to_string(species.size()) +
              " species");
  }

  text.require_line("the coordinate kind (Direct or Cartesian)");
  // A line beginning with S announces selective dynamics and comes before the coordinate kind, so
  // it is stepped over.
  if (!text.line().empty() && (text.line().front() == 'S' || text.line().front() == 's')) {
    text.require_line("the coordinate kind (Direct or Cartesian)");
  }
  const char kind = text.line().empty() ? ' ' : text.line().front();
  const bool cartesian = kind == 'C' || kind == 'c' || kind == 'K' || kind == 'k';
  if (!cartesian && kind != 'D' && kind != 'd') {
    text.fail("is \"" + std::string(text.line()) + "\", not Direct or Cartesian");
  }
  for (std::size_t s = 0; s < counts.size(); ++s) {
    for (long long n = 0; n < counts[s]; ++n) {
      text.require_line("the position of atom " + std::to_string(volume.atoms.size() + 1));
      const Point3 p{text.number(1, "atom position 1"), text.number(2, "atom position 2"), text.number(3, "atom position 3")};
      Point3 angstrom;
      if (cartesian) {
        // Cartesian positions still need the scale; fractional ones get it through the lattice,
        // which was scaled above.
        angstrom = times(p, factor);
      } else {
        for (std::size_t a = 0; a < 3; ++a) {
          const double f = a == 0 ? p.x : a == 1 ? p.y : p.z;
          angstrom = {angstrom.x + f * lattice[a].x, angstrom.y + f * lattice[a].y, angstrom.z + f * lattice[a].z};
        }
      }
      volume.atoms.push_back({species[s], times(angstrom, 1.0 / bohr_to_ang)});
    }
  }

  text.require_line_with_fields("the grid point counts");
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const long long count = text.whole_number(axis + 1, "grid point count " + std::to_string(axis + 1));
    if (count < 1 || count > largest_grid) {
      text.fail_at_field(axis + 1, "(grid point count " + std::to_string(axis + 1) + ") is " + std::to_string(count) +
                                       ", not a usable point count");
    }
    volume.counts[axis] = count;
  }
  if (text.fields().size() != 3) text.fail("holds " + std::to_string(text.fields().size()) + " fields, the grid point counts are 3");
  if (const std::string fault = grid_too_large(volume.counts); !fault.empty()) text.fail(fault);
  // Kept as text, for recognising the line that opens a later grid.
  const std::vector<std::string> count_fields(text.fields().begin(), text.fields().end());
  const std::size_t count = volume.point_count();
  text.require_line_with_fields("the grid values");
  if (reading.block < 1) text.fail("holds no grid " + std::to_string(reading.block) + "; its grids count from 1");
  // Each pass leaves the text on the count line of the next grid, so a move to its first value
  // line follows. Block 1 needs no pass.
  for (long long block = 1; block < reading.block; ++block) {
    if (!skip_to_next_grid(text, count, count_fields)) {
      throw InputFailure(volume.file, 0,
                         "holds " + std::to_string(block) + (block == 1 ? " grid" : " grids") + ", so no block " +
                             std::to_string(reading.block) +
                             " (a spin-polarised run's second grid is its magnetisation)");
    }
    text.require_line_with_fields("the grid values");
  }
  const auto is_end = [](std::string_view field) { return field.starts_with("augmentation"); };
  volume.values = read_value_block(text, 1, count, "grid values", is_end);
  refuse_values_after(text, count);
  if (text.next_with_fields()) {
    // The next grid's count line, an augmentation block or the end of the text may follow the
    // values. Other numbers mean that the list of values is too long, and other words are refused.
    const bool next_grid = std::equal(count_fields.begin(), count_fields.end(), text.fields().begin(), text.fields().end());
    if (number_field(text.fields().front()) && !next_grid) text.fail_long(1, count, "grid values");
    if (!is_end(text.fields().front()) && !number_field(text.fields().front())) {
      text.fail_at_field(1, "is \"" + std::string(text.fields().front()) +
                                "\" after the grid values, where an augmentation block or the next grid may stand");
    }
  }

  // A density's file holds ρ V in e, V in Å³: divided by V in bohr³ the
  // values are e per bohr³. The ELF and the potential are written as they are.
  if (volume.quantity == VolumeQuantity::density) {
    // The lattice must still be in Å here; the loop below turns it into bohr. A cell of 8 Å³ is
    // about 54 bohr³, so a file value of 54 becomes about 1 e per bohr³.
    const double cell_bohr3 = std::fabs(determinant(lattice)) / (bohr_to_ang * bohr_to_ang * bohr_to_ang);
    for (double& value : volume.values) value /= cell_bohr3;
  }

  for (std::size_t axis = 0; axis < 3; ++axis) {
    lattice[axis] = times(lattice[axis], 1.0 / bohr_to_ang);
    // A step is the lattice vector over the count, not over count - 1, since the periodic grid
    // leaves out the end point: 4 points stand at 0, 1/4, 1/2 and 3/4.
    volume.steps[axis] = times(lattice[axis], 1.0 / static_cast<double>(volume.counts[axis]));
  }
  volume.lattice = lattice;
  return volume;
}

Volume read_vasp_volume(std::string_view input, std::string_view file, const VolumeReading& reading,
                        VolumeQuantity holds) {
  VolumeText text(input, file);
  return read_vasp_volume(text, reading, holds);
}

Volume read_vasp_volume_file(const std::string& path, const VolumeReading& reading, VolumeQuantity holds) {
  VolumeText text(open_text_source(path), path);
  return read_vasp_volume(text, reading, holds);
}

}  // namespace nerovix
