/*
 * Walks the text line by line, remembering the element a VRHFIN line names until a ZVAL line
 * completes the species with its charge. Species come out in file order, and repeated elements
 * stay separate entries.
 */
#include "readers/potcar_reader.h"

#include <optional>

#include "base/atom_symbol.h"
#include "base/failure.h"
#include "base/text_lines.h"
#include "readers/volume_text.h"

namespace nerovix {

std::vector<PotcarSpecies> read_potcar(std::string_view text, std::string_view file) {
  std::vector<PotcarSpecies> species;
  VolumeText lines(text, file);
  long long element = 0;  // of the block being read; 0 before its VRHFIN line
  while (lines.next()) {
    const std::string_view line = lines.line();
    if (const std::size_t at = line.find("VRHFIN"); at != std::string_view::npos) {
      const std::size_t equals = line.find('=', at);
      const std::size_t colon = line.find(':', at);
      if (equals == std::string_view::npos || colon == std::string_view::npos || colon < equals) {
        lines.fail("VRHFIN holds no element (\"VRHFIN =Mo: ...\")");
      }
      const std::string_view symbol = trimmed(line.substr(equals + 1, colon - equals - 1));
      const std::optional<long long> number = atomic_number_of(symbol);
      if (!number) lines.fail("VRHFIN names \"" + std::string(symbol) + "\", which is no chemical symbol");
      element = *number;
    }
    if (const std::size_t at = line.find("ZVAL"); at != std::string_view::npos) {
      if (element == 0) lines.fail("ZVAL before the block's VRHFIN line, so it belongs to no element");
      // The search starts at ZVAL because the same line can hold an earlier "=", as in "POMASS =
      // 95.94; ZVAL = 14.000".
      const std::size_t equals = line.find('=', at);
      if (equals == std::string_view::npos) lines.fail("ZVAL without \"=\"");
      VolumeText value(line.substr(equals + 1), file);
      value.next();
      if (value.fields().empty()) lines.fail("ZVAL without its value");
      double zval = 0;
      // The value is parsed as a small text of its own, so its failure is caught and raised again
      // through lines, which knows the position in the whole file.
      try {
        zval = value.number(1, "ZVAL");
      } catch (const InputFailure&) {
        lines.fail("ZVAL is \"" + std::string(value.fields()[0]) + "\", not a number");
      }
      // Written as a negation so that NaN is refused too.
      if (!(zval > 0)) lines.fail("ZVAL is " + std::string(value.fields()[0]) + ", not a positive charge");
      species.push_back({element, zval});
      // Clearing the element makes the next ZVAL fail unless a new VRHFIN line comes first.
      element = 0;
    }
  }
  if (species.empty()) throw InputFailure(file, 0, "no ZVAL line: not a POTCAR");
  return species;
}

std::vector<PotcarSpecies> read_potcar_file(const std::string& path) { return read_potcar(read_text_file(path), path); }

}  // namespace nerovix
