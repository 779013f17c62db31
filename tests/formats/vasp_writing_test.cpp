/*
 * Checks the CHGCAR writer by reading its files back, with this program's own reader and, through
 * a Python script, with pymatgen and ASE. Volumes come from a file ASE wrote or from a helper that
 * fills a periodic cell with smooth values; the read volume must match in grid, atoms and values
 * to the precision of the file's eleven digits. The last tests turn to refusals: a volume the
 * format cannot hold, or a target that cannot be written, must fail without harm to what is there.
 */
#include "formats/vasp_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <regex>

#include "base/text_lines.h"
#include "readers/plot_window.h"
#include "support/bad_targets.h"
#include "support/failure_of.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::read_file;
using nerovix::testing::run_program;
using nerovix::testing::TempDir;

namespace {

// Its first argument chooses the job: "write" makes a CHGCAR at the given path, "compare" reads
// two files and prints the differences as JSON.
const std::string helper = NEROVIX_SOURCE_DIR "/tests/formats/chgcar_readers.py";

// A periodic cell of `counts` points along `steps` (bohr) from `origin`,
// whose values are smooth and, with `signed_values`, of both signs (as a
// difference of densities is).
Volume cell_of(std::array<long long, 3> counts, std::array<Point3, 3> steps, Point3 origin,
               std::vector<VolumeAtom> atoms, bool signed_values) {
  Volume volume;
  volume.file = "cell.test";
  volume.title = "a test cell";
  volume.structure = StructureKind::crystal;
  volume.periodic = true;
  volume.counts = counts;
  volume.steps = steps;
  volume.origin = origin;
  volume.atoms = std::move(atoms);
  // The first axis is the innermost loop because values are appended in memory order, first axis
  // fastest. Exchanging the loops would put values at other points than their indices say.
  for (long long k = 0; k < counts[2]; ++k) {
    for (long long j = 0; j < counts[1]; ++j) {
      for (long long i = 0; i < counts[0]; ++i) {
        const double wave = std::cos(2.1 * static_cast<double>(i) + 0.7) * std::sin(1.3 * static_cast<double>(j + 2 * k));
        // The wave lies between -1 and 1, so without signs the values stay within 0.01 and 0.39,
        // positive as a density is.
        volume.values.push_back(signed_values ? 0.037 * wave : 0.2 + 0.19 * wave);
      }
    }
  }
  return volume;
}

Volume read_back(const std::string& file) { return read_vasp_volume_file(file); }

// The values agree to the eleven digits the file holds: half a unit of the
// eleventh is at most 5e-11 of the value (0.10000000000E+00).
void expect_same_values(const Volume& read, const Volume& written) {
  // Stops here on different sizes, since the loop indexes both arrays by the size of one.
  ASSERT_EQ(read.values.size(), written.values.size());
  for (std::size_t n = 0; n < read.values.size(); ++n) {
    // The tolerance follows the written value's size, as the digits do; the tiny constant keeps it
    // above zero where the value is zero.
    ASSERT_NEAR(read.values[n], written.values[n], 5e-11 * std::fabs(written.values[n]) + 1e-300) << "value " << n;
  }
}

void expect_near_point(const Point3& a, const Point3& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

// A spin-free CHGCAR that ASE wrote, read and written again: our reader
// gives back the same volume, and pymatgen and ASE read our file as they
// read ASE's.
TEST(ChgcarFile, AnAseChgcarWrittenAgainReadsBackTheSameInOurReaderPymatgenAndAse) {
  TempDir dir;
  const std::string original = dir.path() + "/CHGCAR";
  const auto wrote = run_program("/usr/bin/python3", {helper, "write", original});
  ASSERT_EQ(wrote.exit_status, 0) << wrote.err;
  const Volume volume = read_back(original);
  const std::string ours = dir.path() + "/ours.CHGCAR";
  // What is written is the volume as read, so the comparisons below cover reading and writing
  // together, with ASE's file as the reference.
  write_chgcar_file(ours, volume);

  const Volume again = read_back(ours);
  EXPECT_EQ(again.counts, volume.counts);
  EXPECT_TRUE(again.periodic);
  EXPECT_EQ(again.structure, StructureKind::crystal);
  EXPECT_EQ(again.title, volume.title);
  for (std::size_t a = 0; a < 3; ++a) expect_near_point(again.steps[a], volume.steps[a], 1e-12);
  ASSERT_EQ(again.atoms.size(), volume.atoms.size());
  for (std::size_t n = 0; n < volume.atoms.size(); ++n) {
    EXPECT_EQ(again.atoms[n].atomic_number, volume.atoms[n].atomic_number);
    expect_near_point(again.atoms[n].position, volume.atoms[n].position, 1e-11);
  }
  expect_same_values(again, volume);

  const auto compared = run_program("/usr/bin/python3", {helper, "compare", ours, original});
  ASSERT_EQ(compared.exit_status, 0) << compared.err;
  // The script's output is one JSON object, with an entry for each reader that holds two yes-or-no
  // answers and three differences.
  const nlohmann::json readers = nlohmann::json::parse(compared.out);
  for (const char* reader : {"pymatgen", "ase"}) {
    SCOPED_TRACE(reader);
    EXPECT_TRUE(readers[reader]["shape_equal"].get<bool>());
    EXPECT_TRUE(readers[reader]["species_equal"].get<bool>());
    // Half a unit of the eleventh digit, the same bound as for our own reader.
    EXPECT_LT(readers[reader]["values"].get<double>(), 5e-11);
    EXPECT_LT(readers[reader]["lattice"].get<double>(), 1e-10);
    EXPECT_LT(readers[reader]["positions"].get<double>(), 1e-10);
  }
}

// Cells our own volumes hold: an orthogonal one of a density, and a leaning
// one of a difference of densities whose atoms alternate between elements
// and whose grid starts off the lattice's origin.
TEST(ChgcarFile, CellsReadBackWithTheirGridAtomsGroupedByElementAndValues) {
  const Point3 shift{0.4, -0.3, 0.25};
  struct Case {
    const char* name;
    Volume volume;
    std::vector<long long> read_order;  // the written atoms' indices, as read back
  };
  // A CHGCAR lists atoms by species, so the writer groups them, species in order of first
  // appearance and atoms in their old order within each. The elements 1, 8, 1, 6 become 1, 1, 8,
  // 6, which takes the written atoms 0, 2, 1, 3.
  const Case cases[] = {
      {"orthogonal", cell_of({4, 5, 6}, {{{1.1, 0, 0}, {0, 0.9, 0}, {0, 0, 0.8}}}, {}, {{8, {1.0, 2.0, 3.0}}}, false),
       {0}},
      {"leaning, shifted, alternating",
       cell_of({5, 4, 7}, {{{0.9, 0, 0}, {0.45, 0.8, 0}, {0.2, -0.3, 0.85}}}, shift,
               {{1, {0.5, 0.1, 0.2}}, {8, {2.0, 1.0, 3.0}}, {1, {1.5, 2.5, 0.9}}, {6, {-0.5, 3.0, 4.0}}}, true),
       {0, 2, 1, 3}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.path() + "/CHGCAR";
    write_chgcar_file(file, c.volume);
    const std::string text = read_file(file);
    const Volume read = read_back(file);
    EXPECT_EQ(read.counts, c.volume.counts);
    EXPECT_TRUE(read.periodic);
    // The format has no place for an origin, so the grid's first point becomes zero, exactly, even
    // for the shifted cell. The atoms must move along with it to keep their place in the density.
    expect_near_point(read.origin, {}, 0);
    for (std::size_t a = 0; a < 3; ++a) expect_near_point(read.steps[a], c.volume.steps[a], 1e-11);
    ASSERT_EQ(read.atoms.size(), c.read_order.size());
    for (std::size_t n = 0; n < c.read_order.size(); ++n) {
      // The first atom of the shifted cell goes from (0.5, 0.1, 0.2) to (0.1, 0.4, -0.05). The
      // negative z is expected back as it is: atoms outside the cell are not folded into it.
      const VolumeAtom& atom = c.volume.atoms[static_cast<std::size_t>(c.read_order[n])];
      EXPECT_EQ(read.atoms[n].atomic_number, atom.atomic_number);
      // Where it lies from the grid's first point.
      expect_near_point(read.atoms[n].position,
                        {atom.position.x - c.volume.origin.x, atom.position.y - c.volume.origin.y,
                         atom.position.z - c.volume.origin.z},
                        1e-10);
    }
    expect_same_values(read, c.volume);
    // Five values a line in VASP's E format after the counts' line.
    const auto lines = split_lines(text);
    // The first blank line ends the atoms, and the grid counts follow it, so the values start two
    // lines after the blank one.
    std::size_t counts_line = 0;
    while (counts_line < lines.size() && !lines[counts_line].empty()) ++counts_line;
    ++counts_line;
    // One to five values, each a blank, a minus if needed, a zero before the point, eleven digits
    // and a two-digit exponent.
    const std::regex value_line(R"(( -?0\.\d{11}E[+-]\d\d){1,5})");
    std::size_t values = 0;
    for (std::size_t n = counts_line + 1; n < lines.size(); ++n) {
      const std::string line(lines[n]);
      if (line.empty()) continue;
      ASSERT_TRUE(std::regex_match(line, value_line)) << line;
      // Each value has exactly one E, so counting them counts the values.
      const std::size_t on_line = static_cast<std::size_t>(std::count(line.begin(), line.end(), 'E'));
      // Only the last line of values may be short: a line with another after it must be full.
      if (n + 1 < lines.size() && !lines[n + 1].empty()) {
        EXPECT_EQ(on_line, 5u) << line;
      }
      values += on_line;
    }
    // 120 values for the first cell and 140 for the second, none lost or doubled at the line
    // breaks.
    EXPECT_EQ(values, c.volume.point_count());
  }
}

// What VASP's grids cannot hold is refused naming the volume's file and
// why, before anything is written: an old file of the name stays.
TEST(ChgcarFile, WhatACellCannotHoldIsRefusedAndTheOldFileStays) {
  const Volume cell = cell_of({3, 3, 3}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {}, {{8, {0, 0, 0}}}, false);
  struct Case {
    const char* name;
    std::function<void(Volume&)> change;
    std::string why;
  };
  // Each change spoils one thing in a volume that is otherwise accepted. Indices count from 0 and
  // the message from 1, so (1, 2, 0) is reported as (2, 3, 1). The file holds value times cell
  // volume: 1e308 is still a finite double, but times the 27 bohr³ of this cell it is not.
  const Case cases[] = {
      {"a box", [](Volume& v) { v.periodic = false; v.structure = StructureKind::molecule; },
       "its grid is a box with end points, and VASP's grids are one periodic cell without them"},
      {"a potential", [](Volume& v) { v.quantity = VolumeQuantity::potential; },
       "it holds the electrostatic potential, and a CHGCAR holds an electron density"},
      {"an orbital", [](Volume& v) { v.quantity = VolumeQuantity::orbital; },
       "it holds the orbital amplitude, and a CHGCAR holds an electron density"},
      {"no atoms", [](Volume& v) { v.atoms.clear(); }, "it holds no atoms, and a CHGCAR names at least one species"},
      {"a ghost atom", [](Volume& v) { v.atoms.push_back({0, {0.5, 0.5, 0.5}}); },
       "it holds an atom of atomic number 0, which has no chemical symbol"},
      {"not a number", [](Volume& v) { v.values[v.index(1, 2, 0)] = std::numeric_limits<double>::quiet_NaN(); },
       "its value at grid point (2, 3, 1) (counted from 1) is nan, not a finite number"},
      {"too large", [](Volume& v) { v.values.back() = 1e308; },
       "its value at grid point (3, 3, 3) (counted from 1) is 1e+308, too large times the cell volume"},
  };
  TempDir dir;
  const std::string file = dir.write("CHGCAR", "old content");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so that no change carries over to the next.
    Volume volume = cell;
    c.change(volume);
    // The reason can be asked for without writing; the writer gives the same one, with the
    // volume's own file name before it, not the target's.
    EXPECT_EQ(chgcar_refusal(volume).find(c.why), 0u) << chgcar_refusal(volume);
    const std::string failure = failure_of([&] { write_chgcar_file(file, volume); });
    EXPECT_EQ(failure.find("cell.test: cannot be written as a CHGCAR: " + c.why), 0u) << failure;
    EXPECT_EQ(read_file(file), "old content");
    // The old file alone is left, with no temporary file beside it.
    EXPECT_EQ(nerovix::testing::names_in(dir.path()), (std::vector<std::string>{"CHGCAR"}));
  }
}

TEST(ChgcarFile, BadTargetsFailCleanly) {
  // 4096 values of 18 characters each make more than 70 kB of text, far more than the other cells
  // here.
  const Volume cell = cell_of({16, 16, 16}, {{{0.3, 0, 0}, {0, 0.3, 0}, {0, 0, 0.3}}}, {}, {{8, {0, 0, 0}}}, false);
  nerovix::testing::expect_bad_targets_fail_cleanly([&](const std::string& file) { write_chgcar_file(file, cell); });
}
