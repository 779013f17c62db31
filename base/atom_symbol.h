#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nerovix {

// The chemical symbol of atomic number 1 to 112 ("Uub" for 112). Any other
// number is a Failure.
std::string atom_symbol(long long atomic_number);

// The atomic number of a chemical symbol, in any letter case ("Mg", "MG");
// nullopt for a text that is no symbol of 1 to 112.
std::optional<long long> atomic_number_of(std::string_view symbol);

}  // namespace nerovix
