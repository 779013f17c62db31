// The set-up's lock on its calculation directory, seen from inside one
// process: where it is held, and that a failed set-up (after which the
// windows go on running) lets go of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/failure.h"
#include "run/file_management.h"
#include "setup/file_lock.h"
#include "setup/set_up_lock.h"
#include "setup_fixture.h"
#include "support/failure_of.h"

using namespace nerovix;
using namespace nerovix::testing;
namespace fs = std::filesystem;

namespace {

// Tries to take the lock itself: the callback throws "held", and failure_of hands that text back.
// If the lock is free, the probe takes it and gives it up again when the lambda ends. A failure
// with another text counts as not locked.
bool is_locked(const std::string& local) {
  return failure_of([&] { FileLock probe(set_up_lock_file(local), [](long long) { throw Failure("held"); }); }) ==
         "held";
}

// Records, at every start, whether the calculation directory was locked.
class LockProbingLauncher : public ProcessLauncher {
 public:
  explicit LockProbingLauncher(std::string local) : local_(std::move(local)) {}
  // The probe comes before the recording launcher is asked, so it sees the lock as it stands at
  // the moment the run is due.
  ProcessEnd run_and_wait(const ProcessStart& start) override {
    topology_run_locked.push_back(is_locked(local_));
    return recording.run_and_wait(start);
  }
  // Returning nullopt reports that the start failed. The set-up therefore tries each slice, notes
  // it as not started and fails after the last, so map_run_locked gets one entry per slice.
  std::optional<StartedProcess> start_detached(const ProcessStart&) override {
    map_run_locked.push_back(is_locked(local_));
    return std::nullopt;
  }
  bool wait_for_end(const StartedProcess&, std::chrono::milliseconds) override {
    ADD_FAILURE() << "the set-up waits for no detached program";
    return true;
  }
  std::vector<bool> topology_run_locked;
  std::vector<bool> map_run_locked;

 private:
  std::string local_;
  RecordingLauncher recording;
};

}  // namespace

TEST(FileManagementLock, HeldDuringTheTopologyRunAndReleasedBeforeTheMapRuns) {
  SetupFixture f;
  LockProbingLauncher launcher(f.local);
  FillingSliceForm form([&](RunSettings& s) { fill_worked_example(s, f.local, f.properties); });
  // No map run starts with this launcher, which fails the set-up at the end.
  EXPECT_EQ(failure_of([&] { File_Management(f.settings, form, launcher); }),
            "set-up of the calculation: none of the 21 map runs could start (see the messages above); the run record " +
                f.local + "/pl2d_20_1_test/.map-runs keeps them as not started");
  EXPECT_EQ(launcher.topology_run_locked, std::vector<bool>{true});
  // 20 slices of 5 percent have 21 edges, 000 to 100, so there are 21 attempts, and the lock must
  // be free at each.
  EXPECT_EQ(launcher.map_run_locked, std::vector<bool>(21, false));
  EXPECT_FALSE(is_locked(f.local));
  // Releasing the lock leaves its file behind, empty, so the presence of the file says nothing
  // about whether a set-up is running.
  EXPECT_TRUE(fs::is_regular_file(set_up_lock_file(f.local)));
  EXPECT_EQ(fs::file_size(set_up_lock_file(f.local)), 0u);
}

TEST(FileManagementLock, AFailedSetUpLetsGoOfTheDirectory) {
  struct Case {
    const char* name;
    std::function<void(SetupFixture&)> prepare;
    std::function<void(RunSettings&)> change;
    // False for settings refused before the lock is taken; true where the set-up fails later, with
    // the lock in its hands.
    bool lock_file_made;
    std::string message;  // a part of the failure's message
  };
  const Case cases[] = {
      {"slice count 0, before the lock", {}, [](RunSettings& s) { s.n_slices = std::string("0"); }, false,
       "`n_slices` is 0"},
      {"trho cannot be created", [](SetupFixture& f) { f.dir.write("MgO/trho", "a file"); }, {}, true,
       "cannot create the directory"},
      {"properties unset when the topology run is due", {},
       [](RunSettings& s) { s.path_properties = Setting<std::string>("path_properties"); }, true,
       "`path_properties` is unset"},
      {"counter not a whole number", [](SetupFixture& f) { f.dir.write("MgO/.cont.txt", "x1"); }, {}, true,
       "the run counter \"x1\" is not a whole number"},
      {"project directory exists", [](SetupFixture& f) { fs::create_directories(f.local + "/pl2d_20_1_test"); }, {},
       true, "/pl2d_20_1_test: File exists"},
      {"slice count 101, before the lock", {}, [](RunSettings& s) { s.n_slices = std::string("101"); }, false,
       "`n_slices` is 101, which does not cut"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetupFixture f;
    // Both functions of a case may be empty. Calling an empty std::function throws, hence the test
    // here; change goes to set_up as it is.
    if (c.prepare) c.prepare(f);
    const std::string message = failure_of([&] { f.set_up(c.change); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    // This check must come before is_locked, which opens a lock on the same path and could itself
    // be the reason the file exists.
    EXPECT_EQ(fs::exists(set_up_lock_file(f.local)), c.lock_file_made);
    EXPECT_FALSE(is_locked(f.local));
  }
}

// The lock file comes first, so a missing directory is named through it.
TEST(FileManagementLock, AMissingCalculationDirectoryFailsAtTheLockFile) {
  SetupFixture f;
  EXPECT_EQ(failure_of([&] { f.set_up([](RunSettings& s) { s.local = std::string("/nonexistent/MgO"); }); }),
            "cannot open the lock file /nonexistent/MgO/.nerovix.lock: No such file or directory");
}
