// `view FILE --basins` as a user runs it: psi4's water and a rock-salt cell
// of VASP files written with known densities; the CSV read back by
// Python's csv module, the report's sheet by openpyxl.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>

#include "../figures/workbook/workbook_read_back.h"
#include "support/page_json.h"
#include "support/png_pixels.h"
#include "support/psi4_density.h"
#include "support/sampled_volume.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix::testing;

namespace {

// Each run of the viewer here asks for the same three surfaces between 0.01 and 0.3; `more` is put
// behind them and carries what the test is about.
std::vector<std::string> view_of(const std::string& file, std::vector<std::string> more) {
  std::vector<std::string> arguments = {"view", file, "--isosurfaces", "3", "--opacity", "0.5", "--min", "0.01",
                                        "--max", "0.3", "--no-show"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// Cells stay text until asked for, since some are empty: the charge in a row of moments, for one.
// `number` throws on such a cell and on an unknown column, which fails the test.
struct CsvRow {
  std::map<std::string, std::string> cells;
  double number(const std::string& column) const { return std::stod(cells.at(column)); }
  const std::string& text(const std::string& column) const { return cells.at(column); }
};

// The script's JSON is an array with one object per CSV row, each cell a string under its column's
// name. The status check alone does not stop the test, but parsing output that is no JSON throws.
std::vector<CsvRow> read_back_csv(const std::string& file) {
  const auto result = run_program("/usr/bin/python3", {NEROVIX_SOURCE_DIR "/tests/support/read_csv.py", file});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  std::vector<CsvRow> rows;
  for (const auto& row : nlohmann::json::parse(result.out)) {
    CsvRow r;
    for (const auto& [key, value] : row.items()) r.cells[key] = value.get<std::string>();
    rows.push_back(r);
  }
  return rows;
}

// The kind is needed beside the name, because "O1" is both an atom and a basin. The result points
// into `rows`, which must outlive it; a missing row throws and so fails the test.
const CsvRow& row_named(const std::vector<CsvRow>& rows, const std::string& kind, const std::string& name) {
  for (const CsvRow& row : rows) {
    if (row.text("kind") == kind && row.text("name") == name) return row;
  }
  throw std::runtime_error("no " + kind + " row " + name);
}

// Follows one run's numbers through its three outputs: the message on standard error, the CSV
// beside the cube and the last sheet of the report. The cube is copied into the temporary
// directory first because the viewer writes its files next to its input.
TEST(Basins, WaterFromPsi4GivesItsChargesInTheTableTheCsvAndTheReport) {
  TempDir dir;
  const std::string cube = dir.path() + "/water.cube";
  std::filesystem::copy_file(psi4_density_cube(psi4_water(), 0.1), cube);
  const auto result = run_program(viewer_program(), view_of(cube, {"--basins", "--valence", "O=8,H=1", "--report"}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_NE(result.err.find("water.cube (vacuum below 0.001 a.u.): 3 basins"), std::string::npos) << result.err;

  const std::vector<CsvRow> rows = read_back_csv(cube + "_basins.csv");
  ASSERT_EQ(rows.size(), 3u + 3u + 2u);
  const CsvRow& oxygen = row_named(rows, "atom", "O1");
  EXPECT_NEAR(oxygen.number("population"), 9.24, 0.1);
  // The charge is the --valence number less the population: about 8 - 9.24 = -1.24 for the oxygen.
  EXPECT_NEAR(oxygen.number("charge"), 8 - oxygen.number("population"), 1e-12);
  const CsvRow& h2 = row_named(rows, "atom", "H2");
  const CsvRow& h3 = row_named(rows, "atom", "H3");
  EXPECT_NEAR(h2.number("population"), h3.number("population"), 1e-9);
  // Of ten electrons the oxygen leaves about 10 - 9.24 = 0.76 for two hydrogens, or 0.38 each,
  // hence a charge near 0.62.
  EXPECT_GT(h2.number("charge"), 0.5);
  const CsvRow& vacuum = row_named(rows, "vacuum", "vacuum");
  const CsvRow& total = row_named(rows, "total", "total");
  // Atoms and vacuum share out the whole density, so nothing may be lost or counted twice.
  EXPECT_NEAR(oxygen.number("population") + h2.number("population") + h3.number("population") +
                  vacuum.number("population"),
              total.number("population"), 1e-9);
  EXPECT_NEAR(total.number("charge"), 10 - total.number("population"), 1e-12);
  const CsvRow& basin = row_named(rows, "basin", "O1");
  EXPECT_NEAR(basin.number("volume_ANGSTROM3"), basin.number("volume_BOHR3") * std::pow(0.5291772083, 3), 1e-9);
  // The O-H bond point lies about 1.4 bohr from the oxygen.
  EXPECT_NEAR(basin.number("boundary_BOHR"), 1.45, 0.15);
  EXPECT_EQ(basin.text("atom"), "O1");

  const auto sheets = read_back_workbook(cube + "_report.xlsx");
  ASSERT_FALSE(sheets.empty());
  ASSERT_EQ(sheets.back().name, "basins");
  const ReadSheet& sheet = sheets.back();
  EXPECT_EQ(sheet.cells.at("I1").value, "population");
  std::size_t row = 2;
  while (sheet.cells.count("C" + std::to_string(row)) && sheet.cells.at("C" + std::to_string(row)).value != "O1") ++row;
  EXPECT_EQ(sheet.cells.at("I" + std::to_string(row)).number(), row_named(rows, "basin", "O1").number("population"));
}

// The page's basin surfaces, read back from its figure: closed meshes that
// enclose the volumes the CSV gives the basins.
TEST(Basins, TheSurfacesOfTheAtomsAskedForEncloseTheirBasins) {
  TempDir dir;
  const std::string cube = dir.path() + "/water.cube";
  std::filesystem::copy_file(psi4_density_cube(psi4_water(), 0.1), cube);
  // H2 is not asked for, so a page with surfaces for every atom would fail the count of two below.
  const auto result = run_program(viewer_program(), view_of(cube, {"--basins", "--basin-surfaces", "O1,H3", "--html"}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const std::vector<CsvRow> rows = read_back_csv(cube + "_basins.csv");
  const nlohmann::json figure = figure_json_of_page(read_file(dir.path() + "/water.cube.html"));
  std::map<std::string, double> enclosed;
  for (const auto& trace : figure["data"]) {
    const std::string name = trace.value("name", "");
    if (!name.ends_with(" basin")) continue;
    nerovix::TriangleMesh mesh;
    for (const double v : typed_array_values(trace["x"])) mesh.x.push_back(float(v));
    for (const double v : typed_array_values(trace["y"])) mesh.y.push_back(float(v));
    for (const double v : typed_array_values(trace["z"])) mesh.z.push_back(float(v));
    for (const double v : typed_array_values(trace["i"])) mesh.i.push_back(std::uint32_t(v));
    for (const double v : typed_array_values(trace["j"])) mesh.j.push_back(std::uint32_t(v));
    for (const double v : typed_array_values(trace["k"])) mesh.k.push_back(std::uint32_t(v));
    mesh.value.assign(mesh.x.size(), 0.0f);
    // A closed surface uses each edge in exactly two triangles; with a gap, the volume computed
    // below would mean nothing.
    EXPECT_EQ(edge_use(welded({mesh})).not_twice, 0u) << name << ": not closed";
    EXPECT_LT(trace["opacity"].get<double>(), 1.0);
    // The sign of the volume depends on which way the triangles turn, which does not matter here.
    enclosed[name] = std::abs(enclosed_volume(mesh));
  }
  ASSERT_EQ(enclosed.size(), 2u);
  EXPECT_EQ(enclosed.count("O1 basin") + enclosed.count("H3 basin"), 2u);
  for (const std::string atom : {"O1", "H3"}) {
    const double csv = row_named(rows, "atom", atom).number("volume_BOHR3");
    // A triangulated surface only approximates the basin's volume in the table, hence 3 percent:
    // for 100 bohr³ anything from 97 to 103 passes. The page's coordinates must be in bohr for
    // this to hold.
    EXPECT_NEAR(enclosed[atom + " basin"], csv, 0.03 * csv) << atom;
  }

  // The picture draws the oxygen's basin too: red where the density's
  // surfaces alone are blue, green and yellow.
  auto red_pixels = [&](const std::vector<std::string>& more) {
    // The same view each time, with `more` as the only difference between the pictures; both runs
    // write w.png, which is read before the next one replaces it.
    std::vector<std::string> options = {"--png", dir.path() + "/w.png", "--size", "300,225", "--camera", "0,0,2"};
    options.insert(options.end(), more.begin(), more.end());
    const auto run = run_program(viewer_program(), view_of(cube, options));
    EXPECT_EQ(run.exit_status, 0) << run.err;
    const PngPixels png = read_png_file(dir.path() + "/w.png");
    std::size_t red = 0;
    for (unsigned y = 0; y < png.height; ++y) {
      for (unsigned x = 0; x < png.width; ++x) {
        const Rgb c = png.at(x, y);
        // Red must lead both other channels by more than 60, which leaves out white and grey, and
        // yellow too, where green is as strong as red.
        if (c.r > c.g + 60 && c.r > c.b + 60) ++red;
      }
    }
    return double(red) / (png.width * png.height);
  };
  const double plain = red_pixels({});
  const double with_basin = red_pixels({"--basins", "--basin-surfaces", "O1"});
  EXPECT_LT(plain, 0.01);
  EXPECT_GT(with_basin, 0.1);
}

// A rock-salt cell (4 Na, 4 Cl) of Gaussian densities as VASP writes them:
// the density times the cell volume in Å³ on a periodic grid.
struct SaltCell {
  static constexpr double a = 5.6;  // Å
  // The grid spacing is 5.6 / 40 = 0.14 Å along each axis, and one block holds 40³ = 64000 values.
  static constexpr long long n = 40;

  // The core and valence parts of each ion: electrons and exponent (Å⁻²).
  // The valence parts hold the ZVALs of Na_pv and Cl (7 each), with one
  // electron moved from the sodium to the chlorine.
  struct Part {
    double electrons, exponent;
  };
  // With the valence parts a sodium has 4 + 6 = 10 electrons and a chlorine 10 + 8 = 18, so the
  // cell holds 112.
  static constexpr Part core[2] = {{4.0, 20.0}, {10.0, 12.0}};    // Na, Cl
  static constexpr Part valence[2] = {{6.0, 4.0}, {8.0, 1.0}};  // Na, Cl

  // The factor (exponent / π)^1.5 makes the integral over all space equal to `electrons`; `r2` is
  // the squared distance in Å².
  static double gaussian(const Part& part, double r2) {
    return part.electrons * std::pow(part.exponent / std::numbers::pi, 1.5) * std::exp(-part.exponent * r2);
  }

  // A spin-polarised run's magnetisation: a quarter of a moment on each Cl.
  static constexpr Part moment{0.25, 1.0};

  // Writes the header, then one block of density from the parts asked for, then on request a
  // second block with the magnetisation on the same grid. Neither part asked for gives zeros.
  static std::string chgcar(bool with_core, bool with_valence, bool magnetisation = false) {
    std::ostringstream text;
    text.precision(12);
    text << "NaCl of Gaussians\n1.0\n" << a << " 0 0\n0 " << a << " 0\n0 0 " << a << "\nNa Cl\n4 4\nDirect\n";
    const double fcc[4][3] = {{0, 0, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}};
    for (const auto& f : fcc) text << f[0] << " " << f[1] << " " << f[2] << "\n";
    // The chlorines sit on the sodiums' sites moved by half a cell along the first axis; a
    // coordinate of 1 is the same place as 0 in a periodic cell.
    for (const auto& f : fcc) text << f[0] + 0.5 << " " << f[1] << " " << f[2] << "\n";
    text << "\n" << n << " " << n << " " << n << "\n";
    const double volume = a * a * a;
    int on_line = 0;
    for (long long k = 0; k < n; ++k) {
      for (long long j = 0; j < n; ++j) {
        for (long long i = 0; i < n; ++i) {
          const double p[3] = {a * double(i) / n, a * double(j) / n, a * double(k) / n};
          double rho = 0;
          for (int ion = 0; ion < 8; ++ion) {
            const bool na = ion < 4;
            const double c[3] = {(fcc[ion % 4][0] + (na ? 0 : 0.5)) * a, fcc[ion % 4][1] * a, fcc[ion % 4][2] * a};
            // The 27 nearest copies of the cell make the density periodic. Any copy left out is at
            // least 5.6 Å away, where even the widest Gaussian has fallen to exp(-31) of its peak.
            for (int x = -1; x <= 1; ++x) {
              for (int y = -1; y <= 1; ++y) {
                for (int z = -1; z <= 1; ++z) {
                  const double d[3] = {p[0] - c[0] - x * a, p[1] - c[1] - y * a, p[2] - c[2] - z * a};
                  const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
                  const int kind = na ? 0 : 1;
                  if (with_core) rho += gaussian(core[kind], r2);
                  if (with_valence) rho += gaussian(valence[kind], r2);
                }
              }
            }
          }
          // With the density times the volume stored, the sum of a block divided by its 64000
          // points gives electrons.
          text << rho * volume << (++on_line % 5 == 0 ? "\n" : " ");
        }
      }
    }
    if (!magnetisation) return text.str() + "\n";
    text << "\n" << n << " " << n << " " << n << "\n";
    on_line = 0;
    for (long long k = 0; k < n; ++k) {
      for (long long j = 0; j < n; ++j) {
        for (long long i = 0; i < n; ++i) {
          double m = 0;
          // Only the chlorines carry a moment, so the block adds up to 4 × 0.25 = 1.
          for (int ion = 4; ion < 8; ++ion) {
            const double c[3] = {(fcc[ion % 4][0] + 0.5) * a, fcc[ion % 4][1] * a, fcc[ion % 4][2] * a};
            for (int x = -1; x <= 1; ++x) {
              for (int y = -1; y <= 1; ++y) {
                for (int z = -1; z <= 1; ++z) {
                  const double d[3] = {a * double(i) / n - c[0] - x * a, a * double(j) / n - c[1] - y * a,
                                       a * double(k) / n - c[2] - z * a};
                  m += gaussian(moment, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                }
              }
            }
          }
          text << m * volume << (++on_line % 5 == 0 ? "\n" : " ");
        }
      }
    }
    return text.str() + "\n";
  }
};

// The basins come from the sum of the two AECCAR files and the populations from CHGCAR, so core
// electrons shape the basins without being counted. The same cell is then run with charges from a
// POTCAR, on its magnetisation block, and on the summed density itself.
TEST(Basins, AVaspCellGivesTheChargesOfItsValenceDensityInTheBasinsOfTheWholeDensity) {
  TempDir dir;
  // Named so that today's reader and the VASP family's names both take them.
  const std::string aeccar0 = dir.write("CHG_AECCAR0", SaltCell::chgcar(true, false));
  const std::string aeccar2 = dir.write("CHG_AECCAR2", SaltCell::chgcar(false, true));
  const std::string chgcar = dir.write("CHGCAR", SaltCell::chgcar(false, true, true));
  const auto given = run_program(viewer_program(), view_of(chgcar, {"--basins-from", aeccar0, "--basins-from", aeccar2,
                                                                    "--valence", "Na=7,Cl=7"}));
  ASSERT_EQ(given.exit_status, 0) << given.err;
  EXPECT_NE(given.err.find("CHGCAR in the basins of CHG_AECCAR0 + CHG_AECCAR2"), std::string::npos) << given.err;
  const std::vector<CsvRow> rows = read_back_csv(chgcar + "_basins.csv");
  double valence = 0;
  for (int atom = 1; atom <= 8; ++atom) {
    const CsvRow& row = row_named(rows, "atom", (atom <= 4 ? "Na" : "Cl") + std::to_string(atom));
    valence += row.number("population");
    // Every ion of a kind alike; the sodium gives its electron away.
    const CsvRow& first = row_named(rows, "atom", atom <= 4 ? "Na1" : "Cl5");
    EXPECT_NEAR(row.number("charge"), first.number("charge"), 1e-6);
    // By construction a sodium has 7 - 6 = 1 and a chlorine 7 - 8 = -1. Gaussians that reach into
    // neighbouring basins shift this, so only the sign and more than half an electron are asked
    // for.
    EXPECT_GT(row.number("charge") * (atom <= 4 ? 1 : -1), 0.5) << atom;
  }
  // The cell's 4 × 14 valence electrons, all of them in the atoms' basins:
  // a neutral cell.
  EXPECT_NEAR(valence, 56.0, 1e-6);
  EXPECT_NEAR(row_named(rows, "total", "total").number("charge"), 0.0, 1e-6);

  // A POTCAR beside the files gives the same charges.
  dir.write("POTCAR", "  PAW_PBE Na_pv 19Sep2006\n   VRHFIN =Na: 2p3s\n   POMASS =   22.990; ZVAL   =    7.000    mass\n"
                      " End of Dataset\n  PAW_PBE Cl 06Sep2000\n   VRHFIN =Cl: s2p5\n"
                      "   POMASS =   35.453; ZVAL   =    7.000    mass\n End of Dataset\n");
  // This run writes the same CSV again; `rows` keeps the first run's numbers for the comparison.
  const auto from_potcar =
      run_program(viewer_program(), view_of(chgcar, {"--basins-from", aeccar0, "--basins-from", aeccar2}));
  ASSERT_EQ(from_potcar.exit_status, 0) << from_potcar.err;
  const std::vector<CsvRow> again = read_back_csv(chgcar + "_basins.csv");
  EXPECT_EQ(row_named(again, "atom", "Na1").number("charge"), row_named(rows, "atom", "Na1").number("charge"));

  // The magnetisation block in the same basins: the atoms' moments, no charges.
  const auto moments = run_program(viewer_program(), view_of(chgcar, {"--block", "2", "--basins-from", aeccar0,
                                                                      "--basins-from", aeccar2}));
  ASSERT_EQ(moments.exit_status, 0) << moments.err;
  const std::vector<CsvRow> spins = read_back_csv(chgcar + "_basins.csv");
  // A little of each chlorine's moment reaches the sodiums' basins, hence the tolerance on both.
  EXPECT_NEAR(row_named(spins, "atom", "Cl5").number("population"), 0.25, 0.03);
  EXPECT_NEAR(row_named(spins, "atom", "Na1").number("population"), 0.0, 0.03);
  EXPECT_NEAR(row_named(spins, "total", "total").number("population"), 1.0, 1e-6);
  EXPECT_EQ(row_named(spins, "atom", "Cl5").text("charge"), "");

  // The all-electron density itself, AECCAR0 plus AECCAR2: 4 × (11 + 17) electrons, in the atoms' basins.
  const auto whole = run_program(viewer_program(), view_of(aeccar0, {"--add", aeccar2, "--basins", "--vacuum", "0"}));
  ASSERT_EQ(whole.exit_status, 0) << whole.err;
  const std::vector<CsvRow> all = read_back_csv(aeccar0 + "_basins.csv");
  // Sodium cores 16, chlorine cores 40 and the valence 56 make 112.
  EXPECT_NEAR(row_named(all, "total", "total").number("population"), 4 * 4 + 4 * 10 + 56.0, 1e-3);
  // No point has a density below the level 0, so the vacuum stays empty.
  EXPECT_NEAR(row_named(all, "vacuum", "vacuum").number("population"), 0.0, 1e-12);
}

TEST(Basins, WrongInputIsRefusedNamingWhatIsWrong) {
  TempDir dir;
  const std::string chgcar = dir.write("CHGCAR", SaltCell::chgcar(false, true));
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string message;
  };
  // Status 2 goes with options wrong in themselves, status 1 with those that fail only against the
  // files: that Cl lacks a charge or that there is no Na9 shows once the cell is known, while "O"
  // without a number is never an atom's name in the table.
  const Case cases[] = {
      {{"--vacuum", "0.01"}, 2, "--vacuum is a setting of the basins: it needs --basins or --basins-from"},
      {{"--basins", "--valence", "Na=7,Xx=3"}, 2, "--valence takes SYMBOL=CHARGE pairs joined by commas"},
      {{"--basins", "--valence", "Na=7,Na=8"}, 2, "--valence gives Na twice"},
      {{"--basins", "--vacuum", "low"}, 2, "--vacuum takes a density level"},
      {{"--basins", "--valence", "Na=7"}, 1, "--valence gives no charge for Cl"},
      {{"--basins-from", dir.path() + "/missing"}, 1, "missing"},
      {{"--basins", "--basin-surfaces", "O"}, 2, "--basin-surfaces takes atoms as the basins table names them"},
      {{"--basins", "--basin-surfaces", "Na9"}, 1, "has no atom Na9"},
  };
  for (const Case& c : cases) {
    const auto result = run_program(viewer_program(), view_of(chgcar, c.options));
    EXPECT_EQ(result.exit_status, c.status) << c.options[0] << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  // Another grid: the failure names both files.
  const std::string blob = dir.write("blob.cube", "blob\n\n 0 0 0 0\n 2 1 0 0\n 2 0 1 0\n 2 0 0 1\n1 2 3 4 5 6 7 8\n");
  const auto other = run_program(viewer_program(), view_of(chgcar, {"--basins-from", blob}));
  EXPECT_EQ(other.exit_status, 1);
  EXPECT_NE(other.err.find("blob.cube: --basins-from needs the grid of " + chgcar), std::string::npos) << other.err;
  // All the refused runs had this CHGCAR as their input, so none of them may have left a table.
  EXPECT_FALSE(std::filesystem::exists(chgcar + "_basins.csv"));
}

}  // namespace
