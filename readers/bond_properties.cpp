/*
 * Reads the bond critical point blocks of a topology output and joins them with the atom pairs of
 * the critical point summary into one table, plus the positions of the two atoms of each bond.
 * Blocks and pairs are matched by order alone, so the counts are compared before anything is
 * combined. The layout of a block depends on whether the structure is a crystal and whether the
 * run is open shell; both are settled beforehand and passed in, and small helpers here derive them
 * from marker texts. Atom positions come from the primitive table, looked up by the number inside
 * each pair label.
 */
#include "readers/bond_properties.h"

#include <cmath>
#include <filesystem>
#include <numeric>
#include <system_error>
#include <unordered_map>

#include "base/text_lines.h"
#include "readers/table_builder.h"
#include "readers/topology_text.h"

namespace nerovix {

// Looks for the open shell marker in trho/trho.out below the given directory. The error code keeps
// the existence test from throwing; if the test itself fails, the code goes on to the read instead
// of taking the file as missing.
OpenShell::OpenShell(const std::string& local) {
  const std::string file = local + "/trho/trho.out";
  std::error_code error;
  // A missing file is no failure; one that exists but cannot be read is.
  if (!std::filesystem::exists(file, error) && !error) return;
  open_shell = has_open_shell_marker(read_text_file(file));
}

// Neither marker holds a line end, so a search of the whole text finds
// exactly the lines that contain it.
bool has_open_shell_marker(std::string_view text) { return contains(text, open_shell_marker); }

// Anything without the crystal marker counts as a molecule, an empty text included.
std::string structure_kind(std::string_view text) {
  return std::string(contains(text, crystal_marker) ? crystal_type : molecule_type);
}

// Joins two pair labels into one bond name without atom numbers. The dash of the first label is
// kept as the separator and that of the second is dropped: "C-1" and "O-12" give "C-O".
std::string bcp_elem(std::string_view elem1, std::string_view elem2) {
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string joined;
  for (char c : elem1) {
    if (!is_digit(c)) joined += c;
  }
  for (char c : elem2) {
    if (!is_digit(c) && c != '-') joined += c;
  }
  return joined;
}

namespace {

// What is kept of one block. The marker line is stored so that a surplus block can be reported
// where it starts.
struct BlockValues {
  std::size_t marker_line;  // counted from 0
  double rho, lap, gkin, virial;
};

// Steps through the lines of one block; every line up to the virial line must exist.
class BlockLines {
 public:
  // Starts on the marker line itself, so the first call of next() gives the line after it. The
  // text is held by reference and must outlive this object.
  BlockLines(const TopologyText& text, std::size_t marker) : text_(text), marker_(marker), at_(marker) {}

  // Advances one line and returns its index, counted from 0. The end is tested before the step, so
  // the position never leaves the text.
  std::size_t next() {
    if (at_ + 1 >= text_.line_count()) {
      text_.fail(text_.line_count() - 1, "the file ends before the virial line of the bond critical point block at line " +
                                             std::to_string(marker_ + 1));
    }
    return ++at_;
  }
  std::size_t current() const { return at_; }

  // The numbers after the first `dropped` fields of the next line; `needed`
  // of them at least; `line_kind` names the line in messages.
  std::vector<double> numbers_after(std::size_t dropped, std::size_t needed, std::string_view line_kind) {
    const std::size_t i = next();
    const auto fields = split_fields(text_.line(i));
    if (fields.size() < dropped + needed) {
      text_.fail(i, "the " + std::string(line_kind) + " line of the bond critical point block at line " +
                        std::to_string(marker_ + 1) + " needs " + std::to_string(needed) + " numbers after its first " +
                        std::to_string(dropped) + " fields, it has " + std::to_string(fields.size()) + " fields");
    }
    std::vector<double> values;
    // All remaining fields are parsed, not just the needed ones. With 3 dropped and 3 needed, the
    // line must have 6 fields, and the first value returned is field 4.
    for (std::size_t f = dropped + 1; f <= fields.size(); ++f) {
      values.push_back(text_.number_field(i, fields, f, "a value of the " + std::string(line_kind) + " line"));
    }
    return values;
  }

 private:
  const TopologyText& text_;
  std::size_t marker_;
  std::size_t at_;
};

// Collects the blocks in file order. The calls on BlockLines must follow the order of the lines,
// since each one consumes a line; a wrong crystal or open shell flag would shift every value after
// it.
std::vector<BlockValues> read_blocks(const TopologyText& text, bool crystal, bool open_shell) {
  const std::size_t rest_of_block = open_shell ? 11 : 10;
  std::vector<BlockValues> blocks;
  for (std::size_t i = 0; i < text.line_count(); ++i) {
    if (!contains(text.line(i), bcp_block_marker)) continue;
    BlockLines lines(text, i);
    lines.next();  // coordinates of the point
    if (crystal) lines.next();  // its fractional coordinates
    const auto density = lines.numbers_after(3, 3, "density");
    if (open_shell) lines.next();  // spin density
    const auto kinetic = lines.numbers_after(5, 1, "kinetic energy");
    const auto virial = lines.numbers_after(3, 1, "virial");
    // The second density number is required by the count above but not kept.
    blocks.push_back({i, density[0], density[2], kinetic[0], virial[0]});
    // The rest of the block is passed over; a file that ends there is complete enough.
    i = std::min(lines.current() + rest_of_block, text.line_count() - 1);
  }
  return blocks;
}

// Makes sure that block n and pair n both exist for every n, which the caller's indexing needs.
// With 3 rows and 5 blocks the message names block 4 at its marker; with 5 rows and 3 blocks it
// names point 4 at its summary line. Those summary lines are counted from 1, hence the
// subtraction.
void check_block_count(const TopologyText& text, const std::vector<BlockValues>& blocks,
                       const CriticalPointList& list) {
  const std::size_t rows = list.pairs.size();
  if (blocks.size() > rows) {
    text.fail(blocks[rows].marker_line, "bond critical point block " + std::to_string(rows + 1) +
                                            " has no row in the critical point summary, which lists " +
                                            std::to_string(rows) + " bond critical points");
  }
  if (blocks.size() < rows) {
    text.fail(list.bcp_lines[blocks.size()] - 1,
              "bond critical point " + std::to_string(blocks.size() + 1) + " of the summary has no block (\"" +
                  std::string(bcp_block_marker) + "\"); the file holds " + std::to_string(blocks.size()));
  }
}

// The atom number of a pair label: the text after its first "-".
long long atom_number(const TopologyText& text, std::string_view label, std::size_t line) {
  // "C-12" gives 12. A label without a dash is parsed whole, so "12" passes and "C" fails.
  const std::size_t dash = label.find('-');
  const std::string_view number = dash == std::string_view::npos ? label : label.substr(dash + 1);
  const auto value = parse_integer(number);
  if (!value) {
    text.fail(line - 1, "the atom number \"" + std::string(number) + "\" of the pair label \"" + std::string(label) +
                            "\" is not an integer");
  }
  return *value;
}

// Finds the position of an atom in angstrom by its label. It keeps references into the primitive
// table, which must outlive it.
class AtomPositions {
 public:
  explicit AtomPositions(const Table& primitive)
      : labels_(primitive.labels()),
        x_(primitive.numbers(column::x_angstrom.name)),
        y_(primitive.numbers(column::y_angstrom.name)),
        z_(primitive.numbers(column::z_angstrom.name)) {
    // The map goes through the labels, so the lookup does not assume that atom n is in row n - 1.
    for (std::size_t r = 0; r < labels_.size(); ++r) row_of_.emplace(labels_[r], r);
  }

  Point3 of(const TopologyText& text, long long atom, std::string_view label, std::size_t line) const {
    const auto found = row_of_.find(atom);
    if (found == row_of_.end()) {
      text.fail(line - 1, "the pair label \"" + std::string(label) + "\" names atom " + std::to_string(atom) +
                              ", but the primitive cell has atoms 1 to " + std::to_string(labels_.size()));
    }
    const std::size_t r = found->second;
    return {x_[r], y_[r], z_[r]};
  }

 private:
  const std::vector<long long>& labels_;
  const NumberColumn& x_;
  const NumberColumn& y_;
  const NumberColumn& z_;
  std::unordered_map<long long, std::size_t> row_of_;
};

}  // namespace

// Builds one row and one pair of end points per block. The blocks are read and counted first, so a
// mismatch with the summary is reported before any pair label is parsed.
BondProperties read_bond_properties(std::string_view output, std::string_view file, std::string_view str_type,
                                    bool open_shell, const Table& primitive, const CriticalPointList& list) {
  const TopologyText text(output, file);
  const auto blocks = read_blocks(text, str_type == crystal_type, open_shell);
  check_block_count(text, blocks, list);

  const AtomPositions atoms(primitive);
  BondProperties result;
  TextColumn elem1, elem2, joined;
  NumberColumn lap, adim_ratio, bond_degree, rho;
  for (std::size_t n = 0; n < blocks.size(); ++n) {
    const BlockValues& block = blocks[n];
    const AtomPair& pair = list.pairs[n];
    elem1.push_back(pair.elem1);
    elem2.push_back(pair.elem2);
    joined.push_back(bcp_elem(pair.elem1, pair.elem2));
    lap.push_back(block.lap);
    // For a virial of -0.6, a kinetic energy of 0.4 and a density of 0.25 the ratio is 1.5 and the
    // bond degree below is (-0.6 + 0.4) / 0.25 = -0.8. The sign of the virial is dropped in the
    // ratio only.
    adim_ratio.push_back(std::fabs(block.virial) / block.gkin);
    bond_degree.push_back((block.virial + block.gkin) / block.rho);
    rho.push_back(block.rho);

    Point3 end_i, end_j;
    const long long a = atom_number(text, pair.elem1, pair.elem1_line);
    // Atom number 0 in either label means that no position is looked up, and both ends keep their
    // default value. The second label is parsed only if the first number is not 0.
    if (a != 0) {
      const long long b = atom_number(text, pair.elem2, pair.elem2_line);
      if (b != 0) {
        end_i = atoms.of(text, a, pair.elem1, pair.elem1_line);
        end_j = atoms.of(text, b, pair.elem2, pair.elem2_line);
      }
    }
    // Appended for every block, with or without a lookup, so that entry n of both lists belongs to
    // the table row with label n + 1.
    result.list_i_elem.push_back(end_i);
    result.list_j_elem.push_back(end_j);
  }

  std::vector<long long> labels(blocks.size());
  // Labels run from 1 to the number of blocks; without blocks the table has no rows.
  std::iota(labels.begin(), labels.end(), 1);
  TableBuilder properties(properties_table, TableSource::topology_output, std::move(labels));
  properties.add(column::elem1, std::move(elem1));
  properties.add(column::elem2, std::move(elem2));
  properties.add(column::bcp_elem, std::move(joined));
  properties.add(column::lap, std::move(lap));
  properties.add(column::adim_ratio, std::move(adim_ratio));
  properties.add(column::bond_degree, std::move(bond_degree));
  properties.add(column::rho, std::move(rho));
  result.properties = std::move(properties).table();
  return result;
}

}  // namespace nerovix
