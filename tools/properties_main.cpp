// The stand-in `properties` program: reads its keyword input on standard
// input and the structure from fort.9 in its working directory, and writes a
// topology output or a map run (see README-setup.md).

#include <filesystem>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "base/text_lines.h"
#include "tools/critical_point_search.h"
#include "tools/keyword_input.h"
#include "tools/map_output.h"
#include "tools/structure_file.h"
#include "tools/topology_output.h"

int main() {
  using namespace nerovix::standin;
  try {
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    const KeywordInput request = parse_keyword_input(input, "standard input");
    const std::string directory = std::filesystem::current_path().string();
    const std::string structure_file = directory + "/fort.9";
    const Structure structure = parse_structure(nerovix::read_text_file(structure_file), structure_file);
    // The whole output is composed first: a failure leaves the output empty.
    std::ostringstream out;
    if (request.topology) {
      const auto box = search_box(structure);
      const Promolecule density(structure, box[0], box[1]);
      write_topology_output(density, find_critical_points(density), out);
    } else {
      run_map(structure, request.map, directory, out);
    }
    std::cout << out.str() << std::flush;
    return std::cout ? 0 : 1;
  } catch (const std::exception& failure) {
    std::cerr << "properties (stand-in): " << failure.what() << "\n";
    return 1;
  }
}
