#pragma once
// The sizes in Å of the overlays drawn as solids (the ray-traced picture and
// the glTF scene), one value for both so that they show the same scene. An
// atom's sphere is its ball of figures/colours/element_style.h; the page
// draws its markers in pixels instead.

namespace nerovix {

inline constexpr double critical_point_radius = 0.1;
inline constexpr double bond_path_radius = 0.03;

}  // namespace nerovix
