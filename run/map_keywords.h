#pragma once
// The one table of the maps a set-up can ask of `properties`: the keyword
// of pl2d.inp and of the grid files, what the field is, and the switch of
// RunSettings that asks for it. The command line, both forms, the map
// switches and the viewer's field choice all read it.

#include <array>
#include <optional>
#include <string_view>

#include "run/run_settings.h"

namespace nerovix {

struct MapKeyword {
  std::string_view keyword;
  std::string_view label;  // UTF-8; empty for the three path maps, which are no grid field
  Setting<bool> RunSettings::*map_switch;

  // A grid of values that the viewer can stack into a volume.
  constexpr bool is_isosurface_field() const { return !label.empty(); }
};

// In the order of the map output line of pl2d.inp.
inline constexpr std::array<MapKeyword, 12> map_keywords{{
    {"SURFRHOO", "Electron density", &RunSettings::rhoo_plt},
    {"SURFSPDE", "Spin density", &RunSettings::spde_plt},
    {"SURFLAPP", "Laplacian of the electron density", &RunSettings::lapp_plt},
    {"SURFLAPM", "Negative of the Laplacian of the electron density", &RunSettings::lapm_plt},
    {"SURFGRHO", "Magnitude of the gradient of \u03c1", &RunSettings::grho_plt},
    {"SURFKKIN", "Hamiltonian Kinetic energy density", &RunSettings::kkin_plt},
    {"SURFGKIN", "Lagrangian Kinetic energy density", &RunSettings::gkin_plt},
    {"SURFVIRI", "Virial field density", &RunSettings::viri_plt},
    {"SURFELFB", "ELF (Becke electron localization function)", &RunSettings::elfb_plt},
    {"TRAJGRAD", "", &RunSettings::trajg_plt},
    {"MOLGRAPH", "", &RunSettings::molg_plt},
    {"TRAJMOLG", "", &RunSettings::trajm_plt},
}};

// The entry of `keyword`, if it is one.
constexpr std::optional<MapKeyword> map_keyword_of(std::string_view keyword) {
  for (const MapKeyword& map : map_keywords) {
    if (map.keyword == keyword) return map;
  }
  return std::nullopt;
}

}  // namespace nerovix
