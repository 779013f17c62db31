#pragma once
// The valence charges of a VASP POTCAR: one block per species, in the order
// of the run's species, each naming its element on its "VRHFIN =Mo: ..."
// line and its valence electrons on its "ZVAL = 14.000" line (the
// "POMASS = ...; ZVAL = ..." line of every POTCAR).
//
// Every failure is an InputFailure naming the file, the line and the field.

#include <string>
#include <string_view>
#include <vector>

namespace nerovix {

struct PotcarSpecies {
  long long atomic_number = 0;
  double zval = 0.0;  // valence electrons
};

// At least one species; a block without its element or its ZVAL fails.
std::vector<PotcarSpecies> read_potcar(std::string_view text, std::string_view file);
std::vector<PotcarSpecies> read_potcar_file(const std::string& path);

}  // namespace nerovix
