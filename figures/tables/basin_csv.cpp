/*
 * Turns any table into CSV, and a basins table into aligned text for a terminal. table_csv()
 * follows whatever columns the table has, whereas basin_text() needs a fixed set of them and sorts
 * the rows by kind into two blocks and two closing lines. Both treat NaN as an empty cell. The CSV
 * keeps the digits needed to read a number back, while the text rounds to three or four places.
 */
#include "figures/tables/basin_csv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <variant>
#include <vector>

#include "base/file_replacement.h"
#include "base/number_text.h"
#include "readers/report_columns.h"

namespace nerovix {

namespace {

// Quotes a field only if it holds a comma, a quote or a line break, and doubles the quotes inside:
// say "a" becomes "say ""a""".
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// A number with `digits` after the point, or blank when empty.
std::string fixed(double value, int digits) {
  if (std::isnan(value)) return "";
  char text[64];
  // The size limit cuts an extremely long number to 63 characters instead of writing past the
  // buffer.
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

// Characters, not bytes: "Å³" is two wide on a terminal.
std::size_t shown_width(const std::string& text) {
  // In UTF-8 the continuation bytes have the form 10xxxxxx and are skipped: "Å" is two bytes, of
  // which only the first counts.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string padded(const std::string& text, std::size_t width, bool right) {
  // Must come before the subtraction below, which is unsigned and would wrap round to a huge width
  // for a text wider than its column.
  if (shown_width(text) >= width) return text;
  const std::string pad(width - shown_width(text), ' ');
  return right ? pad + text : text + pad;
}

}  // namespace

std::string table_csv(const Table& table) {
  std::string out = "n";
  for (const Column& column : table.columns()) out += "," + csv_field(column.name);
  out += "\n";
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    out += std::to_string(table.labels()[r]);
    for (const Column& column : table.columns()) {
      out += ",";
      if (column.is_text()) {
        out += csv_field(std::get<TextColumn>(column.values)[r]);
      } else {
        const double value = std::get<NumberColumn>(column.values)[r];
        // An empty cell still has its comma from above, so each line keeps the same number of
        // fields.
        if (!std::isnan(value)) out += number_text(value);
      }
    }
    out += "\n";
  }
  return out;
}

void write_table_csv(const std::string& file, const Table& table) { replace_file(file, table_csv(table)); }

std::string basin_text(const Table& t, std::string_view subject) {
  const TextColumn& kind = t.texts(column::basin_kind.name);
  const TextColumn& name = t.texts(column::basin_name.name);
  const TextColumn& atom = t.texts(column::basin_atom.name);
  const NumberColumn& population = t.numbers(column::population.name);
  const NumberColumn& charge = t.numbers(column::charge.name);
  const NumberColumn& volume = t.numbers(column::volume_bohr3.name);
  const NumberColumn& cubic_angstrom = t.numbers(column::volume_angstrom3.name);
  const NumberColumn& boundary = t.numbers(column::boundary_bohr.name);
  const NumberColumn& rho = t.numbers(column::basin_rho.name);

  using Line = std::vector<std::string>;
  // Works in two passes, because a column's width is known only after the heading and all lines
  // have been measured. `right` needs one flag per column, and no line may have more cells than
  // the heading.
  auto block = [](const Line& heading, const std::vector<Line>& lines, const std::vector<bool>& right) {
    std::vector<std::size_t> width(heading.size());
    for (std::size_t c = 0; c < heading.size(); ++c) width[c] = shown_width(heading[c]);
    for (const Line& line : lines) {
      for (std::size_t c = 0; c < line.size(); ++c) width[c] = std::max(width[c], shown_width(line[c]));
    }
    std::string out;
    auto put = [&](const Line& line) {
      std::string text = " ";
      // Each cell brings its own leading space, so lines start two spaces in, level with the
      // vacuum and total lines.
      for (std::size_t c = 0; c < line.size(); ++c) text += " " + padded(line[c], width[c], right[c]);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      out += text + "\n";
    };
    put(heading);
    for (const Line& line : lines) put(line);
    return out;
  };

  // Collecting by kind first makes the output order independent of the row order between kinds. A
  // second vacuum or total row would replace the first, and a row of another kind is left out.
  std::vector<Line> basins, atoms;
  std::string vacuum, total;
  for (std::size_t r = 0; r < t.row_count(); ++r) {
    if (kind[r] == "basin") {
      basins.push_back({name[r], atom[r], fixed(rho[r], 4), fixed(population[r], 4), fixed(volume[r], 3),
                        fixed(cubic_angstrom[r], 3), fixed(boundary[r], 3)});
    } else if (kind[r] == "atom") {
      atoms.push_back({name[r], fixed(population[r], 4), fixed(charge[r], 4), fixed(volume[r], 3),
                       fixed(cubic_angstrom[r], 3)});
    } else if (kind[r] == "vacuum") {
      vacuum = "  vacuum: " + fixed(population[r], 4) + " e in " + fixed(volume[r], 3) + " bohr³ (" +
               fixed(cubic_angstrom[r], 3) + " Å³)\n";
    } else if (kind[r] == "total") {
      total = "  total: " + fixed(population[r], 4) + " e";
      if (!std::isnan(charge[r])) {
        // The sum recovers the atoms' charges from the net charge: 9.98 electrons with a net
        // charge of 0.02 print as 9.9800 e against 10.0000.
        total += " against " + fixed(population[r] + charge[r], 4) + " of the atoms' charges (net charge " +
                 fixed(charge[r], 4) + ")";
      }
      total += "\n";
    }
  }
  std::string out = "nerovix-viewer: " + std::string(subject) + ": " + std::to_string(basins.size()) +
                    (basins.size() == 1 ? " basin\n" : " basins\n");
  out += block({"basin", "atom", "rho", "electrons", "bohr³", "Å³", "boundary (bohr)"}, basins,
               {false, false, true, true, true, true, true});
  // Without atoms their block disappears, heading included, whereas the basins heading is printed
  // even with no basins. An unset vacuum or total adds nothing.
  if (!atoms.empty()) {
    out += block({"atom", "electrons", "charge", "bohr³", "Å³"}, atoms, {false, true, true, true, true});
  }
  return out + vacuum + total;
}

}  // namespace nerovix
