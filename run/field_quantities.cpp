/*
 * Turns map keywords into descriptions with their units through a linear search of one constant
 * table. The list form calls the single form for each keyword and joins the results in the order
 * given.
 */
#include "run/field_quantities.h"

#include <array>
#include <utility>

namespace nerovix {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 9> field_labels = {{
    {"SURFRHOO", "electron density in electrons per bohr^3"},
    {"SURFSPDE", "spin density in electrons per bohr^3"},
    {"SURFLAPP", "Laplacian of the electron density in electrons per bohr^5"},
    {"SURFLAPM", "negative of the Laplacian of the electron density in electrons per bohr^5"},
    {"SURFGRHO", "magnitude of the density gradient in electrons per bohr^4"},
    {"SURFKKIN", "Hamiltonian kinetic energy density in hartree per bohr^3"},
    {"SURFGKIN", "Lagrangian kinetic energy density in hartree per bohr^3"},
    {"SURFVIRI", "virial field density in hartree per bohr^3"},
    {"SURFELFB", "electron localisation function (no unit, from 0 to 1)"},
}};

}  // namespace

std::string field_quantity_label(std::string_view keyword) {
  for (const auto& [field, label] : field_labels) {
    // The match is exact and case-sensitive, so "surfrhoo" falls through and comes back unchanged.
    if (field == keyword) return std::string(label);
  }
  return std::string(keyword);
}

std::string field_quantity_labels(const std::vector<std::string>& keywords) {
  std::string labels;
  for (const std::string& keyword : keywords) {
    // The separator waits until something has been written, so an empty list gives an empty
    // string. An unknown keyword X reads "X: X".
    labels += (labels.empty() ? "" : "; ") + keyword + ": " + field_quantity_label(keyword);
  }
  return labels;
}

}  // namespace nerovix
