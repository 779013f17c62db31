/*
 * Turns XSF text into a Volume, section by section. XsfReader::read looks at the first field of
 * each keyword line and calls the method for that section, which consumes the section's lines from
 * the shared VolumeText; ATOMS has no end mark, so its method stops on the next keyword and hands
 * that line back. Lengths pass through from_angstrom as they are read. Whether the grid is
 * periodic is decided only after the last line, because lattice, structure and datagrid may come
 * in any order.
 */
#include "formats/xsf_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "base/atom_symbol.h"
#include "base/failure.h"
#include "base/length_units.h"
#include "base/text_lines.h"
#include "readers/grid_counts.h"
#include "readers/plot_window.h"
#include "readers/volume_text.h"

namespace nerovix {

namespace {

// Works on the current line, so the caller must have moved to it first. The field count is exact:
// a fourth number is an error, not ignored.
Point3 read_vector(const VolumeText& text, const std::string& what) {
  if (text.fields().size() != 3) text.fail("holds " + std::to_string(text.fields().size()) + " fields, " + what + " needs 3");
  return from_angstrom({text.number(1, what + " x"), text.number(2, what + " y"), text.number(3, what + " z")});
}

// Tells where an ATOMS section ends. ANIMSTEPS and words that read() does not know as openings are
// listed too, so that they reach read() and fail there as keywords rather than as bad atoms.
bool is_keyword(std::string_view field) {
  static constexpr std::string_view keywords[] = {
      "MOLECULE",  "POLYMER",  "SLAB",      "CRYSTAL",   "ATOMS",    "PRIMVEC",  "CONVVEC",
      "PRIMCOORD", "CONVCOORD", "ANIMSTEPS", "BEGIN_INFO", "END_INFO"};
  for (const auto keyword : keywords) {
    if (field == keyword) return true;
  }
  return field.starts_with("BEGIN_BLOCK_") || field.starts_with("END_BLOCK_");
}

// ATOMS is not among them: it opens a section with lines of its own, while these words only set
// the kind.
std::optional<StructureKind> structure_of(std::string_view keyword) {
  if (keyword == "MOLECULE") return StructureKind::molecule;
  if (keyword == "POLYMER") return StructureKind::polymer;
  if (keyword == "SLAB") return StructureKind::slab;
  if (keyword == "CRYSTAL") return StructureKind::crystal;
  return std::nullopt;
}

// Good for one file and one call of read(), which moves the volume out. It keeps references to the
// text and the reading, so both must outlive it.
class XsfReader {
 public:
  XsfReader(VolumeText& text, const VolumeReading& reading) : text_(text), reading_(reading) {
    volume_.file = text.file();
    // Datagrids are counted up from 1 and compared for equality, so a smaller number would never
    // match and the whole file would be read in vain.
    if (reading.block < 1) throw InputFailure(volume_.file, 0, "holds no datagrid " + std::to_string(reading.block) + "; its datagrids count from 1");
  }

  Volume read() {
    bool pending = false;  // the current line is a keyword not yet handled
    // The order of the test matters: with a keyword pending, the next line must not be fetched, or
    // the keyword that ended the atoms would be lost.
    while (pending || text_.next_with_fields("#")) {
      pending = false;
      const std::string_view keyword = text_.fields().front();
      if (const auto kind = structure_of(keyword)) {
        // A later structure keyword replaces an earlier one; the line is kept for the failure
        // about a missing lattice below.
        volume_.structure = *kind;
        structure_line_ = text_.line_number();
        continue;
      }
      if (keyword == "ANIMSTEPS") text_.fail("is an animation (ANIMSTEPS); only files of one structure can be read");
      if (keyword == "PRIMVEC") {
        volume_.lattice = read_cell("PRIMVEC");
      } else if (keyword == "CONVVEC") {
        // Read so that its three lines are checked and passed over; the result is dropped, as only
        // PRIMVEC gives the lattice.
        read_cell("CONVVEC");
      } else if (keyword == "PRIMCOORD") {
        read_coordinates(true);
      } else if (keyword == "CONVCOORD") {
        read_coordinates(false);
      } else if (keyword == "ATOMS") {
        pending = read_atoms();
      } else if (keyword == "BEGIN_INFO") {
        skip_to("END_INFO");
      } else if (keyword == "BEGIN_BLOCK_DATAGRID_3D" || keyword == "BEGIN_BLOCK_DATAGRID3D") {
        read_grid_block();
      } else if (keyword.starts_with("BEGIN_BLOCK_")) {
        // 12 is the length of "BEGIN_BLOCK_", so BEGIN_BLOCK_DATAGRID_2D is skipped up to
        // END_BLOCK_DATAGRID_2D. The 3D names must be tested before this branch, which would skip
        // them as well.
        skip_to("END_BLOCK_" + std::string(keyword.substr(12)));
      } else {
        text_.fail_at_field(1, "is \"" + std::string(keyword) + "\", not an XSF keyword");
      }
    }
    if (grids_seen_ == 0) throw InputFailure(volume_.file, 0, "holds no BEGIN_BLOCK_DATAGRID_3D block, so no volume");
    if (grids_seen_ < reading_.block) {
      std::string names;
      for (const std::string& name : grid_names_) names += (names.empty() ? "" : ", ") + name;
      throw InputFailure(volume_.file, 0,
                         "holds " + std::to_string(grids_seen_) + (grids_seen_ == 1 ? " datagrid (" : " datagrids (") +
                             names + "), so no block " + std::to_string(reading_.block));
    }
    // decide_periodic relies on this check: it dereferences the lattice of a crystal without
    // testing it.
    if (volume_.structure != StructureKind::molecule && !volume_.lattice) {
      throw InputFailure(volume_.file, structure_line_,
                         std::string("is a ") + structure_kind_name(volume_.structure) +
                             " but gives no lattice vectors (PRIMVEC)");
    }
    // A molecule has no lattice, so vectors given by a stray PRIMVEC are discarded.
    if (volume_.structure == StructureKind::molecule) volume_.lattice.reset();
    decide_periodic();
    return std::move(volume_);
  }

 private:
  std::array<Point3, 3> read_cell(const std::string& keyword) {
    std::array<Point3, 3> cell;
    for (int n = 0; n < 3; ++n) {
      text_.require_line_with_fields("the " + keyword + " vectors", "#");
      cell[static_cast<std::size_t>(n)] = read_vector(text_, keyword + " vector " + std::to_string(n + 1));
    }
    return cell;
  }

  VolumeAtom read_atom() {
    VolumeAtom atom;
    const std::string_view species = text_.field(1, "atom");
    // The number is tried first, then the symbol, so "6" and "C" give the same atom.
    if (const auto number = parse_integer(species)) {
      atom.atomic_number = *number;
    } else if (const auto from_symbol = atomic_number_of(species)) {
      atom.atomic_number = *from_symbol;
    } else {
      text_.fail_at_field(1, "(atom) is \"" + std::string(species) + "\", neither an atomic number nor a chemical symbol");
    }
    if (atom.atomic_number < 1 || atom.atomic_number > 112) {
      text_.fail_at_field(1, "(atomic number) is " + std::to_string(atom.atomic_number) + ", not one of 1 to 112");
    }
    // Five or six fields would be a force cut short, so they are refused. The three force fields
    // are counted but not parsed.
    if (text_.fields().size() != 4 && text_.fields().size() != 7) {
      text_.fail("holds " + std::to_string(text_.fields().size()) +
                 " fields; an atom is its species and position, optionally with a force (4 or 7 fields)");
    }
    atom.position = from_angstrom({text_.number(2, "atom x"), text_.number(3, "atom y"), text_.number(4, "atom z")});
    return atom;
  }

  // With `keep` false (CONVCOORD) the atoms are parsed and checked just the same, then dropped,
  // which leaves the text after the section.
  void read_coordinates(bool keep) {
    text_.require_line_with_fields("the atom count of the coordinates", "#");
    const long long count = text_.whole_number(1, "atom count");
    if (count < 0 || count > largest_grid) text_.fail_at_field(1, "(atom count) is " + std::to_string(count) + ", not a usable count");
    if (text_.fields().size() >= 2) text_.whole_number(2, "coordinate count");
    // Grows as atoms are read and reserves nothing, so a huge count in a short file fails at the
    // missing line instead of claiming memory.
    std::vector<VolumeAtom> atoms;
    for (long long n = 0; n < count; ++n) {
      text_.require_line_with_fields("atom " + std::to_string(n + 1) + " of " + std::to_string(count), "#");
      atoms.push_back(read_atom());
    }
    if (keep) volume_.atoms = std::move(atoms);
  }

  // Atoms up to the next keyword; true when a keyword line ends them.
  bool read_atoms() {
    // A second ATOMS section replaces the atoms of the first instead of adding to them.
    volume_.atoms.clear();
    while (text_.next_with_fields("#")) {
      if (is_keyword(text_.fields().front())) return true;
      volume_.atoms.push_back(read_atom());
    }
    return false;
  }

  void skip_to(const std::string& end) {
    const std::size_t start = text_.line_number();
    // Uses next(), which can give lines without fields, hence the test before front(). The skipped
    // lines are not checked in any way.
    while (text_.next()) {
      if (!text_.fields().empty() && text_.fields().front() == end) return;
    }
    throw InputFailure(volume_.file, start, "the block that begins here has no " + end);
  }

  // A datagrid block: its name, then datagrids up to END_BLOCK_DATAGRID_3D.
  // The one the reading asks for is read, the others passed over.
  void read_grid_block() {
    const std::size_t block_line = text_.line_number();
    // The block's name line; some writers leave it out.
    text_.require_line_with_fields("the name of the datagrid block", "#");
    // When the name is left out, the line just read already opens a datagrid; pending keeps the
    // loop from fetching another line and losing it.
    bool pending = opens_grid(text_.fields().front());
    for (;;) {
      if (!pending && !text_.next_with_fields("#")) break;
      pending = false;
      const std::string_view first = text_.fields().front();
      if (first.starts_with("END_BLOCK_DATAGRID")) return;
      if (!opens_grid(first)) {
        text_.fail_at_field(1, "is \"" + std::string(first) + "\", not BEGIN_DATAGRID_3D_<name>");
      }
      // Copied before the datagrid is read, since the current line changes then. The names serve
      // the message about a block number that is too high.
      grid_names_.emplace_back(first);
      // The count runs on across blocks: with two datagrids in the first block and three in the
      // second, number 4 is the second one of the second block.
      if (++grids_seen_ == reading_.block) {
        read_grid();
      } else {
        skip_grid();
      }
    }
    throw InputFailure(volume_.file, block_line, "the datagrid block that begins here has no END_BLOCK_DATAGRID_3D");
  }

  static bool opens_grid(std::string_view field) {
    return field.starts_with("BEGIN_DATAGRID_3D") || field.starts_with("DATAGRID_3D");
  }

  void skip_grid() {
    const std::size_t start = text_.line_number();
    while (text_.next()) {
      // Looks at every field, not just the first, because the end mark may follow the last values
      // on their line.
      for (const std::string_view field : text_.fields()) {
        if (field.starts_with("END_DATAGRID")) return;
      }
    }
    throw InputFailure(volume_.file, start, "the datagrid that begins here has no END_DATAGRID_3D");
  }

  void read_grid() {
    volume_.title = std::string(text_.fields().front());
    text_.require_line_with_fields("the datagrid's point counts", "#");
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const long long count = text_.whole_number(axis + 1, "point count " + std::to_string(axis + 1));
      // At least 2, because the step divides by the count less one.
      if (count < 2 || count > largest_grid) {
        text_.fail_at_field(axis + 1, "(point count " + std::to_string(axis + 1) + ") is " + std::to_string(count) +
                                          "; a general grid has at least its two end points");
      }
      volume_.counts[axis] = count;
    }
    if (text_.fields().size() != 3) text_.fail("holds " + std::to_string(text_.fields().size()) + " fields, the point counts are 3");
    // Must stay ahead of point_count() and the reading of the values, which both depend on the
    // counts being usable.
    if (const std::string fault = grid_too_large(volume_.counts); !fault.empty()) text_.fail(fault);
    text_.require_line_with_fields("the datagrid's origin", "#");
    volume_.origin = read_vector(text_, "origin");
    for (std::size_t axis = 0; axis < 3; ++axis) {
      text_.require_line_with_fields("the datagrid's spanning vectors", "#");
      spans_[axis] = read_vector(text_, "spanning vector " + std::to_string(axis + 1));
      // Eleven points on a 10 Å span have ten gaps, so the step is 1 Å.
      const double over = 1.0 / static_cast<double>(volume_.counts[axis] - 1);
      volume_.steps[axis] = {spans_[axis].x * over, spans_[axis].y * over, spans_[axis].z * over};
    }
    const std::size_t count = volume_.point_count();
    text_.require_line_with_fields("the datagrid's values", "#");
    volume_.values = read_value_block(text_, 1, count, "datagrid values",
                                      [](std::string_view field) { return field.starts_with("END_DATAGRID"); });
    // Checks the field after the last value. Another number there means more values than the
    // counts ask for, and gets its own message; any other word is reported as a missing end mark.
    const auto closing = [&](std::size_t field) {
      const std::string_view end = text_.fields()[field - 1];
      if (end.starts_with("END_DATAGRID")) return;
      if (number_field(end)) text_.fail_long(field, count, "datagrid values");
      text_.fail_at_field(field, "is \"" + std::string(end) + "\" where END_DATAGRID_3D closes the datagrid");
    };
    // The end mark may share the line of the last value or stand on the next line with fields.
    if (const auto extra = text_.trailing_field()) {
      closing(*extra);
    } else {
      text_.require_line_with_fields("END_DATAGRID_3D");
      closing(1);
    }
  }

  // A crystal's grid is one periodic cell when it spans the cell with its
  // end planes (the last plane repeats the first, and is dropped), or spans
  // the cell times (n + 1)/n with n points, as ASE writes a periodic grid of
  // n points; any other grid is a box.
  void decide_periodic() {
    if (volume_.structure != StructureKind::crystal) return;
    const auto& cell = *volume_.lattice;
    // Compares whole vectors, so a span of the right length but another direction does not match.
    // For a 10 Å cell vector the tolerance is 1e-5 Å; below 2 Å the fixed 2e-6 Å takes over.
    const auto spans_times = [&](std::size_t axis, double factor) {
      const Point3 d{spans_[axis].x - cell[axis].x * factor, spans_[axis].y - cell[axis].y * factor,
                     spans_[axis].z - cell[axis].z * factor};
      const double length = std::sqrt(cell[axis].x * cell[axis].x + cell[axis].y * cell[axis].y + cell[axis].z * cell[axis].z);
      // ASE writes the spans with 6 decimals in Å.
      return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= std::max(1e-6 * length, 2e-6 / bohr_to_ang);
    };
    bool with_end_points = true, as_ase_writes = true;
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const double n = static_cast<double>(volume_.counts[axis]);
      with_end_points = with_end_points && spans_times(axis, 1.0);
      // With n = 10 and a 10 Å cell vector this wants a span of 11 Å, where the test above wants
      // 10 Å. One axis that does not match rules the form out for the grid.
      as_ase_writes = as_ase_writes && spans_times(axis, (n + 1.0) / n);
    }
    if (as_ase_writes) {
      for (std::size_t axis = 0; axis < 3; ++axis) {
        const double over = 1.0 / static_cast<double>(volume_.counts[axis]);
        // Replaces the step from read_grid, which divided by n - 1: in the same example 11/9 Å
        // becomes 10/10 = 1 Å. No value is dropped here.
        volume_.steps[axis] = {cell[axis].x * over, cell[axis].y * over, cell[axis].z * over};
      }
      volume_.periodic = true;
      return;
    }
    if (!with_end_points) return;
    // In place: a point's place in the cell is never after its place in the
    // file, so moving them in order overwrites only points already moved,
    // and no second copy of a large grid is made.
    const auto [n0, n1, n2] = volume_.counts;
    // A 3 x 3 x 3 grid keeps 2 x 2 x 2 = 8 of its 27 values; point (0, 1, 0) moves from place 3 to
    // place 2. The counts must keep the file's numbers until the loops are done, because at()
    // finds points in the old layout.
    std::size_t kept = 0;
    for (long long k = 0; k + 1 < n2; ++k) {
      for (long long j = 0; j + 1 < n1; ++j) {
        for (long long i = 0; i + 1 < n0; ++i) volume_.values[kept++] = volume_.at(i, j, k);
      }
    }
    volume_.values.resize(kept);
    // The steps need no change: the span over the old count less one is the cell over the new
    // count.
    for (auto& count : volume_.counts) --count;
    volume_.periodic = true;
  }

  VolumeText& text_;
  const VolumeReading& reading_;
  long long grids_seen_ = 0;
  std::vector<std::string> grid_names_;
  Volume volume_;
  // The full spanning vectors in the units of the lattice, kept because the volume stores only
  // steps and decide_periodic compares spans.
  std::array<Point3, 3> spans_;
  std::size_t structure_line_ = 0;
};

}  // namespace

// Each entry point builds a fresh reader; they differ only in where the VolumeText comes from,
// here from the caller, who keeps it.
Volume read_xsf(VolumeText& text, const VolumeReading& reading) { return XsfReader(text, reading).read(); }

Volume read_xsf(std::string_view input, std::string_view file, const VolumeReading& reading) {
  VolumeText text(input, file);
  return XsfReader(text, reading).read();
}

Volume read_xsf_file(const std::string& path, const VolumeReading& reading) {
  VolumeText text(open_text_source(path), path);
  return XsfReader(text, reading).read();
}

}  // namespace nerovix
