/*
 * Turns the critical point summary of a topology output into three position tables and a list of
 * atom pairs. The text is scanned for the summary header, the signatures after it are counted, and
 * that count caps the rows the final pass may take. The final pass sorts each row by the
 * signatures its fields contain, and a bond row also takes in the lines below it. Points, pairs
 * and line numbers of bonds are appended in the same step, so one index refers to the same bond in
 * all three.
 */
#include "readers/critical_point_list.h"

#include <array>
#include <numeric>
#include <optional>

#include "base/text_lines.h"
#include "readers/table_builder.h"
#include "readers/topology_text.h"

namespace nerovix {

Table point_table(const TableSchema& schema, TableSource source, const std::vector<Point3>& angstrom) {
  if (angstrom.empty()) return Table();
  NumberColumn x, y, z;
  for (const Point3& p : angstrom) {
    x.push_back(p.x);
    y.push_back(p.y);
    z.push_back(p.z);
  }
  std::vector<long long> labels(angstrom.size());
  std::iota(labels.begin(), labels.end(), 1);
  TableBuilder table(schema, source, std::move(labels));
  table.add(column::x_angstrom, std::move(x));
  table.add(column::y_angstrom, std::move(y));
  table.add(column::z_angstrom, std::move(z));
  return std::move(table).table();
}

namespace {

constexpr std::size_t lines_after_header = 5;
constexpr std::array<std::string_view, 4> signatures = {bcp_signature, rcp_signature, ccp_signature,
                                                        attractor_signature};

// The first line of the table section: five lines after the header.
std::optional<std::size_t> table_section_start(const TopologyText& text) {
  for (std::size_t i = 0; i < text.line_count(); ++i) {
    if (!contains(text.line(i), summary_header_marker)) continue;
    // Only the five skipped lines must exist. With the header at index 10 and 16 lines in all, the
    // result is 16, one past the end, and the loops that start there find no rows.
    if (i + lines_after_header >= text.line_count()) {
      text.fail(text.line_count() - 1, "the file ends within the " + std::to_string(lines_after_header) +
                                           " lines after the critical point summary header at line " +
                                           std::to_string(i + 1));
    }
    return i + 1 + lines_after_header;
  }
  return std::nullopt;
}

// T: the fields of the section that equal a signature.
std::size_t signature_total(const TopologyText& text, std::size_t start) {
  // The count runs to the end of the text and includes signatures on lines the row loop skips, so
  // it is a cap on rows and not the length of the table.
  std::size_t total = 0;
  for (std::size_t i = start; i < text.line_count(); ++i) {
    for (auto field : split_fields(text.line(i))) {
      for (auto signature : signatures) total += field == signature ? 1 : 0;
    }
  }
  return total;
}

// Which signatures the fields of a line contain, in the order of `signatures`.
std::array<bool, 4> kinds_of(const std::vector<std::string_view>& fields) {
  std::array<bool, 4> kinds{};
  for (auto field : fields) {
    for (std::size_t s = 0; s < signatures.size(); ++s) kinds[s] = kinds[s] || contains(field, signatures[s]);
  }
  return kinds;
}

// The pair label of a pair line: its 2nd field, "-", its 3rd field.
std::string pair_label(const TopologyText& text, std::size_t i) {
  const auto fields = split_fields(text.line(i));
  if (fields.size() < 3) {
    text.fail(i, "an atom pair line needs 3 fields (..., element, atom number), it has " +
                     std::to_string(fields.size()));
  }
  return std::string(fields[1]) + "-" + std::string(fields[2]);
}

}  // namespace

CriticalPointList read_critical_point_list(std::string_view output, std::string_view file) {
  const TopologyText text(output, file);
  const auto start = table_section_start(text);
  if (!start) text.fail_file("no line holds the critical point summary header (\"" + std::string(summary_header_marker) + "\")");
  const std::size_t total = signature_total(text, *start);

  CriticalPointList list;
  std::vector<Point3> bcp, rcp, ccp;
  std::size_t rows = 0;
  for (std::size_t i = *start; i < text.line_count() && rows < total; ++i) {
    const auto fields = split_fields(text.line(i));
    // A row has at least six fields. This passes over block titles such as "CP TYPE : (3,-1)",
    // which hold a signature in only four.
    if (fields.size() <= 5) continue;
    const auto kinds = kinds_of(fields);
    if (!(kinds[0] || kinds[1] || kinds[2] || kinds[3])) continue;
    // Attractor rows count toward the total as well, though nothing of them is stored.
    ++rows;
    if (kinds[0] || kinds[1] || kinds[2]) {
      const double x = text.number_field(i, fields, 2, "x in angstrom");
      const double y = text.number_field(i, fields, 3, "y in angstrom");
      const double z = text.number_field(i, fields, 4, "z in angstrom");
      if (kinds[1]) rcp.push_back({x, y, z});
      if (kinds[2]) ccp.push_back({x, y, z});
      if (kinds[0]) bcp.push_back({x, y, z});
    }
    if (!kinds[0]) continue;
    const std::size_t row_line = i;
    if (i + 3 >= text.line_count()) {
      text.fail(text.line_count() - 1, "the file ends within the three lines after the bond critical point row at line " +
                                           std::to_string(row_line + 1) + " (a line, then the two atom pair lines)");
    }
    AtomPair pair;
    pair.elem1 = pair_label(text, i + 2);
    pair.elem1_line = i + 3;
    pair.elem2 = pair_label(text, i + 3);
    pair.elem2_line = i + 4;
    list.pairs.push_back(std::move(pair));
    list.bcp_lines.push_back(row_line + 1);
    // Together with the loop's own increment this resumes after the second pair line, so the three
    // lines below a bond row are not tested as rows.
    i += 3;
  }
  list.bcp = point_table(bcp_table, TableSource::topology_output, bcp);
  list.rcp = point_table(rcp_table, TableSource::topology_output, rcp);
  list.ccp = point_table(ccp_table, TableSource::topology_output, ccp);
  return list;
}

}  // namespace nerovix
