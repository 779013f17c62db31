#pragma once

#include <string>

namespace nerovix {

// The chemical symbol of atomic number 1 to 112 ("Uub" for 112). Any other
// number is a Failure.
std::string atom_symbol(long long atomic_number);

}  // namespace nerovix
