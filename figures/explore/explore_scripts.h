#pragma once
// The explore page's own scripts (web/explore/) and the program's surfaces
// compiled to WebAssembly (figures/meshes/wasm/), embedded at build time
// (cmake/embed_file.cmake).

#include <string_view>

std::string_view explore_js();
std::string_view mesh_buffers_js();
std::string_view traces_in_place_js();
std::string_view section_planes_js();
std::string_view surface_worker_js();
std::string_view surface_cuts_wasm();
