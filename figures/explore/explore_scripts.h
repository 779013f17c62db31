#pragma once
// The explore page's own scripts (web/explore/) and the program's surfaces
// compiled to WebAssembly (figures/meshes/wasm/), embedded at build time
// (cmake/embed_file.cmake).

#include <span>
#include <string_view>

namespace nerovix {

struct PageScript {
  std::string_view name;  // for messages
  std::string_view text;
};

// The scripts of the page, in the order it runs them: each adds its part
// to the page's one namespace, the last joins the parts.
std::span<const PageScript> explore_page_scripts();

}  // namespace nerovix

std::string_view surface_worker_js();
std::string_view surface_cuts_wasm();
