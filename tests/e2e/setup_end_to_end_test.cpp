// `nerovix-viewer setup` on copies of the examples with the stand-in
// `properties`, then the project read back as the viewer reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "readers/atom_table.h"
#include "readers/bond_properties.h"
#include "readers/critical_point_list.h"
#include "readers/plot_window.h"
#include "readers/slice_volume.h"
#include "base/text_lines.h"
#include "base/slice_numbers.h"
#include "readers/direct_lattice.h"
#include "support/cube_read_back.h"
#include "support/glb_read_back.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/vti_read_back.h"
#include "support/xsf_read_back.h"

using namespace nerovix;
using namespace nerovix::testing;
namespace fs = std::filesystem;

namespace {

// Runs the real command line on a copied fort.9, waits for the detached map runs where a project
// is made, and holds the results against what the geometry demands: bond lengths, mirror planes,
// lattice periods. Each successful set-up goes through the same order, exit status, then
// wait_for_slices, then the readers, since the grid files may not exist when the set-up returns.
// The crystal test also exports the volume and reads it back in other formats. The last two tests
// separate a set-up that fails after it has begun, with status 1, from a command line refused
// before anything is written, with status 2.
const std::string stand_in_directory = NEROVIX_BINARY_DIR "/tools";

// A copy of an example in a directory whose name has a blank in it.
std::string copy_example(const TempDir& dir, const std::string& example, const std::string& name) {
  // The directory's name matters beyond the path: it comes back as the title in pl2d.inp and as
  // the window's name, where a blank must survive.
  const std::string local = dir.path() + "/" + name;
  fs::create_directories(local);
  fs::copy_file(NEROVIX_SOURCE_DIR "/examples/" + example + "/fort.9", local + "/fort.9");
  return local;
}

// The slice count is fixed at 20 because wait_for_slices looks for the directories of that count,
// and the name e2e ends each project's directory.
ProgramResult set_up(const std::string& local, const std::vector<std::string>& window, const std::string& maps) {
  std::vector<std::string> arguments = {"setup", local, "--properties", stand_in_directory, "--slices", "20"};
  arguments.insert(arguments.end(), window.begin(), window.end());
  arguments.insert(arguments.end(), {"--maps", maps, "--name", "e2e"});
  return run_program(viewer_program(), arguments);
}

// The map runs are not waited for by the set-up; the last grid file of each
// slice appears (renamed into place) when its run is done.
bool wait_for_slices(const std::string& project, const std::string& last_grid) {
  // A map run that fails never produces its grid, so it costs the whole 240 s before the test
  // gives up.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  while (std::chrono::steady_clock::now() < deadline) {
    bool all = true;
    // Twenty slices stand at 0, 5, ..., 100 percent, 21 directories in all; the scan stops at the
    // first one lacking the file. Pass the grid that is written last for the chosen maps: with an
    // earlier one a slice would count as done while others are still to come.
    for (long long s = 0; s <= 100 && all; s += 5) all = fs::exists(project + "/" + slice_directory_name(s) + "/" + last_grid);
    if (all) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

TEST(SetupEndToEnd, BenzeneProjectIsReadByTheReaders) {
  TempDir dir;
  const std::string local = copy_example(dir, "benzene", "benzene copy");
  // From -5 to 5 in steps of 0.1 gives 101 values each way, with the ring's centre on index 50.
  // Heights from -2 to 2 over 20 slices lie 0.2 Å apart.
  const auto result = set_up(local, {"--x", "-5", "5", "0.1", "--y", "-5", "5", "0.1", "--z", "-2", "2"},
                             "SURFRHOO,SURFLAPP");
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");

  const std::string project = local + "/pl2d_20_1_e2e";
  ASSERT_TRUE(wait_for_slices(project, "SURFLAPP.DAT"));
  // The whole listing is pinned, hidden files included: one counter, one lock, one project and the
  // shared topology.
  EXPECT_EQ(names_in(local), (std::vector<std::string>{".cont.txt", ".nerovix.lock", "fort.9", "pl2d_20_1_e2e", "trho"}));
  EXPECT_EQ(read_file(local + "/.cont.txt"), "1");
  EXPECT_EQ(names_in(local + "/trho"), (std::vector<std::string>{"fort.9", "trho.inp", "trho.out"}));
  EXPECT_EQ(read_file(local + "/trho/trho.inp").size(), 38u);
  const std::string topology = read_file(local + "/trho/trho.out");
  // Twelve nuclei less twelve bonds plus one ring less no cages is 1, the sum a complete set of
  // critical points of an isolated molecule must give.
  EXPECT_NE(topology.find("MORSE SUM (NUCLEI - BONDS + RINGS - CAGES) : 1\n"), std::string::npos);
  // The project holds its own copy of the topology, so it can be read without the calculation
  // directory's trho.
  EXPECT_EQ(read_file(project + "/trho/trho.out"), topology);
  EXPECT_EQ(names_in(project).size(), 23u);  // 21 slices, trho and the run record
  EXPECT_TRUE(fs::is_regular_file(project + "/.map-runs"));
  // An exact listing also catches a temporary grid file left beside the renamed ones.
  EXPECT_EQ(names_in(project + "/slice035"),
            (std::vector<std::string>{"SURFLAPP.DAT", "SURFRHOO.DAT", "fort.9", "pl2d.err", "pl2d.inp", "pl2d.out"}));
  EXPECT_EQ(read_file(project + "/slice035/pl2d.err"), "");  // the stand-in had nothing to say
  EXPECT_EQ(split_lines(read_file(project + "/slice035/pl2d.inp")).at(15), "benzene copy");

  const Dimensoes window(project);
  EXPECT_EQ(window.name.get("test"), "benzene copy");
  // Exact comparison is meant: the limits must come back as the same doubles the command line
  // gave.
  EXPECT_EQ(window.xmi, -5.0);
  EXPECT_EQ(window.xma, 5.0);
  EXPECT_EQ(window.x_inc, 0.1);
  EXPECT_EQ(window.ymi, -5.0);
  EXPECT_EQ(window.yma, 5.0);
  EXPECT_EQ(window.zmi, -2.0);
  EXPECT_EQ(window.zma, 2.0);
  // The height of the whole stack from first slice to last, not the 0.2 Å between neighbours.
  EXPECT_EQ(window.delta_z, 4.0);

  const SliceVolume volume(project, "SURFRHOO", 20);
  EXPECT_EQ(volume.nptx, 101);
  EXPECT_EQ(volume.npty, 101);
  // Twenty intervals have 21 planes, both ends counted.
  EXPECT_EQ(volume.layer_count, 21);
  EXPECT_TRUE(std::all_of(volume.tabela_inicial.begin(), volume.tabela_inicial.end(), [](double v) { return v > 0; }));
  // Layer 10 is the plane of the ring (z = 0): its highest density sits on a
  // carbon nucleus, 1.397 Å from the centre, and falls off above and below.
  std::size_t peak = 0;
  // Six carbon nuclei are equivalent, so which one wins may hang on the last digits; the strict
  // comparison keeps the first of equals. The check below therefore uses the distance from the
  // centre and not a position.
  for (std::size_t n = 0; n < volume.values_per_layer(); ++n) {
    if (volume.at(10, volume.row_of(n), volume.column_of(n)) > volume.at(10, volume.row_of(peak), volume.column_of(peak))) {
      peak = n;
    }
  }
  // Columns run along x and rows along y; swapping them would go unnoticed in the distance below,
  // but not in the crystal test, whose window is not square.
  const double x = window.xmi + window.x_inc * static_cast<double>(volume.column_of(peak));
  const double y = window.ymi + window.y_inc * static_cast<double>(volume.row_of(peak));
  // The nearest grid point may miss a nucleus by 0.05 Å along each axis, about 0.071 Å on the
  // diagonal, which 0.08 just covers.
  EXPECT_NEAR(std::hypot(x, y), 1.397, 0.08);
  const double top = volume.at(10, volume.row_of(peak), volume.column_of(peak));
  // Layers 5 and 15 lie at z = -1 and 1 Å, since -2 + 5 x 0.2 = -1.
  EXPECT_GT(top, 10 * volume.at(5, volume.row_of(peak), volume.column_of(peak)));
  EXPECT_GT(top, 10 * volume.at(15, volume.row_of(peak), volume.column_of(peak)));
  // Row 50, column 50 is the ring's centre, where the planes above and below mirror each other.
  // The tolerance scales with the value because the grid files round to a number of digits.
  EXPECT_NEAR(volume.at(5, 50, 50), volume.at(15, 50, 50), 1e-7 * volume.at(5, 50, 50));

  // The topology: twelve atoms, six C-C and six C-H bonds, one ring.
  const AtomTables atoms = read_atom_tables(topology, "trho.out");
  EXPECT_EQ(atoms.true_atoms.row_count(), 12u);
  const CriticalPointList list = read_critical_point_list(topology, "trho.out");
  EXPECT_EQ(list.rcp.row_count(), 1u);
  EXPECT_TRUE(list.ccp.empty());
  // The bond table is built from the atoms and critical points read just above, so those two must
  // come from the same topology text.
  const BondProperties bonds =
      read_bond_properties(topology, "trho.out", structure_kind(topology), false, atoms.primitive, list);
  std::map<std::string, int> bond_kinds;
  for (const auto& kind : bonds.properties.texts("BCP_ELEM")) ++bond_kinds[kind];
  // Comparing the whole map also fails on an unexpected pair, such as H-H or a C-H written as H-C.
  EXPECT_EQ(bond_kinds, (std::map<std::string, int>{{"C-C", 6}, {"C-H", 6}}));
  for (double rho : bonds.properties.numbers("RHO")) EXPECT_GT(rho, 0.1);

  // The viewer's own stages take the project, up to the report workbook.
  const auto view = run_program(viewer_program(), {"view", project, "--field", "SURFRHOO", "--slices", "20",
                                                   "--isosurfaces", "5", "--opacity", "0.5", "--min", "0.01",
                                                   "--max", "0.3", "--atoms", "--bcps", "--report", "--no-show"});
  EXPECT_EQ(view.exit_status, 0) << view.err;
  // The report is written into the project itself, so it appears only after the listing of the
  // project was checked.
  EXPECT_TRUE(fs::is_regular_file(project + "/final_report.xlsx"));

  const SliceVolume laplacian(project, "SURFLAPP", 20);
  // The row and column found in the density apply here because both fields share one window. At a
  // nucleus the density has a sharp maximum, so its Laplacian is negative.
  EXPECT_LT(laplacian.at(10, volume.row_of(peak), volume.column_of(peak)), 0.0);

  // A second set-up reuses the topology and numbers the next project.
  const auto again = set_up(local, {"--x", "-5", "5", "0.1", "--y", "-5", "5", "0.1", "--z", "-2", "2"}, "SURFRHOO");
  // Only SURFRHOO is asked for this time, so that is the file to wait for.
  ASSERT_EQ(again.exit_status, 0) << again.err;
  EXPECT_EQ(read_file(local + "/trho/trho.out"), topology);
  EXPECT_TRUE(wait_for_slices(local + "/pl2d_20_2_e2e", "SURFRHOO.DAT"));
  // The counter holds the number last used, which is also the middle part of the new project's
  // name.
  EXPECT_EQ(read_file(local + "/.cont.txt"), "2");
}

TEST(SetupEndToEnd, ACrystalProjectEchoesItsLatticeAndIsPeriodic) {
  TempDir dir;
  // The lengths are whole multiples of the step: 4.212 / 0.234 = 18 and 2.808 / 0.234 = 12, each
  // giving one value more than steps.
  const std::string local = copy_example(dir, "mgo", "MgO");
  // One lattice constant (4.212 Å) along x in 0.234 Å steps: 19 values per
  // row; 13 rows along y.
  const auto result = set_up(local, {"--x", "0", "4.212", "0.234", "--y", "0", "2.808", "0.234", "--z", "0", "4.212"},
                             "all");
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const std::string project = local + "/pl2d_20_1_e2e";
  // With all maps asked for, TRAJMOLG.DAT is the file that marks a slice as done.
  ASSERT_TRUE(wait_for_slices(project, "TRAJMOLG.DAT"));
  EXPECT_NE(read_file(local + "/trho/trho.out").find("DIRECT LATTICE"), std::string::npos);
  EXPECT_NE(read_file(project + "/slice000/pl2d.out").find("(BOHR)"), std::string::npos);

  const Dimensoes window(project);
  EXPECT_EQ(window.name.get("test"), "MgO");
  EXPECT_EQ(window.xma, 4.212);
  EXPECT_EQ(window.y_inc, 0.234);
  EXPECT_EQ(window.zmi, 0.0);
  EXPECT_EQ(window.zma, 4.212);

  const SliceVolume volume(project, "SURFRHOO", 20);
  ASSERT_EQ(volume.nptx, 19);
  ASSERT_EQ(volume.npty, 13);
  // Slices 0 and 100 lie one lattice constant apart; rows run along x, and
  // the first and last value of a row too.
  for (long long row = 0; row < 13; ++row) {
    for (long long column = 0; column < 19; ++column) {
      const double v = volume.at(0, row, column);
      // Half a step in the eighth significant digit is at most 5e-8 of the value, so the bound
      // allows for the rounding of the grid files and little else.
      EXPECT_NEAR(volume.at(20, row, column), v, 5e-8 * v);
    }
    // Column 18 lies 18 x 0.234 = 4.212 Å from column 0. Layer 7 stands at 0.35 of the lattice
    // constant, away from the planes through the nuclei.
    EXPECT_NEAR(volume.at(7, row, 18), volume.at(7, row, 0), 5e-8 * volume.at(7, row, 0));
  }
  // A magnesium nucleus at the origin: the highest density of slice 000.
  EXPECT_EQ(*std::max_element(volume.tabela_inicial.begin(), volume.tabela_inicial.begin() + 19 * 13), volume.at(0, 0, 0));
  // Magnesium oxide is closed-shell, so the spin density is exactly zero, not merely small.
  const SliceVolume spin(project, "SURFSPDE", 20);
  EXPECT_TRUE(std::all_of(spin.tabela_inicial.begin(), spin.tabela_inicial.end(), [](double v) { return v == 0.0; }));

  // The same volume as a cube file, read by ASE: x along the rows, y across
  // them, z through the slices; the unit cell's atoms at their positions.
  const std::string cube = dir.path() + "/MgO rho.cube";
  const auto view = run_program(viewer_program(), {"view", project, "--field", "SURFRHOO", "--slices", "20",
                                                   "--isosurfaces", "5", "--opacity", "0.5", "--min", "0.01",
                                                   "--max", "0.3", "--no-show", "--cube", cube});
  ASSERT_EQ(view.exit_status, 0) << view.err;
  const auto back = read_back_cube(cube);
  ASSERT_TRUE(back.read);
  // The cube's order is x, y, z, that is columns, rows, layers, the reverse of the arguments of
  // volume.at.
  ASSERT_EQ(back.shape, (std::vector<long long>{19, 13, 21}));
  for (long long x = 0; x < 19; ++x) {
    for (long long y = 0; y < 13; ++y) {
      for (long long z = 0; z < 21; ++z) {
        // z varies fastest: one step in y skips 21 values and one step in x skips 13 x 21 = 273.
        ASSERT_EQ(back.data[static_cast<std::size_t>((x * 13 + y) * 21 + z)], volume.at(z, y, x)) << x << " " << y << " " << z;
      }
    }
  }
  // Expected lengths use the reading library's own bohr, so the exact comparisons below do not
  // trip over two slightly different constants.
  const double b = back.bohr;
  // The spacing of the layers comes from the height printed in the last slice's output, so the
  // test takes it from there too and first checks it against the window.
  const auto top = last_plane_height(read_file(project + "/slice100/pl2d.out"), "slice100");
  ASSERT_TRUE(top);
  EXPECT_NEAR(top->bohr, 4.212 / bohr_to_ang, 1e-6);
  EXPECT_EQ(back.origin, (std::array<double, 3>{0.0, 0.0, 0.0}));
  // The cell spans as many steps as there are points: 19 x 0.234 = 4.446 Å, one step more than the
  // window. The products are compared exactly, so keep the order of the factors.
  EXPECT_EQ(back.cell[0], (std::array<double, 3>{19 * b * (0.234 / bohr_to_ang), 0.0, 0.0}));
  EXPECT_EQ(back.cell[1], (std::array<double, 3>{0.0, 13 * b * (0.234 / bohr_to_ang), 0.0}));
  // The step is a twentieth of the height, but 21 layers make the cell one step taller than the
  // stack.
  EXPECT_EQ(back.cell[2], (std::array<double, 3>{0.0, 0.0, 21 * b * (top->bohr / 20)}));
  const AtomTables atoms = read_atom_tables(read_file(project + "/trho/trho.out"), "trho.out");
  ASSERT_EQ(back.numbers.size(), atoms.true_atoms.row_count());
  ASSERT_EQ(back.positions.size(), atoms.true_atoms.row_count());
  for (std::size_t a = 0; a < atoms.true_atoms.row_count(); ++a) {
    // Labels count from 1 and rows from 0: label 1 is row 0 of the primitive table.
    const auto row = static_cast<std::size_t>(atoms.true_atoms.labels()[a] - 1);
    EXPECT_EQ(back.numbers[a], static_cast<long long>(atoms.primitive.numbers("ELEMENT")[row]));
    EXPECT_EQ(back.positions[a], (std::array<double, 3>{atoms.primitive.numbers("x_BOHR")[row] * b,
                                                        atoms.primitive.numbers("y_BOHR")[row] * b,
                                                        atoms.primitive.numbers("z_BOHR")[row] * b}));
  }
  // The set drops repeats, leaving oxygen (8) and magnesium (12).
  EXPECT_EQ(std::set<long long>(back.numbers.begin(), back.numbers.end()), (std::set<long long>{8, 12}));

  // The same project for the field's other tools: the crystal with its cell
  // as XSF, every field of `--maps all` as VTK image data, the scene as glTF.
  const std::string xsf = dir.path() + "/MgO rho.xsf", vti = dir.path() + "/MgO.vti", glb = dir.path() + "/MgO.glb";
  const auto others = run_program(viewer_program(), {"view", project, "--field", "SURFRHOO", "--slices", "20",
                                                     "--isosurfaces", "5", "--opacity", "0.5", "--min", "0.01",
                                                     "--max", "0.3", "--atoms", "--bcps", "--bond-paths", "--rcps",
                                                     "--ccps", "--no-show", "--xsf", xsf, "--vti", vti, "--glb", glb});
  ASSERT_EQ(others.exit_status, 0) << others.err;
  // Nothing may be said on standard error, although several kinds of critical point are asked for
  // at once.
  EXPECT_EQ(others.err, "");
  const auto crystal = read_back_xsf(xsf);
  ASSERT_TRUE(crystal.read);
  EXPECT_EQ(crystal.pbc, (std::array<bool, 3>{true, true, true}));
  const double a = read_direct_lattice(read_file(project + "/trho/trho.out"), "trho.out").at(0).x * bohr_to_ang;
  EXPECT_NEAR(a, 4.212, 1e-6);
  // Here the cell is the crystal's lattice, 4.212 Å along x, and not the box of grid points that
  // the cube carries.
  EXPECT_EQ(crystal.cell[0], (std::array<double, 3>{a, 0.0, 0.0}));
  EXPECT_EQ(crystal.shape, (std::vector<long long>{19, 13, 21}));
  EXPECT_EQ(crystal.data, back.data) << "the same values, in the same order, as the cube";
  EXPECT_EQ(crystal.numbers, back.numbers);

  const auto image = read_back_vti(vti);
  ASSERT_TRUE(image.read);
  // The viewed field comes first. TRAJMOLG, though written for each slice, is no volume and does
  // not appear.
  EXPECT_EQ(image.array_order, (std::vector<std::string>{"SURFRHOO", "SURFSPDE", "SURFLAPP", "SURFLAPM", "SURFGRHO",
                                                         "SURFKKIN", "SURFGKIN", "SURFVIRI", "SURFELFB"}));
  for (const std::string& field : image.array_order) {
    // Each array is held against the slices of its own field, so values stored under the wrong
    // name would show.
    EXPECT_EQ(image.point_arrays.at(field).values, SliceVolume(project, field, 20).tabela_inicial) << field;
  }

  const auto scene = read_back_glb(glb);
  ASSERT_TRUE(scene.read);
  EXPECT_EQ(scene.errors, 0);
  EXPECT_EQ(scene.warnings, 0);
  // Any message fails the test, including hints that count as neither errors nor warnings.
  for (const std::string& message : scene.messages) ADD_FAILURE() << message;
  EXPECT_FALSE(scene.children("surfaces").empty());
  EXPECT_FALSE(scene.children("atoms").empty());
  EXPECT_FALSE(scene.children("bond paths").empty());
}

TEST(SetupEndToEnd, AFailedSetUpExitsWithStatusOneAndSaysWhy) {
  TempDir dir;
  const std::string local = copy_example(dir, "water", "water");
  const std::vector<std::string> window = {"--x", "-1", "1", "0.5", "--y", "-1", "1", "0.5", "--z", "-1", "1"};
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
    // What the directory must hold afterwards. The cases share it and nothing is cleared between
    // them, so an added case must reckon with what the earlier ones left.
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {{"--slices", "20"}, "`path_properties` is unset", {".nerovix.lock", "fort.9", "trho"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> arguments = {"setup", local};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.insert(arguments.end(), window.begin(), window.end());
    const auto result = run_program(viewer_program(), arguments);
    EXPECT_EQ(result.exit_status, 1);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(result.err.rfind("nerovix-viewer: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // This failure comes after the set-up has taken its lock and made trho, unlike the refusals in
    // the next test.
    EXPECT_EQ(names_in(local), c.left);
  }
}

// Refused at the command line: nothing is written, inside the calculation
// directory or beside it.
TEST(SetupEndToEnd, SliceCountsAndNamesTheSetUpCannotHonourAreUsageErrors) {
  TempDir dir;
  const std::string local = copy_example(dir, "water", "water");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // A count must be positive and divide 100, so that slices fall on whole percentages: 30 leaves a
  // remainder of 10, and 101 is larger than 100. The name x/../../e would make
  // pl2d_20_1_x/../../e, which climbs out of the calculation directory.
  const Case cases[] = {
      {{"--slices", "-5"}, "--slices takes 1, 2, 4, 5, 10, 20, 25, 50 or 100 (a count that divides 100), not -5"},
      {{"--slices", "30"}, "--slices takes 1, 2, 4, 5, 10, 20, 25, 50 or 100 (a count that divides 100), not 30"},
      {{"--slices", "101"}, "--slices takes 1, 2, 4, 5, 10, 20, 25, 50 or 100 (a count that divides 100), not 101"},
      {{"--slices", "twenty"}, "--slices takes 1, 2, 4, 5, 10, 20, 25, 50 or 100 (a count that divides 100), not twenty"},
      {{"--slices", "20", "--name", "x/../../e"}, "--name takes a name without \"/\", other than \".\" and \"..\", not x/../../e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Everything else a set-up needs is given and valid, so only the arguments of the case can
    // cause the refusal.
    std::vector<std::string> arguments = {"setup", local, "--properties", stand_in_directory, "--x", "-1", "1", "0.5",
                                          "--y", "-1", "1", "0.5", "--z", "-1", "1"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto result = run_program(viewer_program(), arguments);
    EXPECT_EQ(result.exit_status, 2);
    // The newline belongs to the expected text, so the message must end there; what follows it is
    // left open.
    EXPECT_EQ(result.err.rfind("nerovix-viewer: " + c.message + "\n", 0), 0u) << result.err;
    // Not even the lock file may appear, so the refusal has to come before the directory is
    // touched.
    EXPECT_EQ(names_in(local), std::vector<std::string>{"fort.9"});
    // The parent is listed too, because that is where the climbing name would have put its
    // project.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"water"});
  }
}
