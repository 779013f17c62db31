/*
 * Collects ten script texts, each supplied by its own embedded function, into one fixed table and
 * hands it out as a span. Array order is running order, so a new script goes before the last
 * entry.
 */
#include "figures/explore/explore_scripts.h"

#include <array>

std::string_view mesh_buffers_js();
std::string_view traces_in_place_js();
std::string_view section_planes_js();
std::string_view explore_data_js();
std::string_view explore_panel_js();
std::string_view explore_command_js();
std::string_view explore_traces_js();
std::string_view explore_sections_js();
std::string_view explore_workers_js();
std::string_view explore_js();

namespace nerovix {

std::span<const PageScript> explore_page_scripts() {
  // Static storage keeps the returned span valid; a plain local array would leave it dangling.
  static const std::array<PageScript, 10> scripts = {{
      {"mesh buffers script", mesh_buffers_js()},
      {"traces in place script", traces_in_place_js()},
      {"section planes script", section_planes_js()},
      {"page data script", explore_data_js()},
      {"panel script", explore_panel_js()},
      {"command script", explore_command_js()},
      {"traces script", explore_traces_js()},
      {"sections script", explore_sections_js()},
      {"workers script", explore_workers_js()},
      {"page script", explore_js()},
  }};
  return scripts;
}

}  // namespace nerovix
