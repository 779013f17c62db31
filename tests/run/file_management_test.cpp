/*
 * Runs the set-up of a calculation as a whole: constructing a File_Management shows the form, runs
 * or reuses the topology in trho/, numbers a project directory, fills its slices and starts the
 * map runs, and all of it is over when the constructor returns or throws. A test takes a
 * SetupFixture for the calculation directory, the settings and a recording launcher, then calls
 * f.set_up() or builds the object itself when it needs its own launcher, form or stream.
 * Afterwards it looks at the files on disk, the starts the launcher recorded, the run record and
 * the failure text. Two set-ups on one fixture are linked through trho/ and .cont.txt, so their
 * order within a test matters.
 */
#include "run/file_management.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <filesystem>

#include "readers/plot_window.h"
#include "base/text_lines.h"
#include "base/conversions.h"
#include "base/failure.h"
#include "base/slice_numbers.h"
#include "setup/local_map_runs.h"
#include "setup/map_run_record.h"
#include "setup/posix_process_launcher.h"
#include "setup/process_identity.h"
#include "setup/slurm_map_runs.h"
#include "setup_fixture.h"
#include "support/failure_of.h"
#include "support/fake_command_runner.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using namespace nerovix::testing;
namespace fs = std::filesystem;

namespace {

// Puts a setting back to the state in which it holds no value. The name is carried over because
// the failures quote it, as in "`local` is unset".
template <class T>
void unset(Setting<T>& setting) {
  setting = Setting<T>(setting.name());
}

// Lines count from 1, as in the expected texts below. A file that is too short makes at() throw,
// which fails the test instead of reading past the end, and the result is a string of its own, so
// callers may pass a temporary.
std::string line_of(const std::string& text, std::size_t number) { return std::string(split_lines(text).at(number - 1)); }

// The tree entries of one project with the given slices, as the set-up leaves
// them when it completes (with a topology output in trho/).
std::vector<std::string> project_entries(const std::string& project, const std::vector<long long>& numbers,
                                         const std::vector<std::string>& per_slice = {"fort.9", "pl2d.inp"}) {
  // Directories end in "/" and files do not, the form in which the tests compare them with
  // f.tree(). The copy of trho/ belongs to the project whatever its slices hold.
  std::vector<std::string> entries = {project + "/", project + "/trho/", project + "/trho/fort.9",
                                      project + "/trho/trho.inp", project + "/trho/trho.out"};
  for (long long number : numbers) {
    const std::string slice = project + "/" + slice_directory_name(number);
    entries.push_back(slice + "/");
    // An empty per_slice leaves bare slice directories, which is the state after the copy of
    // fort.9 has failed.
    for (const auto& file : per_slice) entries.push_back(slice + "/" + file);
  }
  return entries;
}

// The same once the set-up has started the map runs: with the run record.
std::vector<std::string> finished_project_entries(const std::string& project, const std::vector<long long>& numbers) {
  auto entries = project_entries(project, numbers);
  entries.push_back(project + "/.map-runs");
  return entries;
}

// Both ends belong to the list: a step of 5 gives 0, 5, ... 100, which is 21 numbers for 20
// slices. The step must be positive, since with 0 the loop would not end.
std::vector<long long> every(long long step) {
  std::vector<long long> numbers;
  for (long long n = 0; n <= 100; n += step) numbers.push_back(n);
  return numbers;
}

// Expected lists are put together in whatever order reads best and sorted here. They are compared
// with the whole tree, so a file too many fails a test just as a missing one does.
std::vector<std::string> sorted(std::vector<std::string> entries) {
  std::sort(entries.begin(), entries.end());
  return entries;
}

// What trho/ holds once a readable output is in place, relative to the calculation directory. A
// failed run has trho.out.failed in place of trho.out and so does not match this list.
const std::vector<std::string> complete_trho = {"trho/", "trho/fort.9", "trho/trho.inp", "trho/trho.out"};

// Duplicates stay: an entry named in both lists would appear twice and no longer match the tree.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// The expected texts are compared as bytes because another program reads these files. They fix the
// number format, the line ends and the order of the arithmetic together.
TEST(FileManagement, ReproducesTheWorkedExampleByteForByte) {
  SetupFixture f;
  f.set_up();

  EXPECT_EQ(read_file(f.local + "/trho/trho.inp"), "TOPO\nTRHO\n-1\n1,0,1,0,30,10,10.,5.\nEND\n");
  EXPECT_EQ(read_file(f.local + "/trho/trho.inp").size(), 38u);
  // A calculation directory without a counter file starts at 1, and the number is written without
  // a line end. The same number is the third part of the project name: pl2d, slice count, counter,
  // project name.
  EXPECT_EQ(read_file(f.local + "/.cont.txt"), "1");
  const std::string project = f.local + "/pl2d_20_1_test";
  // With 20 slices from -2 to 2 angstrom the step is 0.2, so slice015 is number 3 and lies at -2 +
  // 3 * 0.2 = -1.4 angstrom, which is -2.6456 bohr. The three coordinate lines are points of that
  // plane, so they share this height; 1.8897 is one angstrom in bohr.
  EXPECT_EQ(read_file(project + "/slice015/pl2d.inp"),
            "TOPO\n"
            "PL2D\n"
            "0\n"
            "0.0 0.0 -2.645616587489753\n"
            "0\n"
            "1.8897261339212517 0.0 -2.645616587489753\n"
            "0\n"
            "0.0 1.8897261339212517 -2.645616587489753\n"
            "3\n"
            "0\n"
            "30,15.0\n"
            "1\n"
            "-5.0 5.0 0.1\n"
            "-5.0 5.0 0.1\n"
            "1,0,1,0,0,0,0,0,0,0,0,0\n"
            "MgO\n"
            "1\n"
            "2.,0.0,0\n"
            "2.2,1,1,1\n"
            "36,0\n"
            "END\n");
  EXPECT_EQ(line_of(read_file(project + "/slice000/pl2d.inp"), 4), "0.0 0.0 -3.7794522678425033");
  // The top height differs from the mirrored bottom one in its last digits (...2503 against
  // ...25033). Rearranging the height formula, even to one that is equal on paper, can change this
  // text.
  EXPECT_EQ(line_of(read_file(project + "/slice100/pl2d.inp"), 8), "0.0 1.8897261339212517 3.779452267842503");
  EXPECT_EQ(read_file(project + "/slice050/fort.9"), "wavefunction\n");
  EXPECT_EQ(read_file(f.local + "/trho/fort.9"), "wavefunction\n");
  EXPECT_EQ(read_file(project + "/trho/trho.out"), f.launcher.topology_output);

  // No slice has a pl2d.out, since the recording launcher notes the map runs without writing their
  // output. The lock file stays behind after a set-up that went well, so it belongs to the
  // expected tree.
  EXPECT_EQ(f.tree(), sorted(joined(joined({".cont.txt", ".nerovix.lock", "fort.9"}, complete_trho),
                                    finished_project_entries("pl2d_20_1_test", every(5)))));
}

TEST(FileManagement, RunsTheTopologyFirstAndWaitsThenStartsEveryMapRunInOrder) {
  SetupFixture f;
  f.set_up();
  // One topology run and 21 map runs. This is an ASSERT because the lines below index into the
  // list.
  ASSERT_EQ(f.launcher.starts.size(), 22u);
  const auto& topology = f.launcher.starts[0];
  EXPECT_TRUE(topology.waited);
  EXPECT_EQ(topology.start.executable, f.properties + "/properties");
  EXPECT_EQ(topology.start.working_directory, f.local + "/trho");
  EXPECT_EQ(topology.start.input_file, f.local + "/trho/trho.inp");
  // The output takes its name trho.out only once it is whole: until then
  // it is a file of its own beside trho/, which no copy of trho/ takes.
  EXPECT_TRUE(topology.start.output_file.starts_with(f.local + "/.trho.out.")) << topology.start.output_file;
  // The launcher notes at the moment of the start whether the input file is there; looking after
  // the set-up could not tell whether it had been written in time.
  EXPECT_TRUE(topology.input_existed);
  EXPECT_TRUE(topology.start.arguments.empty());

  const auto numbers = every(5);
  // Start 0 is the topology, so slice k is found at k + 1. This also fixes the order of the map
  // runs, from slice000 up to slice100.
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    const auto& map = f.launcher.starts[k + 1];
    const std::string slice = f.local + "/pl2d_20_1_test/" + slice_directory_name(numbers[k]);
    SCOPED_TRACE(slice);
    EXPECT_FALSE(map.waited);
    EXPECT_EQ(map.start.executable, f.properties + "/properties");
    EXPECT_EQ(map.start.working_directory, slice);
    EXPECT_EQ(map.start.input_file, slice + "/pl2d.inp");
    EXPECT_EQ(map.start.output_file, slice + "/pl2d.out");
    // Each map input is written just before its own run starts.
    EXPECT_EQ(map.map_inputs_written, static_cast<int>(k + 1));
  }
}

TEST(FileManagement, ShowsTheFormFirstAndUsesWhatItStored) {
  SetupFixture f;
  FillingSliceForm form([&](RunSettings& s) { fill_worked_example(s, f.local, f.properties); });
  // Guards the point of the test: if the setting already held a value, the set-up could pass
  // without reading what the form stored.
  ASSERT_FALSE(f.settings.local.is_set());
  // The settings get their values while the form is shown, so the set-up has to read them after
  // that. Reading `local` any earlier would fail on an unset setting.
  File_Management run(f.settings, form, f.launcher);
  EXPECT_EQ(form.shown, 1);
  EXPECT_TRUE(fs::is_directory(f.local + "/pl2d_20_1_test"));
}

TEST(FileManagement, ASecondSetUpReusesTheTopologyAndNumbersTheProject) {
  SetupFixture f;
  const auto name_p = [](RunSettings& s) { s.proj_name = std::string("p"); };
  f.set_up(name_p);
  // A trap for a second topology run: if one took place, this text would turn up in trho.out and
  // the comparison at the end would fail.
  f.launcher.topology_output = "must not be written\n";
  f.set_up(name_p);
  EXPECT_EQ(read_file(f.local + "/.cont.txt"), "2");
  int waited = 0;
  // `waited` is a bool, so the sum counts the runs that were waited for. Just the topology is,
  // which makes 1 the proof that the second set-up reused it.
  for (const auto& start : f.launcher.starts) waited += start.waited;
  EXPECT_EQ(waited, 1);
  for (const char* file : {"fort.9", "trho.inp", "trho.out"}) {
    EXPECT_EQ(read_file(f.local + "/pl2d_20_1_p/trho/" + file), read_file(f.local + "/pl2d_20_2_p/trho/" + file));
  }
  EXPECT_EQ(read_file(f.local + "/pl2d_20_2_p/trho/trho.out"), small_molecule().text());
}

// The slice count is put into the name as a number, so "020", "+20" and " 20 " all give 20, while
// the project name is taken as it stands, blanks and emptiness included.
TEST(FileManagement, ProjectDirectoryNames) {
  struct Case {
    // An empty counter_before means that no counter file is written, not that an empty one is. The
    // counter may have blanks and a line end around it: "  41\n" is read as 41 and the project
    // gets 42.
    std::string n_slices, proj_name, counter_before, expected;
  };
  const Case cases[] = {
      {"20", "", "", "pl2d_20_1_"},
      {"020", "test", "", "pl2d_20_1_test"},
      {"+20", "test", "", "pl2d_20_1_test"},
      {" 20 ", "a b", "  41\n", "pl2d_20_42_a b"},
      {"5", "test", "9", "pl2d_5_10_test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    SetupFixture f;
    if (!c.counter_before.empty()) f.dir.write("MgO/.cont.txt", c.counter_before);
    f.set_up([&](RunSettings& s) {
      s.n_slices = c.n_slices;
      s.proj_name = c.proj_name;
    });
    EXPECT_TRUE(fs::is_directory(f.local + "/" + c.expected));
    // Cuts the counter out of the expected name. Position 4 is the first underscore, so the search
    // from 5 finds the one after the slice count: "pl2d_20_42_a b" leaves "42_a b", and the text
    // before the next underscore is "42".
    const auto cont = c.expected.substr(c.expected.find('_', 5) + 1);
    EXPECT_EQ(read_file(f.local + "/.cont.txt"), cont.substr(0, cont.find('_')));
  }
}

TEST(FileManagement, EverySliceCountThatDividesAHundredEndsAtTheHighestZ) {
  // These are all the divisors of 100. Slice directories are numbered in whole hundredths of the
  // height range, so no other count gives equal steps; FailuresLeaveExactlyWhatTheyReached holds
  // the counts that are refused.
  for (long long count : {1, 2, 4, 5, 10, 20, 25, 50, 100}) {
    SCOPED_TRACE(count);
    SetupFixture f;
    f.set_up([&](RunSettings& s) { s.n_slices = std::to_string(count); });
    const std::string project = "pl2d_" + std::to_string(count) + "_1_test";
    EXPECT_EQ(f.tree(), sorted(joined(joined({".cont.txt", ".nerovix.lock", "fort.9"}, complete_trho),
                                      finished_project_entries(project, every(100 / count)))));
    const std::string last = f.local + "/" + project + "/slice100/pl2d.inp";
    const double height = *parse_number(split_fields(line_of(read_file(last), 4)).at(2)) * bohr_to_ang;
    // A tolerance is needed here because each count reaches the top by its own step and the value
    // has gone to bohr and back.
    EXPECT_NEAR(height, 2.0, 1e-12);
    // A count of n makes n + 1 slices, both ends included, and the topology adds one more start: 4
    // slices mean 0, 25, 50, 75 and 100, hence 6 starts.
    EXPECT_EQ(f.launcher.starts.size(), static_cast<std::size_t>(count) + 2);
  }
}

// Settings are typed as text and written as numbers, so the input shows the value and not the
// spelling: "10" becomes 10.0, "1e3" becomes 1000.0 and "+.5" becomes 0.5. Each case looks at a
// single line of one slice's pl2d.inp.
TEST(FileManagement, NumbersInTheMapInput) {
  struct Case {
    std::function<void(RunSettings&)> change;
    std::size_t line;
    const char* slice;
    std::string expected;
  };
  const Case cases[] = {
      {[](RunSettings& s) {
         // Blanks, a plus sign and exponents are accepted in the input, but the output has one
         // form: a whole number gets ".0" and a very small one an exponent, so 0.00001 is written
         // as 1e-05.
         s.x_min = std::string("10");
         s.x_max = std::string("1e3");
         s.x_inc = std::string("0.00001");
       },
       13, "slice000", "10.0 1000.0 1e-05"},
      {[](RunSettings& s) {
         s.y_min = std::string(" -1.5 ");
         s.y_max = std::string("2.25E0");
         s.y_inc = std::string("+.5");
       },
       14, "slice000", "-1.5 2.25 0.5"},
      {[](RunSettings& s) { s.zmin = std::string("-0"); }, 4, "slice000", "0.0 0.0 -0.0"},
      {[](RunSettings& s) { s.all_plt = true; }, 15, "slice100", "1,1,1,1,1,1,1,1,1,1,1,1"},
      {[](RunSettings& s) {
         // The worked example has the first and the third switch on. With both off the line is all
         // zeros and the set-up still goes through: having no map selected is not a failure.
         s.rhoo_plt = false;
         s.lapp_plt = false;
       },
       15, "slice050", "0,0,0,0,0,0,0,0,0,0,0,0"},
      {[](RunSettings& s) {
         // Checks that a switch lands in its own column: elfb is the ninth and trajm the twelfth,
         // the same order in which the run record names the maps.
         s.rhoo_plt = false;
         s.lapp_plt = false;
         s.elfb_plt = true;
         s.trajm_plt = true;
       },
       15, "slice050", "0,0,0,0,0,0,0,0,1,0,0,1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    SetupFixture f;
    f.set_up(c.change);
    EXPECT_EQ(line_of(read_file(f.local + "/pl2d_20_1_test/" + c.slice + "/pl2d.inp"), c.line), c.expected);
  }
}

TEST(FileManagement, AllMapsTurnsEverySwitchOnForTheRestOfTheRun) {
  SetupFixture f;
  f.set_up([](RunSettings& s) { s.all_plt = true; });
  // Looks at the settings after the set-up, not at the files: all_plt changes the single switches
  // themselves, so code that reads them later sees them on. spde and viri are off in the worked
  // example, so they can be on here just through all_plt.
  for (auto* map_switch : {&f.settings.rhoo_plt, &f.settings.spde_plt, &f.settings.viri_plt, &f.settings.trajm_plt}) {
    EXPECT_TRUE(map_switch->get("test"));
  }
}

TEST(FileManagement, ExistingTopologyFilesAreUsedUnchanged) {
  SetupFixture f;
  // With trho.inp there but no trho.out the topology still has to run, and it runs on the input it
  // finds. A hand-edited input is therefore not overwritten.
  f.dir.write("MgO/trho/trho.inp", "TOPO\nTRHO\nmine\nEND\n");
  f.set_up();
  EXPECT_EQ(read_file(f.local + "/trho/trho.inp"), "TOPO\nTRHO\nmine\nEND\n");
  EXPECT_EQ(read_file(f.local + "/pl2d_20_1_test/trho/trho.inp"), "TOPO\nTRHO\nmine\nEND\n");
  // The topology ran, so on a copy of fort.9 as it is now.
  EXPECT_EQ(read_file(f.local + "/trho/fort.9"), "wavefunction\n");

  SetupFixture g;
  // The opposite case: an output but no input. The output alone decides whether the topology runs,
  // and with no trho/fort.9 beside it there is nothing to compare the current fort.9 with, so it
  // is reused.
  g.dir.write("MgO/trho/trho.out", small_molecule().text());
  std::ostringstream notes;
  FillingSliceForm form([&](RunSettings& s) { fill_worked_example(s, g.local, g.properties); });
  // The fourth argument takes the map run launcher and the fifth the terminal. Null for both sends
  // the map runs through g.launcher and shows no waiting line; the last one catches the notes.
  File_Management run(g.settings, form, g.launcher, nullptr, nullptr, notes);
  EXPECT_EQ(g.launcher.starts.size(), 21u);
  EXPECT_FALSE(g.launcher.starts[0].waited);
  // 38 is the length of the standard input text checked in the first test (5 + 5 + 3 + 21 + 4
  // bytes), so the missing trho.inp was written although no topology ran.
  EXPECT_EQ(read_file(g.local + "/trho/trho.inp").size(), 38u);
  EXPECT_EQ(notes.str(), "");
}

// An earlier output the readers cannot read whole (an empty one left by a
// run that never started, one cut short, even after its atoms) is moved
// aside and run again.
TEST(FileManagement, AnUnreadableEarlierTopologyOutputIsMovedAsideAndRunAgain) {
  const std::string whole = small_molecule().text();
  // Four ways to be unreadable: empty, cut before the atom count, no topology output at all, and
  // cut after the atoms but before the critical points. The last shows that the check reads to the
  // end and does not stop once the atoms are found.
  for (const std::string& earlier : {std::string(), whole.substr(0, whole.find("N. OF ATOMS")), std::string("x\n"),
                                     whole.substr(0, whole.find(" CP TYPE"))}) {
    SCOPED_TRACE(earlier);
    SetupFixture f;
    f.dir.write("MgO/trho/trho.out", earlier);
    std::ostringstream notes;
    FillingSliceForm form([&](RunSettings& s) { fill_worked_example(s, f.local, f.properties); });
    File_Management run(f.settings, form, f.launcher, nullptr, nullptr, notes);
    // The topology runs again and the 21 map runs follow, so a bad earlier output costs one more
    // run but does not stop the set-up.
    ASSERT_EQ(f.launcher.starts.size(), 22u);
    EXPECT_TRUE(f.launcher.starts[0].waited);
    EXPECT_EQ(read_file(f.local + "/trho/trho.out"), whole);
    // The old output is kept byte for byte, an empty one too, so that it can still be looked at
    // after the new run has taken its place.
    EXPECT_EQ(read_file(f.local + "/trho/trho.out.failed"), earlier);
    EXPECT_EQ(read_file(f.local + "/pl2d_20_1_test/trho/trho.out"), whole);
    const std::string note = notes.str();
    // The reason the reader gives stands between the path and the closing bracket. It is left out
    // of the check, which takes the beginning and the end of the note and then makes sure it is a
    // single line.
    EXPECT_TRUE(note.starts_with("the earlier topology output cannot be read (" + f.local + "/trho/trho.out")) << note;
    EXPECT_TRUE(note.ends_with("); it is moved to " + f.local +
                               "/trho/trho.out.failed and the topology runs again\n")) << note;
    EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 1);
  }
}

// How the topology run ended and what it wrote decide: a failed run leaves
// its output as trho.out.failed, no trho.out, no counter and no project.
TEST(FileManagement, ATopologyRunIsJudgedByHowItEndedAndByItsOutput) {
  const std::string readable = small_molecule().text();
  // For a run that exited, the code is its exit status; for one ended by a signal it is the signal
  // number. `interrupted_by` is a signal that reached the set-up itself while it waited, with 0
  // for none.
  const auto ended = [](ProcessEnd::Kind kind, int code, int interrupted_by = 0, std::string why = "") {
    ProcessEnd end;
    end.kind = kind;
    end.code = code;
    end.interrupted_by = interrupted_by;
    end.start_failure = std::move(why);
    return end;
  };
  using K = ProcessEnd::Kind;
  // One way for the topology run to end, what it wrote and what the set-up makes of both. An
  // interruption or a signal fails the set-up even with a readable output, while a non-zero exit
  // status with a readable output gives just a warning.
  struct Case {
    const char* name;
    ProcessEnd end;
    std::string output;
    // The failure has to begin with this text; what follows it, such as the last lines of a long
    // output, is not compared.
    std::string message;  // empty: the set-up goes on
    std::string note;
  };
  const Case cases[] = {
      {"exit 0, readable", ended(K::exited, 0), readable, "", ""},
      {"exit 3, readable", ended(K::exited, 3), readable, "",
       "warning: the topology run in TRHO ended with exit status 3; its output reads well and is used\n"},
      {"exit 1, a fort.9 it rejects", ended(K::exited, 1), "ERROR: fort.9 is no wavefunction\n",
       "the topology run in TRHO ended with exit status 1 and left an output that cannot be read: TRHO/trho.out: "
       "no line holds the atom count (\"N. OF ATOMS PER CELL\"); its output is kept as TRHO/trho.out.failed and no "
       "project is made; its last lines:\n  | ERROR: fort.9 is no wavefunction",
       ""},
      {"exit 3, cut short after the atoms", ended(K::exited, 3), readable.substr(0, readable.find(" CP TYPE")),
       "the topology run in TRHO ended with exit status 3 and left an output that cannot be read: TRHO/trho.out",
       ""},
      {"exit 0, cut short in the critical point list", ended(K::exited, 0),
       readable.substr(0, readable.find("  2  0.26459")),
       "the topology run in TRHO ended with exit status 0 and left an output that cannot be read: TRHO/trho.out",
       ""},
      {"exit 0, empty", ended(K::exited, 0), "",
       "the topology run in TRHO ended with exit status 0 and left an output that cannot be read: TRHO/trho.out: "
       "no line holds the atom count (\"N. OF ATOMS PER CELL\"); its output is kept as TRHO/trho.out.failed and no "
       "project is made (it is empty)",
       ""},
      {"ended by a signal, readable", ended(K::signalled, 9), readable,
       "the topology run in TRHO was ended by SIGKILL (Killed); its output is kept as TRHO/trho.out.failed and no "
       "project is made; its last lines:\n",
       ""},
      {"interrupted while waiting", ended(K::signalled, 1, 1), "half\n",
       "the set-up was interrupted by SIGHUP (Hangup) while it waited for the topology run in TRHO, which it ended; "
       "its output is kept as TRHO/trho.out.failed and no project is made; its last lines:\n  | half",
       ""},
      {"interrupted, the program ended well", ended(K::exited, 0, 2), readable,
       "the set-up was interrupted by SIGINT (Interrupt) while it waited", ""},
      {"could not start", ended(K::not_started, 0, 0, "cannot start P: cannot run it (No such file or directory)"), "",
       "the topology run in TRHO could not start: cannot start P: cannot run it (No such file or directory); its "
       "output is kept as TRHO/trho.out.failed and no project is made (it is empty)",
       ""},
  };
  // The table writes TRHO where the messages have the path of trho/, since that path is known only
  // once the case has its fixture. The search goes on behind the inserted path, so a path that
  // itself held TRHO could not make the loop run for ever.
  const auto placed = [](std::string text, const std::string& trho) {
    for (auto at = text.find("TRHO"); at != std::string::npos; at = text.find("TRHO", at + trho.size())) {
      text.replace(at, 4, trho);
    }
    return text;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetupFixture f;
    f.launcher.topology_end = c.end;
    f.launcher.topology_output = c.output;
    const std::string trho = f.local + "/trho";
    std::ostringstream notes;
    FillingSliceForm form([&](RunSettings& s) { fill_worked_example(s, f.local, f.properties); });
    // failure_of gives the text of the failure, or "no failure" when the call went through, so one
    // variable serves both kinds of case.
    const std::string message =
        failure_of([&] { File_Management(f.settings, form, f.launcher, nullptr, nullptr, notes); });
    EXPECT_EQ(notes.str(), placed(c.note, trho));
    if (c.message.empty()) {
      EXPECT_EQ(message, "no failure");
      EXPECT_EQ(f.tree(), sorted(joined(joined({".cont.txt", ".nerovix.lock", "fort.9"}, complete_trho),
                                        finished_project_entries("pl2d_20_1_test", every(5)))));
      continue;
    }
    EXPECT_TRUE(message.starts_with(placed(c.message, trho))) << message;
    // .cont.txt is missing because the counter advances only after the topology is settled; a
    // failed run uses up no project number. With no trho.out either, the next set-up runs the
    // topology again.
    EXPECT_EQ(f.tree(), sorted({".nerovix.lock", "fort.9", "trho/", "trho/fort.9", "trho/trho.inp",
                                "trho/trho.out.failed"}));
    EXPECT_EQ(read_file(trho + "/trho.out.failed"), c.output);
    // The one start is the topology itself: no map run may begin on a structure whose topology has
    // failed.
    EXPECT_EQ(f.launcher.starts.size(), 1u);
  }
}

// Every row of the failure table: where the set-up stops and what it leaves.
TEST(FileManagement, FailuresLeaveExactlyWhatTheyReached) {
  // The settings and names are checked before the calculation directory is touched. Not even the
  // lock file is there when one of these checks fails.
  const std::vector<std::string> nothing_new = {"fort.9"};
  // The state between the topology and the project directory: trho/ is complete and the counter
  // file is there. In the case with the counter "x1" that file is the one the case wrote itself.
  const std::vector<std::string> counted = joined({".cont.txt", ".nerovix.lock", "fort.9"}, complete_trho);
  struct Case {
    // One row is a way to break the set-up, through the files (`prepare`) or the settings
    // (`change`), with a part of the failure text and the whole tree left behind. The trees show
    // the order of the steps, since each holds what was done before the failure.
    const char* name;
    std::function<void(SetupFixture&)> prepare;
    std::function<void(RunSettings&)> change;
    std::string message;
    std::vector<std::string> tree;
  };
  // A vector and not an array, because the two loops below add the refused slice counts and
  // project names to it.
  std::vector<Case> cases = {
      {"local unset", {}, [](RunSettings& s) { unset(s.local); }, "`local` is unset", nothing_new},
      {"slice count unset", {}, [](RunSettings& s) { unset(s.n_slices); }, "`n_slices` is unset", nothing_new},
      {"slice count 20.0", {}, [](RunSettings& s) { s.n_slices = std::string("20.0"); },
       "`n_slices` holds \"20.0\", which is not a whole number", nothing_new},
      {"x minimum with a comma", {}, [](RunSettings& s) { s.x_min = std::string("0,5"); },
       "`x_min` holds \"0,5\", which is not a decimal", nothing_new},
      {"y step unset", {}, [](RunSettings& s) { unset(s.y_inc); }, "`y_inc` is unset", nothing_new},
      {"zmax empty", {}, [](RunSettings& s) { s.zmax = std::string(""); }, "`zmax` holds \"\"", nothing_new},
      {"all maps unset", {}, [](RunSettings& s) { unset(s.all_plt); }, "`all_plt` is unset", nothing_new},
      {"slice count 0", {}, [](RunSettings& s) { s.n_slices = std::string("0"); }, "`n_slices` is 0", nothing_new},
      {"zmax beyond a double", {}, [](RunSettings& s) { s.zmax = std::string("1e400"); },
       "`zmax` holds \"1e400\", which is not a decimal number within the range of a double", nothing_new},
      {"heights beyond a double", {},
       [](RunSettings& s) {
         // Each end is a valid double, but their distance of 1.8e308 is above the largest one,
         // about 1.797e308. slice000 is still finite, as -9e307 is about -1.7e308 in bohr, so the
         // failure names the next slice, slice005.
         s.zmin = std::string("-9e307");  // the step is infinite
         s.zmax = std::string("9e307");
       },
       "the height of slice005 is not a finite number in bohr", nothing_new},
      {"a height beyond a double in bohr", {},
       [](RunSettings& s) {
         // Here the range is a single height and the step is 0, but 1.7e308 angstrom is about
         // 3.2e308 in bohr. It is the conversion that overflows, so slice000 is already refused.
         s.zmin = std::string("1.7e308");
         s.zmax = std::string("1.7e308");
       },
       "the height of slice000 is not a finite number in bohr", nothing_new},
      {"calculation directory with a line feed", [](SetupFixture& f) { f.move_calculation_directory("Mg\nO"); }, {},
       "/Mg\\nO\" holds a line end", nothing_new},
      {"calculation directory with a carriage return", [](SetupFixture& f) { f.move_calculation_directory("Mg\rO"); },
       {}, "/Mg\\rO\" holds a line end", nothing_new},
      {"project name with a line feed", {}, [](RunSettings& s) { s.proj_name = std::string("te\nst"); },
       "the project name \"te\\nst\" holds a line end", nothing_new},
      {"project name with a carriage return", {}, [](RunSettings& s) { s.proj_name = std::string("test\r"); },
       "the project name \"test\\r\" holds a line end", nothing_new},
      {"trho cannot be created", [](SetupFixture& f) { f.dir.write("MgO/trho", "a file"); }, {},
       "cannot create the directory", {".nerovix.lock", "fort.9", "trho"}},
      {"fort.9 missing when trho is created", [](SetupFixture& f) { fs::remove(f.local + "/fort.9"); }, {},
       "/MgO/fort.9 is not an existing file", {".nerovix.lock", "trho/"}},
      {"properties unset when the topology run is due", {}, [](RunSettings& s) { unset(s.path_properties); },
       "`path_properties` is unset", {".nerovix.lock", "fort.9", "trho/", "trho/fort.9", "trho/trho.inp"}},
      {"counter not a whole number", [](SetupFixture& f) { f.dir.write("MgO/.cont.txt", "x1"); }, {},
       "/MgO/.cont.txt: the run counter \"x1\" is not a whole number", counted},
      {"project directory exists", [](SetupFixture& f) { fs::create_directories(f.local + "/pl2d_20_1_test"); },
       {}, "cannot create the directory", joined(counted, {"pl2d_20_1_test/"})},
  };
  const std::string refused_count =
      ", which does not cut slices 000 to 100 into equal steps; the set-up makes 1, 2, 4, 5, 10, 20, 25, 50 or 100 "
      "slices";
  // Negative counts are included although -5 and -1 divide 100 without a remainder, and so are
  // counts above 100, which would need steps smaller than one. 0 has its own row above.
  for (const char* count : {"-5", "-1", "3", "30", "60", "101", "-101", "200"}) {
    // The lambda copies `count`, because it is called long after this loop has ended; a reference
    // to the loop variable would dangle by then.
    cases.push_back({"slice count", {}, [=](RunSettings& s) { s.n_slices = std::string(count); },
                     "`n_slices` is " + std::string(count) + refused_count, nothing_new});
  }
  const std::string outside_name =
      "\" is not a plain name (it holds \"/\" or is \".\" or \"..\"); the project must stay inside the calculation "
      "directory";
  // The rule applies to the project name by itself, before the prefix is added. ".." is refused
  // although "pl2d_20_1_.." would be an ordinary directory name, and "x/../../escaped" shows how a
  // slash could lead out of the calculation directory.
  for (const char* name : {"x/../../escaped", "..", ".", "a/b", "/tmp/x"}) {
    cases.push_back({"project name", {}, [=](RunSettings& s) { s.proj_name = std::string(name); },
                     "the project name \"" + std::string(name) + outside_name, nothing_new});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + std::string(": ") + c.message);
    SetupFixture f;
    // Many rows change only the settings and leave `prepare` empty, and calling an empty
    // std::function throws.
    if (c.prepare) c.prepare(f);
    const std::string message = failure_of([&] { f.set_up(c.change); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(f.tree(), sorted(c.tree));
    // The tree covers the calculation directory alone. This line looks one level higher, where
    // MgO, under its own or its new name, has to be the single entry, so a project made outside it
    // would be found.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.dir.path()), fs::directory_iterator()), 1) << "outside MgO";
  }
}

TEST(FileManagement, FailuresAfterTheProjectDirectory) {
  // Leaves a finished topology as an earlier set-up would. The set-up then starts nothing in
  // trho/, and the failures below come from steps after the project directory has been made.
  const auto earlier_topology = [](SetupFixture& f) {
    f.dir.write("MgO/trho/fort.9", "wavefunction\n");
    f.dir.write("MgO/trho/trho.inp", "TOPO\nTRHO\n-1\n1,0,1,0,30,10,10.,5.\nEND\n");
    f.dir.write("MgO/trho/trho.out", small_molecule().text());
  };
  {
    SCOPED_TRACE("fort.9 missing with trho/ from an earlier set-up");
    SetupFixture f;
    earlier_topology(f);
    fs::remove(f.local + "/fort.9");
    EXPECT_NE(failure_of([&] { f.set_up(); }).find("/MgO/fort.9 is not an existing file"), std::string::npos);
    // The project's trho/ is complete because it is copied from trho/, which has its own fort.9.
    // The slices take theirs from the calculation directory, where it is now missing.
    std::vector<std::string> expected = {".cont.txt", ".nerovix.lock", "trho/", "trho/fort.9", "trho/trho.inp",
                                         "trho/trho.out", "pl2d_20_1_test/.map-runs"};
    // Empty per_slice: all 21 slice directories were made before the first copy of fort.9 was
    // tried, so they exist with nothing in them.
    EXPECT_EQ(f.tree(), sorted(joined(expected, project_entries("pl2d_20_1_test", every(5), {}))));
    EXPECT_TRUE(f.launcher.starts.empty());
    // The record says no run was started.
    const auto record = read_map_run_record(f.local + "/pl2d_20_1_test");
    ASSERT_TRUE(record.has_value());
    for (const auto& launch : record->slices) EXPECT_EQ(launch.kind, SliceLaunch::Kind::not_started) << launch.slice;
  }
  {
    SCOPED_TRACE("properties unset when the first map run is due");
    SetupFixture f;
    earlier_topology(f);
    EXPECT_NE(failure_of([&] { f.set_up([](RunSettings& s) { unset(s.path_properties); }); })
                  .find("`path_properties` is unset"),
              std::string::npos);
    auto expected = sorted(joined(joined({".cont.txt", ".nerovix.lock", "fort.9"}, complete_trho),
                                  project_entries("pl2d_20_1_test", every(5), {"fort.9"})));
    // slice000 alone has a pl2d.inp. fort.9 goes to all slices first, then each input is written
    // just before its own start, and the path to the program is asked for only after that, so the
    // failure comes with one input written.
    expected.push_back("pl2d_20_1_test/slice000/pl2d.inp");
    expected.push_back("pl2d_20_1_test/.map-runs");
    // Sorted again because the two entries above were added at the end.
    EXPECT_EQ(f.tree(), sorted(expected));
    EXPECT_TRUE(f.launcher.starts.empty());
  }
}

TEST(FileManagement, AnEmptyTrhoLeftByAFailedCopyGetsFort9WhenTheTopologyRuns) {
  SetupFixture f;
  fs::remove(f.local + "/fort.9");
  // The directory is made before the copy into it fails, so an empty trho/ stays behind. The next
  // set-up must not take the existing directory as a sign that fort.9 is in it.
  EXPECT_EQ(failure_of([&] { f.set_up(); }), "cannot copy " + f.local + "/fort.9 to " + f.local + "/trho/fort.9: " + f.local + "/fort.9 is not an existing file");
  f.dir.write("MgO/fort.9", "wavefunction\n");
  f.set_up();
  EXPECT_EQ(read_file(f.local + "/trho/fort.9"), "wavefunction\n");
  EXPECT_TRUE(fs::exists(f.local + "/trho/trho.out"));
  EXPECT_EQ(read_file(f.local + "/pl2d_20_1_test/slice100/fort.9"), "wavefunction\n");
}

TEST(FileManagement, TheCounterAdvancesAlsoWhenALaterStepFails) {
  SetupFixture f;
  // Occupies the name that the first set-up is going to choose.
  fs::create_directories(f.local + "/pl2d_20_1_test");
  EXPECT_EQ(failure_of([&] { f.set_up(); }), "cannot create the directory " + f.local + "/pl2d_20_1_test: File exists");
  EXPECT_EQ(read_file(f.local + "/.cont.txt"), "1");
  // The number was stored before the directory was tried, so the failed attempt has used up 1 and
  // this set-up moves on to the free name with 2. If the counter advanced only on success, each
  // new attempt would meet the same directory again.
  f.set_up();
  EXPECT_EQ(read_file(f.local + "/.cont.txt"), "2");
  EXPECT_TRUE(fs::is_directory(f.local + "/pl2d_20_2_test/slice100"));
}

// A wrong properties path: the topology run cannot start, the set-up fails
// and leaves nothing a later set-up would reuse; the next one runs again.
TEST(FileManagement, AMissingExecutableFailsTheSetUpAndIsTriedAgainNextTime) {
  SetupFixture f;
  std::ostringstream errors;
  // The real launcher, as the point here is a start that the system refuses. It shares the stream
  // with the notes of the set-up, so the exact comparison below also shows that the set-up adds no
  // note of its own.
  PosixProcessLauncher launcher(errors);
  FillingSliceForm form([&](RunSettings& s) { fill_worked_example(s, f.local, f.properties); });
  const std::string missing = "cannot start " + f.properties + "/properties: cannot run it (No such file or directory)";
  EXPECT_EQ(failure_of([&] { File_Management(f.settings, form, launcher, nullptr, nullptr, errors); }),
            "the topology run in " + f.local + "/trho could not start: " + missing + "; its output is kept as " +
                f.local + "/trho/trho.out.failed and no project is made (it is empty)");
  EXPECT_EQ(errors.str(), missing + "\n");
  // An empty output must not stay behind as trho.out, where it would look like a result. It is
  // kept under the failed name instead.
  EXPECT_EQ(f.tree(), sorted({".nerovix.lock", "fort.9", "trho/", "trho/fort.9", "trho/trho.inp",
                              "trho/trho.out.failed"}));

  std::ostringstream again;
  PosixProcessLauncher second(again);
  EXPECT_NE(failure_of([&] { File_Management(f.settings, form, second, nullptr, nullptr, again); })
                .find("could not start"),
            std::string::npos);
  // The same message on a fresh stream shows that the topology was tried again. The
  // trho.out.failed left by the first attempt does not get in the way.
  EXPECT_EQ(again.str(), missing + "\n");
  EXPECT_FALSE(fs::exists(f.local + "/.cont.txt"));
}

TEST(FileManagement, TheRunRecordSaysWhatWasAskedAndHowEachRunStarted) {
  SetupFixture f;
  const auto before = std::chrono::system_clock::now();
  f.set_up();
  const auto after = std::chrono::system_clock::now();
  const std::string project = f.local + "/pl2d_20_1_test";
  const auto record = read_map_run_record(project);
  ASSERT_TRUE(record.has_value());
  // The record keeps whole seconds. Both clock readings are cut to seconds as well, because a
  // start at 10.7 is stored as 10 and would otherwise seem to lie before a `before` of 10.5.
  EXPECT_GE(record->started, std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count());
  EXPECT_LE(record->started, std::chrono::duration_cast<std::chrono::seconds>(after.time_since_epoch()).count());
  EXPECT_EQ(record->boot, current_boot_id());
  EXPECT_EQ(record->maps, (std::vector<std::string>{"SURFRHOO", "SURFLAPP"}));
  const auto numbers = every(5);
  ASSERT_EQ(record->slices.size(), numbers.size());
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    // The recording launcher gives its detached starts running numbers: slice000 has 1000 and 500,
    // slice100 with k = 20 has 1020 and 520. The last two fields are the Slurm job and the place
    // in its array, and stay 0 for a local run.
    EXPECT_EQ(record->slices[k], (SliceLaunch{slice_directory_name(numbers[k]), SliceLaunch::Kind::local,
                                              1000 + static_cast<long long>(k), 500 + k, 0, 0}));
  }

  SetupFixture all;
  all.set_up([](RunSettings& s) { s.all_plt = true; });
  // The names stand in the order of the twelve switches in pl2d.inp, so the first and third of
  // them are the two maps of the worked example above.
  EXPECT_EQ(read_map_run_record(all.local + "/pl2d_20_1_test")->maps,
            (std::vector<std::string>{"SURFRHOO", "SURFSPDE", "SURFLAPP", "SURFLAPM", "SURFGRHO", "SURFKKIN",
                                      "SURFGKIN", "SURFVIRI", "SURFELFB", "TRAJGRAD", "MOLGRAPH", "TRAJMOLG"}));
}

TEST(FileManagement, WithSlurmTheMapRunsAreOneSubmittedArrayAndTheTopologyStaysLocal) {
  SetupFixture f;
  FakeCommandRunner slurm;
  // Stands for an sbatch that ends with status 0 and prints the job id 31. The third text is what
  // it would write to its error output.
  slurm.answers["sbatch"] = {0, "31\n", ""};
  SlurmMapRuns map_runs(slurm, {"short", "", "", "", ""});
  FillingSliceForm form([&](RunSettings& s) { fill_worked_example(s, f.local, f.properties); });
  File_Management run(f.settings, form, f.launcher, &map_runs);

  const std::string project = f.local + "/pl2d_20_1_test";
  // The launcher sees the topology and nothing else. It runs here and is waited for, since the
  // project cannot be made without its output.
  ASSERT_EQ(f.launcher.starts.size(), 1u);
  EXPECT_TRUE(f.launcher.starts[0].waited);
  ASSERT_EQ(slurm.calls.size(), 1u);
  EXPECT_EQ(slurm.calls[0].working_directory, project);
  // The array counts from 0, so 21 slices are 0-20 and the index is the position of the slice, not
  // its number: slice100 is task 20.
  EXPECT_EQ(slurm.calls[0].arguments[2], "--array=0-20");
  EXPECT_EQ(slurm.calls[0].arguments[4], "--partition=short");
  EXPECT_EQ(split_lines(read_file(project + "/map-runs.list")).at(41), f.properties + "/properties");
  const auto record = read_map_run_record(project);
  ASSERT_TRUE(record.has_value());
  ASSERT_EQ(record->slices.size(), 21u);
  // For a Slurm run the two process fields are 0 and the job id and array index are filled in, the
  // reverse of a local run.
  EXPECT_EQ(record->slices[20], (SliceLaunch{"slice100", SliceLaunch::Kind::slurm, 0, 0, 31, 20}));
  EXPECT_EQ(f.tree(), sorted(joined(joined({".cont.txt", ".nerovix.lock", "fort.9"}, complete_trho),
                                    joined(finished_project_entries("pl2d_20_1_test", every(5)),
                                           {"pl2d_20_1_test/map-run-logs/", "pl2d_20_1_test/map-runs.list",
                                            "pl2d_20_1_test/map-runs.sbatch"}))));
}

TEST(FileManagement, ARejectedSubmissionFailsTheSetUpAndLeavesWhatWasWritten) {
  SetupFixture f;
  FakeCommandRunner slurm;
  // A non-zero status means that nothing was queued, so the set-up can say so with certainty. The
  // text sbatch wrote to its error output goes into the failure without its line end.
  slurm.answers["sbatch"] = {1, "", "sbatch: error: invalid partition specified: nosuch\n"};
  SlurmMapRuns map_runs(slurm, {"nosuch", "", "", "", ""});
  FillingSliceForm form([&](RunSettings& s) { fill_worked_example(s, f.local, f.properties); });
  EXPECT_EQ(failure_of([&] { File_Management(f.settings, form, f.launcher, &map_runs); }),
            "cannot submit the map runs to Slurm (sbatch ended with status 1): sbatch: error: invalid partition "
            "specified: nosuch");
  // The submission files are written before sbatch is called and are not removed when it refuses,
  // so the tree is the same as after a submission that went through.
  EXPECT_EQ(f.tree(), sorted(joined(joined({".cont.txt", ".nerovix.lock", "fort.9"}, complete_trho),
                                    joined(finished_project_entries("pl2d_20_1_test", every(5)),
                                           {"pl2d_20_1_test/map-run-logs/", "pl2d_20_1_test/map-runs.list",
                                            "pl2d_20_1_test/map-runs.sbatch"}))));
  // Nothing was submitted: the record says so of every slice.
  const auto record = read_map_run_record(f.local + "/pl2d_20_1_test");
  ASSERT_TRUE(record.has_value());
  ASSERT_EQ(record->slices.size(), 21u);
  for (const auto& launch : record->slices) EXPECT_EQ(launch.kind, SliceLaunch::Kind::not_started) << launch.slice;
}

TEST(FileManagement, ATerminalIsShownTheWaitForTheTopologyRunOnly) {
  SetupFixture f;
  LocalMapRuns map_runs(f.launcher);
  std::ostringstream terminal;
  FillingSliceForm form([&](RunSettings& s) { fill_worked_example(s, f.local, f.properties); });
  File_Management run(f.settings, form, f.launcher, &map_runs, &terminal);
  // "\r\x1b[K" goes back to the start of the line and clears it, so each new time replaces the one
  // before. The recorded run ends at once, which is why the time is 0:00.
  EXPECT_TRUE(terminal.str().starts_with("\r\x1b[Kwaiting for the topology run in " + f.local + "/trho: 0:00"))
      << terminal.str();
  // The last text ends the line, so whatever the terminal shows next begins on a line of its own.
  // The map runs add nothing to it because they are not waited for.
  EXPECT_TRUE(terminal.str().ends_with("\r\x1b[Kwaited 0:00 for the topology run in " + f.local + "/trho\n"))
      << terminal.str();
  EXPECT_EQ(f.launcher.starts.size(), 22u);

  // The topology exists: nothing is awaited, nothing shown.
  std::ostringstream again;
  LocalMapRuns more_runs(f.launcher);
  File_Management second(f.settings, form, f.launcher, &more_runs, &again);
  EXPECT_EQ(again.str(), "");
}

namespace {

// Reads the run record at every map run start, and fails the starts of the
// slices it is given.
class RecordProbingLauncher : public RecordingLauncher {
 public:
  RecordProbingLauncher(std::string project, std::vector<std::string> failing)
      : project_(std::move(project)), failing_(std::move(failing)) {}
  std::optional<StartedProcess> start_detached(const ProcessStart& start) override {
    // Read before the start is passed on, so the first entry shows the record as it was when no
    // map run existed yet. A missing record is kept as an empty optional for the test to find.
    records.push_back(read_map_run_record(project_));
    // The base class is asked even for a slice that is about to fail, so `starts` counts the
    // attempts and not the successes.
    auto started = RecordingLauncher::start_detached(start);
    const std::string slice = fs::path(start.working_directory).filename().string();
    // An empty result is how a launcher reports that a run could not start.
    if (std::find(failing_.begin(), failing_.end(), slice) != failing_.end()) return std::nullopt;
    return started;
  }
  std::vector<std::optional<MapRunRecord>> records;

 private:
  std::string project_;
  std::vector<std::string> failing_;
};

}  // namespace

// The record exists before the first run starts, every slice starting and
// the set-up's own process named, so that `status` meanwhile waits for it.
TEST(FileManagement, TheRunRecordIsWrittenBeforeTheFirstStart) {
  SetupFixture f;
  // The project path is known before the set-up, because a fresh calculation directory gives the
  // number 1.
  RecordProbingLauncher launcher(f.local + "/pl2d_20_1_test", {});
  FillingSliceForm form([&](RunSettings& s) { fill_worked_example(s, f.local, f.properties); });
  File_Management run(f.settings, form, launcher);
  ASSERT_EQ(launcher.records.size(), 21u);
  const auto& first = launcher.records.front();
  ASSERT_TRUE(first.has_value());
  // The set-up runs inside the test, so its process is the test's own. The start ticks go with the
  // process id because the system may give the same id to another process later.
  EXPECT_EQ(first->setup_pid, ::getpid());
  EXPECT_EQ(first->setup_start_ticks, *process_start_ticks(::getpid()));
  EXPECT_EQ(first->boot, current_boot_id());
  ASSERT_EQ(first->slices.size(), 21u);
  for (const auto& launch : first->slices) EXPECT_EQ(launch.kind, SliceLaunch::Kind::starting) << launch.slice;
  // Each later look finds the record whole, with the same slices.
  for (const auto& record : launcher.records) {
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->slices.size(), 21u);
  }
  const auto last = read_map_run_record(f.local + "/pl2d_20_1_test");
  // `starting` is a passing state: once the set-up is over, each slice has the outcome of its own
  // start.
  for (const auto& launch : last->slices) EXPECT_EQ(launch.kind, SliceLaunch::Kind::local) << launch.slice;
}

TEST(FileManagement, MapRunsThatCannotStartFailTheSetUpOnceTheOthersAreStarted) {
  SetupFixture f;
  RecordProbingLauncher launcher(f.local + "/pl2d_20_1_test", {"slice005", "slice100"});
  FillingSliceForm form([&](RunSettings& s) { fill_worked_example(s, f.local, f.properties); });
  EXPECT_EQ(failure_of([&] { File_Management(f.settings, form, launcher); }),
            "set-up of the calculation: 2 of the 21 map runs could not start (slice005, slice100); the others were "
            "started (see the messages above); the run record " +
                f.local + "/pl2d_20_1_test/.map-runs keeps them as not started");
  // The topology and 21 attempts. slice005 fails early and the later slices are still tried; the
  // failure is thrown at the end and names the slices together.
  EXPECT_EQ(launcher.starts.size(), 22u);
  const auto record = read_map_run_record(f.local + "/pl2d_20_1_test");
  ASSERT_TRUE(record.has_value());
  ASSERT_EQ(record->slices.size(), 21u);
  for (const auto& launch : record->slices) {
    const bool failing = launch.slice == "slice005" || launch.slice == "slice100";
    EXPECT_EQ(launch.kind, failing ? SliceLaunch::Kind::not_started : SliceLaunch::Kind::local) << launch.slice;
  }
}

TEST(FileManagement, WithSlurmTheJobIdIsTakenFromTheLineThatHoldsIt) {
  // What sbatch prints, with status 0 in both cases, and what the record has to say afterwards. A
  // text without a job id leaves it open whether anything was queued, so the slices become
  // slurm_unknown and not not_started, which would invite a second submission.
  struct Case {
    std::string printed;
    std::string message;  // empty: submitted
    SliceLaunch::Kind kind;
  };
  const Case cases[] = {
      {"Job charged to account chem\n31\n", "", SliceLaunch::Kind::slurm},
      {"Job charged to account chem\n", "sbatch printed no job id but \"Job charged to account chem\"; the runs may "
       "have been queued all the same, so the run record PROJECT/.map-runs says their state is unknown: look at "
       "squeue before you submit them again", SliceLaunch::Kind::slurm_unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printed);
    SetupFixture f;
    FakeCommandRunner slurm;
    slurm.answers["sbatch"] = {0, c.printed, ""};
    SlurmMapRuns map_runs(slurm, {"", "", "", "", ""});
    FillingSliceForm form([&](RunSettings& s) { fill_worked_example(s, f.local, f.properties); });
    const std::string project = f.local + "/pl2d_20_1_test";
    std::string expected = c.message.empty() ? "no failure" : c.message;
    // PROJECT, 7 characters long, marks the place of the project path, which differs from fixture
    // to fixture.
    if (const auto at = expected.find("PROJECT"); at != std::string::npos) expected.replace(at, 7, project);
    EXPECT_EQ(failure_of([&] { File_Management(f.settings, form, f.launcher, &map_runs); }), expected);
    const auto record = read_map_run_record(project);
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(record->slices.size(), 21u);
    for (const auto& launch : record->slices) EXPECT_EQ(launch.kind, c.kind) << launch.slice;
    if (c.kind == SliceLaunch::Kind::slurm) {
      EXPECT_EQ(record->slices[20].job, 31);
    }
  }
}

namespace {

// Records the fort.9 the topology run finds in its directory.
class Fort9ProbingLauncher : public RecordingLauncher {
 public:
  ProcessEnd run_and_wait(const ProcessStart& start) override {
    // fort.9 is read before the base class acts on the run, so this is the structure the program
    // itself would find at its start.
    seen_fort9.push_back(read_file(start.working_directory + "/fort.9"));
    return RecordingLauncher::run_and_wait(start);
  }
  std::vector<std::string> seen_fort9;
};

}  // namespace

// The topology runs on fort.9 as it is when it runs; an output reused from
// another fort.9 is refused before anything is written, saying what to do.
TEST(FileManagement, TheTopologyRunsOnFort9AsItIsNowAndAnOutputOfAnotherIsRefused) {
  SetupFixture f;
  Fort9ProbingLauncher launcher;
  FillingSliceForm form([&](RunSettings& s) { fill_worked_example(s, f.local, f.properties); });
  File_Management first(f.settings, form, launcher);

  f.dir.write("MgO/fort.9", "edited structure\n");
  // f.tree() gives names and no contents, so the counter is read separately to show that the
  // refused set-up did not advance it.
  const auto before = f.tree();
  const std::string cont = read_file(f.local + "/.cont.txt");
  EXPECT_EQ(failure_of([&] { File_Management(f.settings, form, launcher); }),
            "set-up of the calculation: " + f.local + "/fort.9 differs from " + f.local +
                "/trho/fort.9, the structure the topology output " + f.local +
                "/trho/trho.out was computed from; remove " + f.local +
                "/trho/trho.out so that the topology runs again on the new fort.9 (or put the old fort.9 back)");
  EXPECT_EQ(f.tree(), before);
  EXPECT_EQ(read_file(f.local + "/.cont.txt"), cont);

  // As the message says: the topology runs again, on the edited structure,
  // and the project's atoms and maps come from the same fort.9.
  fs::remove(f.local + "/trho/trho.out");
  // Without trho.out the comparison with the old structure no longer applies, and fort.9 is copied
  // into trho/ afresh before the run. The project is number 2, since the refused set-up took no
  // number.
  File_Management second(f.settings, form, launcher);
  // Two entries for three set-ups: the refused one stopped before it started the topology.
  EXPECT_EQ(launcher.seen_fort9, (std::vector<std::string>{"wavefunction\n", "edited structure\n"}));
  for (const char* copy : {"trho/fort.9", "pl2d_20_2_test/trho/fort.9", "pl2d_20_2_test/slice050/fort.9"}) {
    EXPECT_EQ(read_file(f.local + "/" + copy), "edited structure\n") << copy;
  }

  // A topology that failed on a bad fort.9 runs on the mended one.
  SetupFixture g;
  Fort9ProbingLauncher failing;
  // An exit status of 1 would be forgiven if the output could be read; the error text set on the
  // next line is what makes the run fail.
  failing.topology_end.code = 1;
  failing.topology_output = "ERROR: fort.9 is no wavefunction\n";
  FillingSliceForm g_form([&](RunSettings& s) { fill_worked_example(s, g.local, g.properties); });
  EXPECT_NE(failure_of([&] { File_Management(g.settings, g_form, failing); }).find("cannot be read"),
            std::string::npos);
  // The failed run left its own fort.9 in trho/, which now differs from this one. That is no
  // reason to refuse, because there is no trho.out computed from it.
  g.dir.write("MgO/fort.9", "mended\n");
  failing.topology_end.code = 0;
  failing.topology_output = small_molecule().text();
  File_Management mended(g.settings, g_form, failing);
  EXPECT_EQ(failing.seen_fort9, (std::vector<std::string>{"wavefunction\n", "mended\n"}));
  EXPECT_EQ(read_file(g.local + "/pl2d_20_1_test/trho/fort.9"), "mended\n");
}

namespace {

// Starts every run as the recording launcher does, and at the start of
// slice040 raises `signal` or throws a Failure.
class InterruptingMapRuns : public MapRunLauncher {
 public:
  InterruptingMapRuns(RecordingLauncher& launcher, int signal) : local_(launcher), signal_(signal) {}
  SliceLaunch start(const MapRun& run) override {
    // Thrown before the start is passed on, so slice040 counts as not started when `signal` is 0.
    if (run.slice == "slice040" && signal_ == 0) throw Failure("cannot write " + run.directory + ": disk full");
    const SliceLaunch launch = local_.start(run);
    // Raised after the run has started but before its launch is returned, the moment when the
    // set-up does not yet know of it. The record must name slice040 all the same, so the signal
    // may take effect only once the launch is noted.
    if (run.slice == "slice040") ::raise(signal_);
    return launch;
  }
  std::vector<SliceLaunch> finish(const std::string& project) override { return local_.finish(project); }

 private:
  LocalMapRuns local_;
  int signal_;
};

}  // namespace

// Whatever ends the set-up while it starts the runs, the record names each
// run started (slice000 to slice035, and slice040 when its start went
// through) and none as still starting; a signal then ends the set-up.
TEST(FileManagement, WhateverEndsTheLaunchesTheRecordNamesEveryStartedRun) {
  // Forked without exec, so the child sets up in this test's directory.
  GTEST_FLAG_SET(death_test_style, "fast");
  // 0 is no signal: it picks the case that throws a Failure, which can be checked in this process
  // without a child.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, 0}) {
    SCOPED_TRACE(signal);
    SetupFixture f;
    // Called in the forked child for a signal. What it changes in memory is lost with the child,
    // but f.local is the same directory in both processes, so the test can read the record from
    // disk afterwards.
    const auto set_up = [&] {
      InterruptingMapRuns map_runs(f.launcher, signal);
      FillingSliceForm form([&](RunSettings& s) { fill_worked_example(s, f.local, f.properties); });
      File_Management run(f.settings, form, f.launcher, &map_runs);
    };
    if (signal != 0) {
      // The child must die of the signal itself. Catching it, writing the record and then leaving
      // with an ordinary exit status would fail here, as a calling shell could not tell that the
      // set-up was interrupted.
      EXPECT_EXIT(set_up(), ::testing::KilledBySignal(signal), "");
    } else {
      EXPECT_EQ(failure_of(set_up), "cannot write " + f.local + "/pl2d_20_1_test/slice040: disk full");
    }
    const auto record = read_map_run_record(f.local + "/pl2d_20_1_test");
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(record->slices.size(), 21u);
    // slice000 to slice040 in steps of 5 are 9 runs. With the Failure slice040 itself did not
    // start, which leaves 8.
    const std::size_t started = signal != 0 ? 9 : 8;
    for (std::size_t k = 0; k < record->slices.size(); ++k) {
      const auto& launch = record->slices[k];
      if (k < started) {
        EXPECT_EQ(launch, (SliceLaunch{launch.slice, SliceLaunch::Kind::local, 1000 + static_cast<long long>(k),
                                       500 + k, 0, 0}));
      } else {
        // No slice may stay as `starting` here, since the set-up that would have settled its state
        // is gone.
        EXPECT_EQ(launch.kind, SliceLaunch::Kind::not_started) << launch.slice;
      }
    }
  }
}
