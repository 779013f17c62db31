/*
 * Translates between atomic numbers and chemical symbols through one table, indexed directly in
 * one direction and searched from the start in the other.
 */
#include "base/atom_symbol.h"

#include <array>
#include <string_view>

#include "base/failure.h"

namespace nerovix {

namespace {
// The position is the data: index n holds the symbol of atomic number n + 1, so entries must stay
// in order. The table's size is also the upper bound that atom_symbol checks.
constexpr std::array<std::string_view, 112> symbols = {
    "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",
    "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge",
    "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd",
    "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd",
    "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg",
    "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm",
    "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Uub",
};
}  // namespace

std::string atom_symbol(long long atomic_number) {
  // Checked before the subtraction and cast below, where 0 would wrap round to a huge index.
  if (atomic_number < 1 || atomic_number > static_cast<long long>(symbols.size())) {
    throw Failure("atomic number " + std::to_string(atomic_number) + " has no chemical symbol (1 to 112)");
  }
  return std::string(symbols[static_cast<std::size_t>(atomic_number - 1)]);
}

std::optional<long long> atomic_number_of(std::string_view symbol) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t n = 0; n < symbols.size(); ++n) {
    const std::string_view known = symbols[n];
    // Equal lengths keep symbol[i] in range and stop "C" from matching the start of "Cl".
    if (known.size() != symbol.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < known.size() && same; ++i) same = lower(known[i]) == lower(symbol[i]);
    // "MG" matches index 11 and gives 12.
    if (same) return static_cast<long long>(n + 1);
  }
  return std::nullopt;
}

}  // namespace nerovix
