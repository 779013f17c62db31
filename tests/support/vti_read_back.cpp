/*
 * Has VTK read an image data file in a Python process and turns the JSON it prints into plain C++
 * values. Floating-point numbers arrive as text and are converted one by one. A run that exits
 * with an error, or prints anything on stderr, fails the test and returns an empty result whose
 * read flag is still false.
 */
#include "support/vti_read_back.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "support/run_program.h"

namespace nerovix::testing {

namespace {

// strtod also takes hexadecimal floats, which carry a double without rounding; text that is no
// number gives 0 and no error.
double from_hex(const nlohmann::json& text) { return std::strtod(text.get<std::string>().c_str(), nullptr); }

std::array<double, 3> triple(const nlohmann::json& texts) {
  return {from_hex(texts.at(0)), from_hex(texts.at(1)), from_hex(texts.at(2))};
}

}  // namespace

VtiReadBack read_back_vti(const std::string& file) {
  VtiReadBack vti;
  // Debian's python3 is the one its python3-vtk9 serves.
  const auto result = run_program("/usr/bin/python3", {NEROVIX_SOURCE_DIR "/tests/support/read_vti.py", file});
  if (result.exit_status != 0 || !result.err.empty()) {
    ADD_FAILURE() << "VTK cannot read " << file << " (or warns):\n" << result.err;
    return vti;
  }
  const auto json = nlohmann::json::parse(result.out);
  for (std::size_t i = 0; i < 3; ++i) vti.dimensions[i] = json["dimensions"][i].get<long long>();
  vti.origin = triple(json["origin"]);
  vti.spacing = triple(json["spacing"]);
  for (const auto& [name, array] : json["point_arrays"].items()) {
    VtiArrayBack& back = vti.point_arrays[name];
    back.type = array["type"].get<std::string>();
    back.components = array["components"].get<int>();
    for (const auto& value : array["values"]) back.values.push_back(from_hex(value));
  }
  // Kept apart because the map above sorts its arrays by name and so loses any other order.
  vti.array_order = json["array_order"].get<std::vector<std::string>>();
  if (!json["scalars"].is_null()) vti.scalars = json["scalars"].get<std::string>();
  for (const auto& [name, values] : json["fields"].items()) vti.fields[name] = values.get<std::vector<std::string>>();
  vti.read = true;
  return vti;
}

}  // namespace nerovix::testing
