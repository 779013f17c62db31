#pragma once
// The figure script, plotly.min.js, carried inside the program so a page can
// always be given its script file.

#include <string_view>

// The bytes of plotly.min.js, embedded at build time (cmake/embed_file.cmake).
std::string_view plotly_min_js();

namespace nerovix {

inline constexpr std::string_view plotly_script_name = "plotly.min.js";

}  // namespace nerovix
