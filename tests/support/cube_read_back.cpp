/*
 * Reads a cube file by running a Python script that uses ASE and turning the JSON it prints into a
 * CubeReadBack. The floating-point numbers travel as hexadecimal text, so that they can be
 * compared without an error from decimal rounding.
 */
#include "support/cube_read_back.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "support/run_program.h"

namespace nerovix::testing {

namespace {

// Debian's python3 is the one its python3-ase serves.
std::string python_with_ase() { return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

// strtod accepts hexadecimal floating-point text: 0x1.8p+1, for example, is 1.5 times 2, or 3.
double from_hex(const nlohmann::json& text) { return std::strtod(text.get<std::string>().c_str(), nullptr); }

std::array<double, 3> triple(const nlohmann::json& texts) {
  return {from_hex(texts.at(0)), from_hex(texts.at(1)), from_hex(texts.at(2))};
}

}  // namespace

CubeReadBack read_back_cube(const std::string& file) {
  CubeReadBack cube;
  const auto result = run_program(python_with_ase(), {NEROVIX_SOURCE_DIR "/tests/support/read_cube.py", file});
  if (result.exit_status != 0) {
    // ADD_FAILURE fails the test without stopping it, so the caller goes on with an empty cube and
    // has to look at read first.
    ADD_FAILURE() << "ASE cannot read " << file << ":\n" << result.err;
    return cube;
  }
  const auto json = nlohmann::json::parse(result.out);
  cube.shape = json["shape"].get<std::vector<long long>>();
  for (const auto& value : json["data"]) cube.data.push_back(from_hex(value));
  cube.origin = triple(json["origin"]);
  for (std::size_t i = 0; i < 3; ++i) cube.cell[i] = triple(json["cell"][i]);
  cube.numbers = json["numbers"].get<std::vector<long long>>();
  for (const auto& p : json["positions"]) cube.positions.push_back(triple(p));
  cube.bohr = from_hex(json["bohr"]);
  cube.read = true;
  return cube;
}

}  // namespace nerovix::testing
