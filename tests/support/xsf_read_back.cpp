/*
 * Gives tests two views of an XSF file. One runs ASE in a Python process and converts the JSON it
 * prints; the other scans the text itself for the first data grid and takes its name, counts,
 * origin and spanning vectors. Both report trouble as a test failure and still return a value, so
 * a caller may go on with empty or zero fields.
 */
#include "support/xsf_read_back.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "base/text_lines.h"
#include "support/run_program.h"

namespace nerovix::testing {

namespace {

// Prefers the system interpreter and falls back to the bare name where that path is not
// executable.
std::string python_with_ase() { return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

double from_hex(const nlohmann::json& text) { return std::strtod(text.get<std::string>().c_str(), nullptr); }

std::array<double, 3> triple(const nlohmann::json& texts) {
  return {from_hex(texts.at(0)), from_hex(texts.at(1)), from_hex(texts.at(2))};
}

// A wrong field count or an unreadable number fails the test but does not stop it: the numbers
// concerned stay 0, and fields after the third are not read.
std::array<double, 3> number_triple(std::string_view line) {
  const auto fields = split_fields(line);
  std::array<double, 3> numbers{};
  EXPECT_EQ(fields.size(), 3u) << line;
  for (std::size_t i = 0; i < 3 && i < fields.size(); ++i) {
    const auto number = parse_number(fields[i]);
    EXPECT_TRUE(number) << line;
    numbers[i] = number.value_or(0.0);
  }
  return numbers;
}

}  // namespace

XsfReadBack read_back_xsf(const std::string& file) {
  XsfReadBack xsf;
  const auto result = run_program(python_with_ase(), {NEROVIX_SOURCE_DIR "/tests/support/read_xsf.py", file});
  // Only the exit status decides here; stderr is merely quoted, so a warning does not fail the
  // read.
  if (result.exit_status != 0) {
    ADD_FAILURE() << "ASE cannot read " << file << ":\n" << result.err;
    return xsf;
  }
  const auto json = nlohmann::json::parse(result.out);
  xsf.shape = json["shape"].get<std::vector<long long>>();
  for (const auto& value : json["data"]) xsf.data.push_back(from_hex(value));
  for (std::size_t i = 0; i < 3; ++i) {
    xsf.pbc[i] = json["pbc"][i].get<bool>();
    xsf.cell[i] = triple(json["cell"][i]);
  }
  xsf.numbers = json["numbers"].get<std::vector<long long>>();
  for (const auto& p : json["positions"]) xsf.positions.push_back(triple(p));
  xsf.read = true;
  return xsf;
}

XsfGridHeader xsf_grid_header(const std::string& text) {
  XsfGridHeader header;
  const auto lines = split_lines(text);
  constexpr std::string_view begin = "BEGIN_DATAGRID_3D_";
  // The bound leaves five lines after line n, so the reads up to n + 5 below stay inside, and an
  // empty text skips the loop.
  for (std::size_t n = 0; n + 5 < lines.size(); ++n) {
    if (!lines[n].starts_with(begin)) continue;
    header.name = std::string(lines[n].substr(begin.size()));
    const auto counts = number_triple(lines[n + 1]);
    for (std::size_t i = 0; i < 3; ++i) header.counts[i] = static_cast<long long>(counts[i]);
    header.origin = number_triple(lines[n + 2]);
    for (std::size_t i = 0; i < 3; ++i) header.spans[i] = number_triple(lines[n + 3 + i]);
    return header;
  }
  ADD_FAILURE() << "no BEGIN_DATAGRID_3D_ block";
  return header;
}

}  // namespace nerovix::testing
