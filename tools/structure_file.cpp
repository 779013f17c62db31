/*
 * Parses the line-based structure text into a Structure in bohr. StructureReader moves one cursor
 * through the text: read() chooses by keyword, and read_lattice and read_atoms take their rows
 * from the same cursor, leaving it after their last row. Sections may come in any order, except
 * that UNITS must precede LATTICE and ATOMS. Problems throw InputFailure with the line at fault,
 * or with 0 where the file as a whole is meant.
 */
#include "tools/structure_file.h"

#include <cmath>

#include "readers/plot_window.h"
#include "base/text_lines.h"
#include "base/failure.h"

namespace nerovix::standin {

namespace {

class StructureReader {
 public:
  StructureReader(std::string_view text, std::string_view file) : cursor_(text), file_(file) {}

  Structure read() {
    bool title_seen = false;
    while (auto line = next_content_line()) {
      const auto fields = split_fields(*line);
      // There is a first field, because next_content_line skips blank lines.
      const std::string_view keyword = fields[0];
      if (keyword == "TITLE") {
        once(title_seen, "TITLE");
        // Cut from the line and not joined from the fields, so the spacing inside the title
        // survives.
        structure_.title = std::string(trimmed(trimmed(*line).substr(keyword.size())));
      } else if (keyword == "UNITS") {
        once(units_seen_, "UNITS");
        if (fields.size() != 2 || (fields[1] != "ANGSTROM" && fields[1] != "BOHR")) {
          fail("UNITS takes ANGSTROM or BOHR");
        }
        to_bohr_ = fields[1] == "ANGSTROM" ? 1.0 / bohr_to_ang : 1.0;
      } else if (keyword == "LATTICE") {
        // A throwaway flag for once(); the lasting record is structure_.lattice, which
        // read_lattice sets.
        bool lattice_seen = structure_.lattice.has_value();
        once(lattice_seen, "LATTICE");
        no_more_fields(fields, "LATTICE");
        read_lattice();
      } else if (keyword == "ATOMS") {
        once(atoms_seen_, "ATOMS");
        no_more_fields(fields, "ATOMS");
        read_atoms();
      } else {
        fail("expected TITLE, UNITS, LATTICE or ATOMS, found \"" + std::string(keyword) + "\"");
      }
    }
    if (!atoms_seen_) fail_at(0, "has no ATOMS section");
    // Reached when END directly follows ATOMS.
    if (structure_.atoms.empty()) fail_at(0, "lists no atom");
    // Runs last, because LATTICE may come after ATOMS and the check needs the lattice to find
    // images.
    check_atoms_apart();
    return structure_;
  }

 private:
  // The next line that is neither blank nor a comment.
  std::optional<std::string_view> next_content_line() {
    while (auto line = cursor_.next()) {
      const auto content = trimmed(*line);
      // Only a # at the start of the content makes a comment; after data on a line it counts as
      // part of the fields.
      if (!content.empty() && content.front() != '#') return line;
    }
    return std::nullopt;
  }

  void once(bool& seen, std::string_view keyword) {
    if (seen) fail(std::string(keyword) + " is given twice");
    seen = true;
  }

  void no_more_fields(const std::vector<std::string_view>& fields, std::string_view keyword) {
    if (fields.size() != 1) fail(std::string(keyword) + " stands alone on its line; its rows follow");
  }

  // The factor is applied as each position is read, so a later UNITS could not correct the
  // positions before it.
  void need_units() {
    if (!units_seen_) fail("UNITS (ANGSTROM or BOHR) must come before any position");
  }

  // `fields` must hold three entries from `first` on; both callers check the count beforehand.
  Vec3 position(const std::vector<std::string_view>& fields, std::size_t first, std::string_view what) {
    Vec3 r;
    for (int i = 0; i < 3; ++i) {
      const auto value = parse_number(fields[first + static_cast<std::size_t>(i)]);
      if (!value || !std::isfinite(*value)) {
        fail(std::string(what) + ": \"" + std::string(fields[first + static_cast<std::size_t>(i)]) + "\" is not a number");
      }
      r[i] = *value * to_bohr_;
    }
    return r;
  }

  void read_lattice() {
    need_units();
    std::array<Vec3, 3> lattice;
    for (int row = 0; row < 3; ++row) {
      const auto line = next_content_line();
      if (!line) fail("the file ends before the three LATTICE rows");
      const auto fields = split_fields(*line);
      if (fields.size() != 3) fail("a LATTICE row holds three numbers: x y z");
      lattice[static_cast<std::size_t>(row)] = position(fields, 0, "lattice vector");
    }
    // The sign is ignored, so left-handed vectors are accepted. A volume near 0 would spoil the
    // divisions in fractional_of and in the Promolecule constructor.
    const double volume = dot(lattice[0], cross(lattice[1], lattice[2]));
    if (!(std::fabs(volume) > 1e-6)) fail("the three lattice vectors span no volume");
    structure_.lattice = lattice;
  }

  void read_atoms() {
    need_units();
    while (true) {
      const auto line = next_content_line();
      if (!line) fail("the file ends before the END of the ATOMS section");
      const auto fields = split_fields(*line);
      // Tested before the field count, since a lone END would otherwise be refused as a short atom
      // line.
      if (fields[0] == "END" && fields.size() == 1) return;
      if (fields.size() != 4) fail("an atom line holds the atomic number and x y z, or END closes the section");
      const auto z = parse_integer(fields[0]);
      if (!z || *z < 1 || *z > 112) {
        fail("atomic number \"" + std::string(fields[0]) + "\" is not a whole number from 1 to 112");
      }
      structure_.atoms.push_back({static_cast<int>(*z), position(fields, 1, "atom position")});
      // Grows in step with atoms, so entry i is the line of atom i and check_atoms_apart can name
      // it after the reading is over.
      atom_lines_.push_back(cursor_.line_number());
    }
  }

  // Two nuclei on one spot (or on lattice images of each other) have no
  // meaningful density between them.
  void check_atoms_apart() const {
    const auto& atoms = structure_.atoms;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      for (std::size_t j = i + 1; j < atoms.size(); ++j) {
        Vec3 d = atoms[j].position - atoms[i].position;
        if (structure_.lattice) {
          const auto& l = *structure_.lattice;
          const Vec3 f = fractional_of(l, d);
          // Removes whole lattice translations from the offset: a fractional difference of 0.98
          // becomes -0.02, so atoms close together across a cell face are found.
          d = (f.x - std::round(f.x)) * l[0] + (f.y - std::round(f.y)) * l[1] + (f.z - std::round(f.z)) * l[2];
        }
        // The limit is 0.1 bohr, whatever unit the file uses. The later atom of the pair is
        // reported, and atoms are numbered from 1.
        if (norm(d) < 0.1) {
          fail_at(atom_lines_[j], "atom " + std::to_string(j + 1) + " lies on atom " + std::to_string(i + 1) +
                                      (structure_.lattice ? " or one of its lattice images" : ""));
        }
      }
    }
  }

  [[noreturn]] void fail(const std::string& what) const { fail_at(cursor_.line_number(), what); }
  [[noreturn]] void fail_at(std::size_t line, const std::string& what) const {
    throw InputFailure(file_, line, what);
  }

  LineCursor cursor_;
  std::string_view file_;
  Structure structure_;
  std::vector<std::size_t> atom_lines_;
  bool units_seen_ = false;
  bool atoms_seen_ = false;
  // The starting value is not applied to any position, since need_units insists on UNITS first.
  double to_bohr_ = 1.0;
};

}  // namespace

// Looks for a NUL byte before any parsing, so a binary file gets a message about its kind and not
// a complaint about some keyword.
Structure parse_structure(std::string_view text, std::string_view file) {
  for (char c : text) {
    if (c == '\0') {
      throw InputFailure(file, 0,
                         "is not a structure text of the stand-in program (it holds binary data; is it a "
                         "wavefunction file of the real program?)");
    }
  }
  return StructureReader(text, file).read();
}

}  // namespace nerovix::standin
