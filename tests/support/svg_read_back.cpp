/*
 * Has a Python script parse an SVG file and print its paths as JSON, then copies each one into an
 * SvgPath in the order printed.
 */
#include "support/svg_read_back.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/run_program.h"

namespace nerovix::testing {

std::vector<SvgPath> read_svg_paths(const std::string& file) {
  const auto result = run_program("/usr/bin/python3", {NEROVIX_SOURCE_DIR "/tests/support/read_svg.py", file});
  if (result.exit_status != 0) {
    // ADD_FAILURE records the failure without leaving the function, so the return is needed to
    // keep the parser away from the failed run's output.
    ADD_FAILURE() << "Python's xml cannot read " << file << ":\n" << result.err;
    return {};
  }
  std::vector<SvgPath> paths;
  const nlohmann::json svg = nlohmann::json::parse(result.out);
  for (const auto& entry : svg.at("paths")) {
    SvgPath path;
    path.style = entry["style"].get<std::map<std::string, std::string>>();
    for (const auto& point : entry["points"]) path.points.emplace_back(point.at(0).get<double>(), point.at(1).get<double>());
    path.closed = entry["closed"].get<bool>();
    path.curved = entry["curved"].get<bool>();
    paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace nerovix::testing
