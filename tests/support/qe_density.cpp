/*
 * Makes a silicon density file with three Quantum ESPRESSO programs run one after another in a
 * single work directory, and caches the result in the build tree. Each step reads files the one
 * before it left there, so the order is fixed and the relative paths in the inputs must agree with
 * each other. A lock covers both the cache check and the run.
 */
#include "support/qe_density.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "base/executable_search.h"
#include "support/file_lock.h"
#include "support/run_program.h"

namespace nerovix::testing {

namespace {

// The atomic code's input: silicon's 3s and 3p as the valence, LDA,
// Troullier–Martins norm-conserving, p as the local channel.
constexpr const char* pseudopotential_input =
    "&input\n title='Si', zed=14., rel=0, config='[Ne] 3s2 3p2', iswitch=3, dft='PZ'\n/\n"
    "&inputp\n pseudotype=1, file_pseudopw='Si.pz-tm.UPF', author='tests', lloc=1, tm=.true.\n/\n"
    "2\n3S  1  0  2.00  0.00  2.00  2.00  0.0\n3P  2  1  2.00  0.00  2.00  2.00  0.0\n";

// The primitive cell of 2 atoms, a = 10.26 bohr; 20 Ry gives a 24^3 grid.
constexpr const char* scf_input =
    "&control\n calculation='scf', prefix='si', outdir='./scratch', pseudo_dir='./'\n/\n"
    "&system\n ibrav=2, celldm(1)=10.26, nat=2, ntyp=1, ecutwfc=20.0\n/\n&electrons\n/\n"
    "ATOMIC_SPECIES\nSi 28.086 Si.pz-tm.UPF\n"
    "ATOMIC_POSITIONS alat\nSi 0.00 0.00 0.00\nSi 0.25 0.25 0.25\n"
    "K_POINTS automatic\n4 4 4 1 1 1\n";

// prefix and outdir must match scf_input, since they lead pp.x to the data pw.x saved. The first
// namelist extracts the density into si.rho, and the second turns that file into si.xsf.
constexpr const char* density_input =
    "&inputpp\n prefix='si', outdir='./scratch', filplot='si.rho', plot_num=0\n/\n"
    "&plot\n iflag=3, output_format=5, fileout='si.xsf', nfile=1, filepp(1)='si.rho', weight(1)=1.0\n/\n";

// Writes the input into `work` and runs the program there, so the bare input name and the "./"
// paths inside it resolve to that directory. A missing program or a nonzero status throws, which
// stops the later steps.
void run_step(const std::string& program, const std::string& input_name, const std::string& input,
              const std::filesystem::path& work) {
  const std::string executable = find_on_search_path(program, executable_search_path());
  if (executable.empty()) {
    throw std::runtime_error(program + " is not installed (scripts/install-deps installs Quantum ESPRESSO for the tests)");
  }
  std::ofstream((work / input_name).string()) << input;
  const ProgramResult run = run_program(executable, {"-in", input_name}, work.string(), {"OMP_NUM_THREADS=1"});
  if (run.exit_status != 0) {
    throw std::runtime_error(program + " failed (status " + std::to_string(run.exit_status) + "): " + run.err + run.out);
  }
}

}  // namespace

std::string qe_silicon_density_xsf() {
  namespace fs = std::filesystem;
  const fs::path cache = fs::path(NEROVIX_BINARY_DIR) / "qe-densities";
  fs::create_directories(cache);
  const fs::path xsf = cache / "si.xsf";
  const FileLock lock((cache / "si.lock").string());
  // The inputs are not part of the cache name, so after a change to them the old si.xsf is still
  // returned until it is deleted.
  if (fs::exists(xsf)) return xsf.string();
  const fs::path work = cache / "si.run";
  fs::remove_all(work);
  fs::create_directories(work);
  // ld1.x writes the Si.pz-tm.UPF that pw.x reads, and pw.x fills ./scratch for pp.x.
  run_step("ld1.x", "si.ld1.in", pseudopotential_input, work);
  run_step("pw.x", "si.scf.in", scf_input, work);
  run_step("pp.x", "si.pp.in", density_input, work);
  if (!fs::exists(work / "si.xsf")) throw std::runtime_error("pp.x wrote no si.xsf in " + work.string());
  // Moved only once it is finished, so a si.xsf in the cache comes from a run in which all three
  // steps succeeded.
  fs::rename(work / "si.xsf", xsf);
  fs::remove_all(work);
  return xsf.string();
}

}  // namespace nerovix::testing
