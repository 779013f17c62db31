/*
 * Produces cube files by running psi4 and keeps them in a cache under the build directory. The
 * public cube functions differ only in the cubeprop tasks they ask for, the psi4 file names they
 * expect and the suffix that keeps their cache entries apart. All of them go through psi4_cubes,
 * which returns cached files when the whole set is there, and otherwise runs psi4 in a work
 * directory and moves the results into the cache.
 */
#include "support/psi4_density.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/executable_search.h"
#include "base/number_text.h"
#include "support/file_lock.h"
#include "support/run_program.h"

namespace nerovix::testing {

namespace {

// `more`: lines of settings after the tasks.
std::string psi4_input(const Psi4Molecule& molecule, double spacing, const std::string& tasks, const std::string& more) {
  const std::string h = number_text(spacing);
  // The geometry and `more` are pasted in directly before the next setting, so each must end with
  // a newline unless `more` is empty. no_reorient and no_com stop psi4 from turning or shifting
  // the molecule, which keeps the cube in the coordinates given here.
  return "memory 2 GB\n"
         "molecule {\n0 1\n" + molecule.geometry +
         "symmetry c1\nno_reorient\nno_com\n}\n"
         "set basis " + molecule.basis + "\n"
         "set cubeprop_tasks [" + tasks + "]\n" + more +
         "set cubic_grid_spacing [" + h + ", " + h + ", " + h + "]\n"
         "set cubic_grid_overage [4.0, 4.0, 4.0]\n"
         "E, wfn = energy('scf', return_wfn=True)\n"
         "cubeprop(wfn)\n";
}

}  // namespace

Psi4Molecule psi4_water() {
  return {"water",
          "O 0.000000 0.117300 0.000000\n"
          "H 0.757200 -0.469200 0.000000\n"
          "H -0.757200 -0.469200 0.000000\n",
          "cc-pvtz"};
}

// The ring atoms lie on circles around the origin: carbon at 1.397 and hydrogen at 1.397 + 1.084 =
// 2.481. At 60 degrees carbon is therefore at 0.6985, 1.209837.
Psi4Molecule psi4_benzene() {
  return {"benzene",
          "C 1.397000 0.000000 0.000000\n"
          "C 0.698500 1.209837 0.000000\n"
          "C -0.698500 1.209837 0.000000\n"
          "C -1.397000 0.000000 0.000000\n"
          "C -0.698500 -1.209837 0.000000\n"
          "C 0.698500 -1.209837 0.000000\n"
          "H 2.481000 0.000000 0.000000\n"
          "H 1.240500 2.148609 0.000000\n"
          "H -1.240500 2.148609 0.000000\n"
          "H -2.481000 0.000000 0.000000\n"
          "H -1.240500 -2.148609 0.000000\n"
          "H 1.240500 -2.148609 0.000000\n",
          "cc-pvdz"};
}

Psi4Molecule psi4_water_dimer() {
  return {"water-dimer",
          "O -1.551007 -0.114520 0.000000\n"
          "H -1.934259 0.762503 0.000000\n"
          "H -0.599677 0.040712 0.000000\n"
          "O 1.350625 0.111469 0.000000\n"
          "H 1.680398 -0.373741 -0.758561\n"
          "H 1.680398 -0.373741 0.758561\n",
          "cc-pvdz"};
}

namespace {

// Runs psi4's cubeprop with `tasks` and renames each of its `outputs` (psi4's
// file names) into the cache as `entry` followed by the given ending.
std::vector<std::string> psi4_cubes(const Psi4Molecule& molecule, double spacing, const std::string& suffix,
                                    const std::string& tasks,
                                    const std::vector<std::pair<std::string, std::string>>& outputs,
                                    const std::string& more = "") {
  namespace fs = std::filesystem;
  const fs::path cache = fs::path(NEROVIX_BINARY_DIR) / "psi4-densities";
  fs::create_directories(cache);
  // The entry name is the whole cache key and leaves the geometry out, so a molecule's name and
  // basis must stand for one geometry.
  const std::string entry = molecule.name + "-" + molecule.basis + "-" + number_text(spacing) + suffix;
  std::vector<std::string> cubes;
  for (const auto& [psi4_name, ending] : outputs) cubes.push_back((cache / (entry + ending)).string());
  // Taken before the cache is looked at and held until the function returns, so the check, the run
  // and the renames all happen under one lock.
  const FileLock lock((cache / (entry + ".lock")).string());
  // One missing cube is enough to run psi4 again and replace the whole set.
  if (std::all_of(cubes.begin(), cubes.end(), [](const std::string& c) { return fs::exists(c); })) return cubes;

  // Looked up only after a cache miss, so cached cubes can be used where psi4 is not installed.
  const std::string psi4 = find_on_search_path("psi4", executable_search_path());
  if (psi4.empty()) throw std::runtime_error("psi4 is not installed (scripts/install-deps installs it for the tests)");
  const fs::path work = cache / (entry + ".run");
  // A run that threw leaves its directory behind. Clearing it keeps old cubes from passing the
  // existence check below.
  fs::remove_all(work);
  fs::create_directories(work);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // input before psi4 starts.
  std::ofstream((work / "input.dat").string()) << psi4_input(molecule, spacing, tasks, more);
  const ProgramResult run = run_program(psi4, {"-n", "4", "input.dat", "output.dat"}, work.string(),
                                        {"PSI_SCRATCH=" + work.string(), "OMP_NUM_THREADS=4"});
  for (const auto& [psi4_name, ending] : outputs) {
    // Exit status 0 alone is not taken as success: every expected cube must also exist before the
    // first one is moved.
    if (run.exit_status != 0 || !fs::exists(work / psi4_name)) {
      throw std::runtime_error("psi4 failed on " + entry + " (status " + std::to_string(run.exit_status) + "): " +
                               run.err + run.out);
    }
  }
  // Renamed into place whole, so a cube in the cache is always complete.
  for (std::size_t n = 0; n < outputs.size(); ++n) fs::rename(work / outputs[n].first, cubes[n]);
  // Reached only on success, so after a failure the input and output stay in the directory for
  // inspection.
  fs::remove_all(work);
  return cubes;
}

}  // namespace

std::string psi4_density_cube(const Psi4Molecule& molecule, double spacing) {
  return psi4_cubes(molecule, spacing, "", "'density'", {{"Dt.cube", ".cube"}})[0];
}

std::string psi4_orbital_cube(const Psi4Molecule& molecule, double spacing, int orbital) {
  const std::string n = std::to_string(orbital);
  // Orbital 5 is expected as Psi_a_5_5-A.cube and cached with the suffix "-orbital5". The extra
  // setting limits cubeprop to that orbital.
  return psi4_cubes(molecule, spacing, "-orbital" + n, "'orbitals'", {{"Psi_a_" + n + "_" + n + "-A.cube", ".cube"}},
                    "set cubeprop_orbitals [" + n + "]\n")[0];
}

Psi4DensityAndPotential psi4_density_and_potential(const Psi4Molecule& molecule, double spacing) {
  const auto cubes =
      psi4_cubes(molecule, spacing, "-esp", "'density', 'esp'", {{"Dt.cube", "-density.cube"}, {"ESP.cube", ".cube"}});
  // The cubes come back in the order of the outputs listed above, density first.
  return {cubes[0], cubes[1]};
}

}  // namespace nerovix::testing
