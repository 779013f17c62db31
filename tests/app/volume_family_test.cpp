// `view` on the volume files users have most, as ASE and their own scripts
// write them: VASP's family by name, gzip, --format, blocks (read as
// pymatgen reads them), sums, periodic cubes, VASP 4 species and the
// default levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "../figures/workbook/workbook_read_back.h"

#include "formats/cube_format.h"
#include "readers/plot_window.h"
#include "formats/volume_file.h"
#include "support/failure_of.h"
#include "support/glb_read_back.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/vti_read_back.h"

using namespace nerovix;
using namespace nerovix::testing;

namespace {

const std::vector<std::string> levels = {"--isosurfaces", "2", "--opacity", "0.5", "--min", "0.1", "--max", "0.2"};

ProgramResult view(const std::vector<std::string>& options, bool with_levels = true) {
  std::vector<std::string> arguments = {"view"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back("--no-show");
  if (with_levels) arguments.insert(arguments.end(), levels.begin(), levels.end());
  return run_program(viewer_program(), arguments);
}

// The files of tests/app/write_vasp_family.py, written once for the suite.
class VolumeFamily : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files_ = new TempDir;
    const auto wrote = run_program("/usr/bin/python3", {NEROVIX_SOURCE_DIR "/tests/app/write_vasp_family.py", files_->path()});
    ASSERT_EQ(wrote.exit_status, 0) << wrote.err;
  }
  static void TearDownTestSuite() {
    delete files_;
    files_ = nullptr;
  }
  static std::string file(const std::string& name) { return files_->path() + "/" + name; }

  // The volume `view` writes with --cube for these options.
  Volume cube_of_view(std::vector<std::string> options) {
    const std::string out = dir_.path() + "/out.cube";
    std::filesystem::remove(out);
    options.insert(options.end(), {"--cube", out});
    const auto result = view(options);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    return read_cube_file(out);
  }

  static TempDir* files_;
  TempDir dir_;
};

TempDir* VolumeFamily::files_ = nullptr;

// The critical point counts `view` tells for the file.
std::string counts_told(const std::vector<std::string>& options, std::string* rest = nullptr) {
  std::vector<std::string> with_bcps = options;
  with_bcps.push_back("--bcps");
  const auto result = view(with_bcps);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::size_t at = result.err.find(" nuclei, ");
  if (at == std::string::npos) return result.err;
  if (rest != nullptr) *rest = result.err.substr(at);
  const std::size_t start = result.err.rfind(": ", at) + 2;
  return result.err.substr(start, result.err.find('\n', at) - start);
}

}  // namespace

TEST_F(VolumeFamily, EveryNameOfTheFamilyGzipAndFormatAreRead) {
  const Volume chgcar = read_volume_file(file("CHGCAR_cell"));
  const double cell_bohr3 = std::pow(4.2 / bohr_to_ang, 3);
  const auto zipped = [&](const std::string& name) {
    const auto result = run_program("/bin/gzip", {"-kf", dir_.path() + "/" + name});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    return name + ".gz";
  };
  const struct {
    std::string name;
    std::vector<std::string> options;
    double times;  // the values against the CHGCAR's
  } cases[] = {
      {"CHGCAR", {}, 1},         {"CHG", {}, 1},           {"AECCAR0", {}, 1},       {"AECCAR1", {}, 1},
      {"AECCAR2", {}, 1},        {"PARCHG", {}, 1},        {"mgo.vasp", {}, 1},      {"Fe3O4.CHGCAR", {}, 1},
      {"CHGCAR_relaxed", {}, 1}, {"ELFCAR", {}, cell_bohr3}, {"LOCPOT", {}, cell_bohr3}, {"CHGCAR.gz", {}, 1},
      {"density.dat", {"--format", "vasp"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string plain = c.name.ends_with(".gz") ? c.name.substr(0, c.name.size() - 3) : c.name;
    std::filesystem::copy_file(file("CHGCAR_cell"), dir_.path() + "/" + plain, std::filesystem::copy_options::overwrite_existing);
    const std::string name = c.name.ends_with(".gz") ? zipped(plain) : c.name;
    std::vector<std::string> options = {dir_.path() + "/" + name};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const Volume v = cube_of_view(options);
    ASSERT_EQ(v.values.size(), chgcar.values.size());
    for (std::size_t n = 0; n < v.values.size(); n += 997) EXPECT_NEAR(v.values[n], chgcar.values[n] * c.times, 1e-9 * c.times);
  }
  // Cubes and XSF files, gzip-compressed, or named otherwise and told.
  std::filesystem::copy_file(file("cell.cube"), dir_.path() + "/cell.cube");
  std::filesystem::copy_file(file("cell.xsf"), dir_.path() + "/cell.xsf");
  std::filesystem::copy_file(file("cell.cube"), dir_.path() + "/cell.txt");
  const Volume cube = read_volume_file(file("cell.cube"));
  EXPECT_EQ(cube_of_view({dir_.path() + "/" + zipped("cell.cube")}).values, cube.values);
  EXPECT_EQ(cube_of_view({dir_.path() + "/cell.txt", "--format", "cube"}).values, cube.values);
  EXPECT_EQ(cube_of_view({dir_.path() + "/" + zipped("cell.xsf")}).values, read_volume_file(file("cell.xsf")).values);
}

TEST_F(VolumeFamily, APathThatIsNoVolumeFileSaysWhatViewTakes) {
  dir_.write("notes.txt", "not a grid\n");
  std::filesystem::create_directory(dir_.path() + "/empty");
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {dir_.path() + "/nonexist.cube", dir_.path() + "/nonexist.cube: does not exist"},
      {dir_.path() + "/nonexist", dir_.path() + "/nonexist: does not exist"},
      {dir_.path() + "/notes.txt", dir_.path() + "/notes.txt: is not named as a volume file: view takes a project "
                                                 "directory or a Gaussian cube file"},
      {dir_.path() + "/empty", dir_.path() + "/empty: is neither a project directory (it holds no slice000) nor a "
                                             "volume file: view takes a project directory or a Gaussian cube file"},
  };
  for (const auto& c : cases) {
    const auto result = view({c.path});
    EXPECT_EQ(result.exit_status, 1) << c.path;
    EXPECT_EQ(result.err.find("nerovix-viewer: " + c.message), 0u) << result.err;
  }
}

// pymatgen's reading of the spin-polarised CHGCAR: its "diff" (the
// magnetisation, times the cell volume as the file holds it), first axis
// fastest.
TEST_F(VolumeFamily, TheSecondBlockIsTheMagnetisationAsPymatgenReadsIt) {
  const auto read = run_program("/usr/bin/python3",
                                {"-c",
                                 "import sys\n"
                                 "from pymatgen.io.vasp import Chgcar\n"
                                 "c = Chgcar.from_file(sys.argv[1])\n"
                                 "print(c.structure.volume)\n"
                                 "print(' '.join(repr(float(v)) for v in c.data['diff'].flatten(order='F')))\n",
                                 file("CHGCAR_spin")});
  ASSERT_EQ(read.exit_status, 0) << read.err;
  std::istringstream lines(read.out);
  double volume_angstrom3 = 0;
  lines >> volume_angstrom3;
  std::vector<double> diff;
  for (double v = 0; lines >> v;) diff.push_back(v);
  const double cell_bohr3 = volume_angstrom3 / std::pow(bohr_to_ang, 3);
  const Volume magnetisation = cube_of_view({file("CHGCAR_spin"), "--block", "2"});
  ASSERT_EQ(magnetisation.values.size(), diff.size());
  for (std::size_t n = 0; n < diff.size(); ++n) EXPECT_NEAR(magnetisation.values[n] * cell_bohr3, diff[n], 1e-9) << n;
  // The first block is the total, as without --block.
  EXPECT_EQ(cube_of_view({file("CHGCAR_spin"), "--block", "1"}).values, cube_of_view({file("CHGCAR_spin")}).values);
  const auto missing = view({file("CHGCAR_spin"), "--block", "3"});
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_NE(missing.err.find("CHGCAR_spin: holds 2 grids, so no block 3"), std::string::npos) << missing.err;
}

// Value n of the file: orbital 5 holds n, orbital 6 holds -n.
TEST_F(VolumeFamily, ACubeOfTwoOrbitalsGivesEitherByNumber) {
  std::string text = " two orbitals\n MO\n   -1 0 0 0\n    3 0.5 0 0\n    3 0 0.5 0\n    3 0 0 0.5\n"
                     "  8  8.0  0.0  0.0  0.0\n    2    5    6\n";
  for (int n = 0; n < 27; ++n) text += std::to_string(n) + ".0 " + std::to_string(-n) + ".0\n";
  const std::string cube = dir_.write("mo.cube", text);
  const Volume six = cube_of_view({cube, "--orbital", "6"});
  EXPECT_EQ(six.at(0, 0, 1), -1.0);
  EXPECT_EQ(six.at(1, 0, 0), -9.0);
  EXPECT_EQ(cube_of_view({cube, "--block", "2"}).values, six.values);
  EXPECT_EQ(cube_of_view({cube}).at(1, 0, 0), 9.0);
  // An orbital has no NCI fields: those are a density's.
  const auto nci = view({cube, "--nci"});
  EXPECT_EQ(nci.exit_status, 1);
  EXPECT_EQ(nci.err, "nerovix-viewer: " + cube + ": --nci needs an electron density, and the file holds the orbital "
                     "amplitude (--quantity density says it is a density)\n");
  const auto both = view({cube, "--block", "2", "--orbital", "6"});
  EXPECT_EQ(both.exit_status, 2);
  EXPECT_NE(both.err.find("--block and --orbital both choose the grid"), std::string::npos) << both.err;
}

TEST_F(VolumeFamily, AecCar0PlusAecCar2IsTheAllElectronDensityAndTheTitleSaysSo) {
  // ASE wrote 2 + i and 3 + 10 j in e/Å³: their sum in e/bohr³.
  const Volume sum = cube_of_view({file("AECCAR0"), "--add", file("AECCAR2"), "--html"});
  const double per_bohr3 = std::pow(bohr_to_ang, 3);
  for (long long i = 0; i < 5; ++i) {
    for (long long j = 0; j < 6; ++j) {
      for (long long k = 0; k < 7; ++k) EXPECT_NEAR(sum.at(i, j, k), (5.0 + i + 10.0 * j) * per_bohr3, 1e-12);
    }
  }
  const std::string page = read_file(files_->path() + "/AECCAR0.html");
  EXPECT_NE(page.find("AECCAR0 + AECCAR2"), std::string::npos);
  // Added twice, and a file of another grid refused before anything is written.
  const Volume twice = cube_of_view({file("AECCAR0"), "--add", file("AECCAR2"), "--add", file("AECCAR2")});
  EXPECT_NEAR(twice.at(1, 2, 3), (2.0 + 1 + 2 * (3.0 + 20)) * per_bohr3, 1e-12);
  const std::string out = dir_.path() + "/refused.cube";
  const auto mismatch = view({file("AECCAR0"), "--add", file("CHGCAR_cell"), "--cube", out});
  EXPECT_EQ(mismatch.exit_status, 1);
  EXPECT_NE(mismatch.err.find(file("CHGCAR_cell") + " (--add): not the grid of " + file("AECCAR0") +
                              ": its points are 28 × 28 × 28, not 5 × 6 × 7"),
            std::string::npos)
      << mismatch.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

// One rock salt density as ASE writes it three ways.
TEST_F(VolumeFamily, APeriodicCubeGivesTheCriticalPointsOfTheSameCellAsACHGCAR) {
  const std::string crystal = counts_told({file("CHGCAR_cell")});
  EXPECT_EQ(crystal, "8 nuclei, 24 bond, 24 ring and 8 cage critical points on the grid");
  EXPECT_EQ(counts_told({file("cell.cube"), "--periodic"}), crystal);
  EXPECT_EQ(counts_told({file("cell.xsf")}), crystal);
  // And the same points: every type and position of the report's
  // eigenvalues sheet, in hundredths of an Å wrapped into the 4.2 Å cell.
  const auto points_of = [&](const std::vector<std::string>& options, const std::string& report) {
    std::vector<std::string> with_report = options;
    with_report.push_back("--report");
    const auto result = view(with_report);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    const auto sheets = read_back_workbook(report);
    const auto wrapped = [](double angstrom) {
      const long long hundredths = std::llround(angstrom * 100);
      return ((hundredths % 420) + 420) % 420;
    };
    std::vector<std::tuple<std::string, long long, long long, long long>> points;
    for (const ReadSheet& sheet : sheets) {
      if (sheet.name != "eigenvalues") continue;
      for (int row = 2; sheet.cells.count("B" + std::to_string(row)) != 0; ++row) {
        const std::string r = std::to_string(row);
        points.emplace_back(sheet.cells.at("B" + r).value, wrapped(sheet.cells.at("D" + r).number()),
                            wrapped(sheet.cells.at("E" + r).number()), wrapped(sheet.cells.at("F" + r).number()));
      }
    }
    std::sort(points.begin(), points.end());
    return points;
  };
  const auto from_chgcar = points_of({file("CHGCAR_cell")}, file("CHGCAR_cell_report.xlsx"));
  const auto from_cube = points_of({file("cell.cube"), "--periodic"}, file("cell.cube_report.xlsx"));
  ASSERT_EQ(from_chgcar.size(), 64u);
  ASSERT_EQ(from_cube.size(), from_chgcar.size());
  EXPECT_EQ(from_cube, from_chgcar);
  // Read as a box, the cell breaks the Morse sum, and the message says why.
  std::string told;
  EXPECT_NE(counts_told({file("cell.cube")}, &told), crystal);
  EXPECT_NE(told.find("break the Morse relation"), std::string::npos) << told;
  EXPECT_NE(told.find("cell.cube: its faces hold density well above its lowest value, as a crystal's cell written as "
                      "a box does (Quantum ESPRESSO, GPAW, ASE and CP2K write cubes so); if it is one periodic cell, "
                      "view it with --periodic"),
            std::string::npos)
      << told;
}

TEST_F(VolumeFamily, AVasp4FileTakesItsSpeciesFromTheOption) {
  std::string text = read_file(file("CHGCAR_cell"));
  text.replace(0, text.find('\n'), "rock salt");             // a title of no species
  const std::size_t species = text.find(" Mg  O");
  text.erase(species, text.find('\n', species) + 1 - species);  // VASP 4: no species line
  const std::string vasp4 = dir_.write("CHGCAR", text);
  const auto refused = view({vasp4});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.err.find("give them with --species, in the order of the counts"), std::string::npos) << refused.err;
  const std::string out = dir_.path() + "/given.cube";
  const auto given = view({vasp4, "--species", "Mg,O", "--cube", out});
  ASSERT_EQ(given.exit_status, 0) << given.err;
  const Volume v = read_cube_file(out);
  EXPECT_EQ(v.atoms.front().atomic_number, 12);
  EXPECT_EQ(v.atoms.back().atomic_number, 8);
  EXPECT_EQ(view({vasp4, "--species", "Mg,Qq"}).exit_status, 2);
}

// Without levels `view` chooses them and tells the options that repeat them.
TEST_F(VolumeFamily, DefaultLevelsAreToldAsTheOptionsThatRepeatThem) {
  const auto density = view({file("CHGCAR_cell")}, false);
  ASSERT_EQ(density.exit_status, 0) << density.err;
  const std::string told = "CHGCAR_cell (electron density): default levels --isosurfaces 5 --opacity 0.5 --min 0.001 --max 0.5\n";
  EXPECT_NE(density.err.find(told), std::string::npos) << density.err;
  // The magnetisation told a potential: symmetric about zero at the 99th
  // percentile of its magnitude, and as written (not divided by the cell
  // volume, 42 Å³): |0.5 + i - j| of up to 4.5 times 42.
  const auto potential = view({file("CHGCAR_spin"), "--block", "2", "--quantity", "potential"}, false);
  ASSERT_EQ(potential.exit_status, 0) << potential.err;
  EXPECT_NE(potential.err.find("(electrostatic potential): default levels --isosurfaces 5 --opacity 0.5 --min -189.0 --max 189.0\n"),
            std::string::npos)
      << potential.err;
  // Given, the options are taken as they are, and nothing is told.
  const auto given = view({file("CHGCAR_cell")});
  EXPECT_EQ(given.err.find("default levels"), std::string::npos) << given.err;
}

// What the values are, in every file written, and the field named freely.
TEST_F(VolumeFamily, TheFilesWrittenSayWhatTheValuesAreAndInWhatUnit) {
  std::filesystem::copy_file(file("CHGCAR_cell"), dir_.path() + "/LOCPOT");
  const struct {
    std::string file;
    std::vector<std::string> options;
    std::string label;
  } cases[] = {
      {file("CHGCAR_cell"), {}, "electron density in electrons per bohr^3"},
      {dir_.path() + "/LOCPOT", {}, "electrostatic potential in eV"},
      {file("cell.cube"), {"--quantity", "orbital"}, "orbital amplitude in bohr^-3/2"},
      {file("cell.cube"), {"--quantity", "potential"}, "electrostatic potential in hartree per electron"},
      {file("cell.xsf"), {"--quantity", "elf"}, "electron localisation function (no unit, from 0 to 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " " + c.label);
    const std::string xsf = dir_.path() + "/out.xsf", vti = dir_.path() + "/out.vti", glb = dir_.path() + "/out.glb";
    std::vector<std::string> options = {c.file, "--field", "rho_1", "--xsf", xsf, "--vti", vti, "--glb", glb};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const auto result = view(options);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    const std::string xsf_text = read_file(xsf);
    EXPECT_NE(xsf_text.substr(0, xsf_text.find('\n')).find("values: " + c.label + "; lengths in angstrom"),
              std::string::npos)
        << xsf_text.substr(0, 300);
    const VtiReadBack image = read_back_vti(vti);
    ASSERT_TRUE(image.read);
    EXPECT_EQ(image.array_order, (std::vector<std::string>{"rho_1"}));
    ASSERT_EQ(image.fields.count("units"), 1u);
    EXPECT_EQ(image.fields.at("units").front().find("lengths in angstrom; values: " + c.label), 0u);
    const GlbReadBack scene = read_back_glb(glb);
    ASSERT_TRUE(scene.read);
    EXPECT_EQ(scene.document["scenes"][0]["name"], "rho_1: " + c.label + "; lengths in angstrom");
  }
  // A free name is a volume file's alone; a project's field is a keyword.
  dir_.write("project/slice000/x.out", "");
  const auto project = view({dir_.path() + "/project", "--field", "rho"});
  EXPECT_EQ(project.exit_status, 2);
  EXPECT_NE(project.err.find("--field takes an isosurface keyword, not rho"), std::string::npos) << project.err;
  EXPECT_EQ(view({file("cell.cube"), "--field", "rho/1"}).exit_status, 2);
}

// A grid that memory cannot hold fails naming the file, exit 1. The file is
// sparse: its size lets the reader believe the 10^9 values, and the address
// space the program gets (prlimit) does not hold their 8 GB.
TEST_F(VolumeFamily, AGridTheMemoryCannotHoldNamesTheFile) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
  const std::string big = dir_.write("big.cube", "big\ncube\n    1 0 0 0\n 1000 0.1 0 0\n 1000 0 0.1 0\n 1000 0 0 0.1\n 8 8.0 0 0 0\n");
  std::filesystem::resize_file(big, 3LL << 30);
  std::vector<std::string> arguments = {"--as=1500000000", viewer_program(), "view", big, "--no-show"};
  arguments.insert(arguments.end(), levels.begin(), levels.end());
  const auto result = run_program("/usr/bin/prlimit", arguments);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, "nerovix-viewer: " + big + ": holds a grid that the free memory cannot hold\n");
}
