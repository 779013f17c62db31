#pragma once
// An SVG file's drawn paths as Python's xml reads them (tests/support/read_svg.py).

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nerovix::testing {

struct SvgPath {
  std::map<std::string, std::string> style;  // "stroke" -> "rgb(100%,0%,0%)"
  std::vector<std::pair<double, double>> points;  // the end point of each segment
  bool closed = false;
  bool curved = false;

  std::string style_of(const std::string& key) const {
    const auto it = style.find(key);
    return it == style.end() ? "" : it->second;
  }
};

// Fails the calling test (and returns none) when Python cannot read the file.
std::vector<SvgPath> read_svg_paths(const std::string& file);

}  // namespace nerovix::testing
