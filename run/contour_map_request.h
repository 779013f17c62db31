#pragma once
// What --contour-map and --contour-levels ask for.

#include <string>
#include <string_view>
#include <vector>

namespace nerovix {

struct ContourMapRequest {
  std::string file{};  // empty: no map
  char axis = 'z';   // x, y or z (grid axes 0, 1, 2), or a cell's a, b, c
  long long index = 0;
  std::vector<double> levels{};  // empty: the field's usual levels
  bool laplacian = false;      // --contour-of laplacian: ∇²ρ of a density volume file
};

// "AXIS:INDEX" into the request; throws UsageError naming `option`.
void read_contour_plane(std::string_view option, const std::string& text, ContourMapRequest& request);
// A name ending .svg, .pdf or .png; throws UsageError naming `option`.
void check_contour_map_file(std::string_view option, const std::string& file);
// "V,V,..." of finite numbers; throws UsageError naming `option`.
std::vector<double> contour_level_list(std::string_view option, const std::string& text);

}  // namespace nerovix
