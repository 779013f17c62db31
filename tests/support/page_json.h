#pragma once
// Reading a figure page back as a browser would: the figure JSON from its
// script element, and the typed arrays inside it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace nerovix::testing {

std::string base64_decode(std::string_view text);

// The JSON held in the page's figure script element, parsed.
nlohmann::json figure_json_of_page(const std::string& page);

// The explore page's own data (its "explore-json" script).
nlohmann::json explore_json_of_page(const std::string& page);

// The elements of a {"dtype", "bdata"} typed array, of a page or of a figure,
// widened to double.
std::vector<double> typed_array_values(const nlohmann::json& typed_array);

}  // namespace nerovix::testing
