#pragma once
// What a project's field is and in what unit, for the files other tools
// read (the VTK arrays, the glTF scene): the map runs print every field in
// atomic units, which differ from field to field.

#include <string>
#include <string_view>
#include <vector>

namespace nerovix {

// "Laplacian of the electron density in electrons per bohr^5" for
// SURFLAPP; the keyword itself for one that is no isosurface field.
std::string field_quantity_label(std::string_view keyword);

// "SURFRHOO: electron density in electrons per bohr^3; SURFLAPP: ...", in
// the order given.
std::string field_quantity_labels(const std::vector<std::string>& keywords);

}  // namespace nerovix
