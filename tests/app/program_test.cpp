// The nerovix-viewer program as a user runs it from a terminal.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "base/slice_numbers.h"
#include "support/glb_read_back.h"
#include "support/page_json.h"
#include "support/png_pixels.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/vti_read_back.h"
#include "support/xsf_read_back.h"
#include "run/volume_project.h"

using namespace nerovix::testing;

namespace {

// A project of 21 slices of a 2 x 2 SURFRHOO grid with both map outputs and
// its topology output.
void write_viewable_project(const TempDir& dir) {
  // The source directory is a macro holding a string literal, which the compiler joins with the
  // literal after it.
  const std::string fixtures = NEROVIX_SOURCE_DIR "/tests/fixtures/";
  dir.write("trho/trho.out", read_file(fixtures + "trho.out"));
  dir.write("slice000/pl2d.out", read_file(fixtures + "pl2d_slice000.out"));
  dir.write("slice100/pl2d.out", read_file(fixtures + "pl2d_slice100.out"));
  // Steps of 5 from 0 to 100 give 21 directories, as `--slices 20` counts the intervals between
  // them. The 19 inner slices get a grid but no map output, which the status test relies on.
  for (long long s = 0; s <= 100; s += 5) {
    dir.write(nerovix::slice_directory_name(s) + "/SURFRHOO.DAT", "DSAA\n2 2\n0 1\n0 1\n0 1\n1 2\n3 4\n");
  }
}

// The order matters to the tests. `--no-show` stays last because some remove it with pop_back, and
// the keyword stays second because the explore test replaces it by its index. Before the last
// entry, options and values alternate, which the test of left out options uses to skip pairs.
const std::vector<std::string> view_options = {"--field",  "SURFRHOO", "--slices", "20", "--isosurfaces", "5",
                                               "--opacity", "0.5",     "--min",    "0.01", "--max",       "0.3",
                                               "--no-show"};

std::vector<std::string> view_of(const std::string& project) {
  std::vector<std::string> arguments = {"view", project};
  arguments.insert(arguments.end(), view_options.begin(), view_options.end());
  return arguments;
}

}  // namespace

TEST(Program, HelpAndVersion) {
  const auto help = run_program(viewer_program(), {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_NE(help.out.find("nerovix-viewer view PROJECT_DIR"), std::string::npos);
  // Run from the build tree it points to the source tree's pictures, and
  // claims no installation (the install tests check the installed one).
  EXPECT_NE(help.out.find("in the assets/ folder of its source tree"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("This installation"), std::string::npos) << help.out;
  const auto version = run_program(viewer_program(), {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // text begins with these words. The same idiom is used throughout these tests.
  EXPECT_EQ(version.out.rfind("nerovix-viewer ", 0), 0u);
}

// The one line that says what is wrong, and where to read more: not the
// whole usage, which would bury it.
TEST(Program, AWrongCommandLineExitsWithStatusTwoAndAPointerToHelp) {
  // The project /p need not exist: status 2 stands for a wrong command line, found before any file
  // is looked at, while failures of the work itself give 1.
  const auto result = run_program(viewer_program(), {"view", "/p", "--slices", "30"});
  EXPECT_EQ(result.exit_status, 2);
  // The whole of standard error is compared, so a usage text printed after these two lines would
  // fail the test.
  EXPECT_EQ(result.err, "nerovix-viewer: --slices takes 20, 50 or 100\n"
                        "Run \"nerovix-viewer view --help\" for its options.\n");
  const auto unknown = run_program(viewer_program(), {"show"});
  EXPECT_EQ(unknown.exit_status, 2);
  EXPECT_EQ(unknown.err, "nerovix-viewer: unknown command: show\n"
                         "Run \"nerovix-viewer --help\" for the commands and their options.\n");
  for (const std::string command : {"view", "setup", "status"}) {
    const auto help = run_program(viewer_program(), {command, "--help"});
    EXPECT_EQ(help.exit_status, 0) << command;
    EXPECT_EQ(help.out.rfind("usage:\n  nerovix-viewer " + command + " ", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
  }
}

// An empty operand (`status "$UNSET"`) is a wrong command line, and a
// failure no stage foresaw still ends the run with its message, never an
// abort: here the working directory removed under a relative path.
TEST(Program, EmptyNamesAndUnforeseenFailuresEndWithAStatusNeverAnAbort) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"status", ""}, "status needs a PROJECT_DIR, not an empty name"},
      {{"view", ""}, "view needs a PROJECT_DIR|VOLUME_FILE, not an empty name"},
      {{"setup", ""}, "setup needs a CALC_DIR, not an empty name"},
      {{"setup", "/c", "--properties", ""}, "--properties needs a directory, not an empty name"},
      {{"view", "/p", "--subtract", ""}, "--subtract needs a directory, not an empty name"},
  };
  for (const Case& c : cases) {
    const auto result = run_program(viewer_program(), c.arguments);
    EXPECT_EQ(result.exit_status, 2) << c.message;
    // Only the start is compared, because the line after the message, which points to the help,
    // differs between the commands.
    EXPECT_EQ(result.err.rfind("nerovix-viewer: " + c.message + "\n", 0), 0u) << result.err;
  }
  TempDir dir;
  const std::string gone = dir.path() + "/gone";
  std::filesystem::create_directory(gone);
  // Python enters the directory, removes it and then replaces itself with the viewer through
  // execv. The viewer so starts in a working directory that no longer exists, and the status and
  // the output seen here are its own.
  const auto lost = run_program("/usr/bin/python3", {"-c", "import os, sys; os.chdir(sys.argv[1]); os.rmdir(sys.argv[1]); "
                                                           "os.execv(sys.argv[2], [sys.argv[2], 'status', 'project'])",
                                                     gone, viewer_program()});
  EXPECT_EQ(lost.exit_status, 1) << lost.err;
  EXPECT_EQ(lost.err.rfind("nerovix-viewer: ", 0), 0u) << lost.err;
  EXPECT_NE(lost.err.find("filesystem error"), std::string::npos) << lost.err;
}

// Counts and ranges no scene can draw soundly stop at the command line,
// before anything is read or written.
TEST(Program, SurfaceCountsAboveTheLimitAndDownwardRangesExitWithStatusTwo) {
  // The downward range is tried both with and without `--meshes`, so the check has to come before
  // the two ways of drawing part. The count 7.0 is refused although its value is whole: the text
  // must be written as a whole number.
  const struct {
    std::vector<std::pair<std::string, std::string>> values;  // in place of those of view_options
    bool meshes;
    std::string message;
  } cases[] = {
      {{{"--isosurfaces", "10000"}}, true, "--isosurfaces takes a whole number of isosurfaces from 1 to 256, not \"10000\""},
      {{{"--isosurfaces", "0"}}, false, "--isosurfaces takes a whole number of isosurfaces from 1 to 256, not \"0\""},
      {{{"--isosurfaces", "7.0"}}, false, "--isosurfaces takes a whole number of isosurfaces from 1 to 256, not \"7.0\""},
      {{{"--opacity", "abc"}}, false, "--opacity takes a number from 0 to 1, not \"abc\""},
      {{{"--opacity", "1.5"}}, true, "--opacity takes a number from 0 to 1, not \"1.5\""},
      {{{"--min", "0.3"}, {"--max", "0.01"}}, false, "--min 0.3 is above --max 0.01"},
      {{{"--min", "0.3"}, {"--max", "0.01"}}, true, "--min 0.3 is above --max 0.01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + (c.meshes ? " with meshes" : ""));
    TempDir project;
    write_viewable_project(project);
    std::vector<std::string> arguments = view_of(project.path());
    // An option named in a case must be among view_options. Otherwise find returns the end of the
    // vector, and the assignment would write past it.
    for (const auto& [option, value] : c.values) {
      *(std::find(arguments.begin(), arguments.end(), option) + 1) = value;
    }
    arguments.push_back("--html");
    if (c.meshes) arguments.push_back("--meshes");
    const auto result = run_program(viewer_program(), arguments);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.err, "nerovix-viewer: " + c.message + "\nRun \"nerovix-viewer view --help\" for its options.\n");
    // The blank before MgO is part of the page's name. Without it this check would look for
    // another file and pass even if the page had been written.
    EXPECT_FALSE(std::filesystem::exists(project.path() + "/ MgO_SURFRHOO.html"));
  }
}

// Every target is checked before the first file is written: an output that
// is one of the project's files is a wrong command line (2) and one that
// cannot be written a failure (1); either way the project is as it was and
// no report or page is written.
TEST(Program, TargetsAreCheckedBeforeAnythingIsWritten) {
  TempDir project;
  write_viewable_project(project);
  const std::string grid = project.path() + "/slice000/SURFRHOO.DAT";
  // One project serves all the cases, since none of them may change it. The text is kept to show
  // that the grid named as a target still holds its bytes.
  const std::string grid_text = read_file(grid);
  // The second case reaches an input by way of `..`, so comparing the path texts would not find
  // the clash. The third gives two outputs the same name, and there neither file exists yet.
  const struct {
    std::vector<std::string> options;
    int exit_status;
    std::string message;
  } cases[] = {
      {{"--cube", grid}, 2, "--cube " + grid + " is a file this run reads: an output never replaces an input"},
      {{"--xsf", project.path() + "/slice000/../trho/trho.out"}, 2, "is the same file as " + project.path() + "/trho/trho.out"},
      {{"--cube", project.path() + "/a.cube", "--glb", project.path() + "/a.cube"}, 2,
       "--glb " + project.path() + "/a.cube is the file --cube writes"},
      {{"--cube", "/nonexistent/x.cube"}, 1, "/nonexistent/x.cube: cannot be written: its directory /nonexistent is missing"},
      {{"--vti", "/dev/null"}, 1, "/dev/null: cannot be written: it is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> arguments = view_of(project.path());
    // The report and the page are asked for as well, each with a target that could be written. If
    // they were written before the case's bad target was checked, they would show up in the
    // listing below.
    arguments.insert(arguments.end(), {"--report", "--html"});
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto result = run_program(viewer_program(), arguments);
    EXPECT_EQ(result.exit_status, c.exit_status);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(read_file(grid), grid_text);
    // The listing is compared as a whole: the 21 slices and the topology directory. A report, a
    // page, an a.cube or a temporary file left behind would add a name and fail the case.
    EXPECT_EQ(names_in(project.path()), (std::vector<std::string>{"slice000", "slice005", "slice010", "slice015",
                                                                  "slice020", "slice025", "slice030", "slice035",
                                                                  "slice040", "slice045", "slice050", "slice055",
                                                                  "slice060", "slice065", "slice070", "slice075",
                                                                  "slice080", "slice085", "slice090", "slice095",
                                                                  "slice100", "trho"}));
  }
}

TEST(Program, ViewFailuresNameTheFileAndExitNonZero) {
  struct Case {
    const char* name;
    // Applied to a complete project, it overwrites one file, so the failure that follows can come
    // from that change alone.
    std::function<void(const TempDir&)> damage;
    std::string expected;
  };
  const Case cases[] = {
      {"no plot window in slice000",
       [](const TempDir& d) { d.write("slice000/pl2d.out", " STARTING\n\n\nMgO\n no window here\n"); },
       "/slice000: no output (*.out) holds the plot window"},
      {"a word among the numbers",
       [](const TempDir& d) { d.write("slice035/SURFRHOO.DAT", "DSAA\n2 2\n0 1\n0 1\n0 1\n1 2\n3 oops\n"); },
       "/slice035/SURFRHOO.DAT, line 7: grid value \"oops\" is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The damage stays on disk, so every case needs a project of its own.
    TempDir project;
    write_viewable_project(project);
    c.damage(project);
    const auto result = run_program(viewer_program(), view_of(project.path()));
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find(project.path() + c.expected), std::string::npos) << result.err;
  }
}

TEST(Program, ViewWithReportWritesTheWorkbookAndATopologyFaultEndsTheRun) {
  TempDir project;
  write_viewable_project(project);
  std::vector<std::string> arguments = view_of(project.path());
  arguments.push_back("--report");
  const auto written = run_program(viewer_program(), arguments);
  EXPECT_EQ(written.exit_status, 0) << written.err;
  // An xlsx workbook is a ZIP archive, and those begin with the letters PK.
  EXPECT_EQ(read_file(project.path() + "/final_report.xlsx").rfind("PK", 0), 0u);

  // The table heading is kept but no atom count is given. The grids are still good, so the second
  // run can fail only on the topology output, which the report needs.
  project.write("trho/trho.out", " ATOM  SHEL    X(AU)     Y(AU)     Z(AU)\n");
  const auto failed = run_program(viewer_program(), arguments);
  EXPECT_EQ(failed.exit_status, 1);
  EXPECT_NE(failed.err.find(project.path() + "/trho/trho.out: no line holds the atom count"), std::string::npos)
      << failed.err;
}

// The scene goes to the browser through xdg-open, found on PATH as a shell
// finds it; when it cannot be started the scene was not shown, and the run
// fails naming the opener.
TEST(Program, ViewShowsTheSceneThroughXdgOpenOnThePathOrFails) {
  struct Case {
    const char* name;
    const char* opener;  // the xdg-open in the PATH directory; null: none
    int exit_status;
    std::string message;
  };
  // The first script writes its argument to `opened` beside itself, with no newline, so the file
  // holds exactly the path it was given. It works with the narrowed PATH because printf is built
  // into the shell. The last file may be executed but has no interpreter line, so the system
  // cannot start it.
  const Case cases[] = {
      {"found", "#!/bin/sh\nprintf '%s' \"$1\" > \"${0%/*}/opened\"\n", 0, ""},
      {"not on PATH", nullptr, 1, "the browser opener xdg-open is in no directory of PATH"},
      {"cannot be started", "not a program\n", 1, "/bin/xdg-open could not be started"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir project;
    write_viewable_project(project);
    TempDir home;
    std::filesystem::create_directories(home.path() + "/bin");
    std::filesystem::create_directories(home.path() + "/tmp");
    if (c.opener) {
      home.write("bin/xdg-open", c.opener);
      // A newly written file has no execute permission, and without it the opener could not be
      // started in the `found` case either.
      std::filesystem::permissions(home.path() + "/bin/xdg-open", std::filesystem::perms::owner_all);
    }
    std::vector<std::string> arguments = view_of(project.path());
    arguments.pop_back();  // --no-show
    // PATH holds just the case's own directory, so an xdg-open installed on the machine is not
    // picked up. A TMPDIR of its own makes the start of the page's path known in advance.
    const auto result = run_program(viewer_program(), arguments, "",
                                    {"PATH=" + home.path() + "/bin", "TMPDIR=" + home.path() + "/tmp"});
    EXPECT_EQ(result.exit_status, c.exit_status) << result.err;
    if (c.exit_status == 0) {
      const std::string opened = home.path() + "/bin/opened";
      // The opener runs detached and may not have written yet.
      const auto written = [&] { return std::filesystem::exists(opened) && std::filesystem::file_size(opened) > 0; };
      // Waits at most 400 times 25 ms, that is 10 seconds. The size is tested as well as the
      // existence, since the shell creates the file before printf fills it.
      for (int i = 0; i < 400 && !written(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
      // If the opener wrote nothing in time the path is empty, and the checks below fail with a
      // message instead of reading a file that is not there.
      const std::string page = written() ? read_file(opened) : "";
      EXPECT_EQ(page.rfind(home.path() + "/tmp/nerovix-figures-", 0), 0u) << page;
      EXPECT_TRUE(page.ends_with("/scene.html")) << page;
      // The viewer has already ended by now, so this also shows that it leaves the scene on disk
      // for the browser to load.
      EXPECT_TRUE(std::filesystem::is_regular_file(page)) << page;
    } else {
      EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
  }
}

// A text option left out leaves its setting unset, and the stage that reads
// it names the option as well.
TEST(Program, AnOptionLeftOutIsNamedByTheStageThatNeedsIt) {
  struct Case {
    const char* command;
    const char* left_out;
    std::string message;
  };
  // Each message gives both the name of the setting inside the program and the option that would
  // have set it, so a change to either name has to be made here too.
  const Case cases[] = {
      {"view", "--field", "`typiso` is unset (the command line gave no --field)"},
      {"view", "--slices", "`numpl` is unset (the command line gave no --slices)"},
      {"view", "--isosurfaces", "`num` is unset (the command line gave no --isosurfaces)"},
      {"view", "--max", "`maxdin` is unset (the command line gave no --max)"},
      {"setup", "--slices", "`n_slices` is unset (the command line gave no --slices)"},
      {"setup", "--y", "`y_min` is unset (the command line gave no --y)"},
      {"setup", "--z", "`zmin` is unset (the command line gave no --z)"},
      {"setup", "--properties", "`path_properties` is unset (the command line gave no --properties)"},
  };
  // Each option is grouped with all its values, because they differ in number: `--x` takes three
  // and `--slices` one. Leaving out a group then leaves no stray value behind.
  const std::vector<std::vector<std::string>> setup_options = {
      {"--properties", "/nowhere"}, {"--slices", "20"}, {"--x", "-5", "5", "0.1"}, {"--y", "-5", "5", "0.1"},
      {"--z", "-2", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " without " + c.left_out);
    TempDir dir;
    std::vector<std::string> arguments = {c.command, dir.path()};
    if (arguments[0] == "view") {
      write_viewable_project(dir);
      // When the left out option is met, the index is moved on to its value, and the loop's own
      // step then goes to the next option. For `--slices` this drops both `--slices` and `20`.
      for (std::size_t i = 0; i < view_options.size(); ++i) {
        if (view_options[i] == c.left_out) {
          ++i;  // and its value
        } else {
          arguments.push_back(view_options[i]);
        }
      }
    } else {
      dir.write("fort.9", "wavefunction\n");
      for (const auto& option : setup_options) {
        if (option[0] != c.left_out) arguments.insert(arguments.end(), option.begin(), option.end());
      }
    }
    const auto result = run_program(viewer_program(), arguments);
    // The status is 1 and not 2: the command line itself is accepted, and the run ends when a
    // stage asks for the unset value.
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

// A volume of over a million samples: without --meshes one line of advice on
// standard error and an isosurface trace; with it, mesh traces and no advice.
TEST(Program, MeshesForBigVolumes) {
  TempDir project;
  write_viewable_project(project);
  std::string grid = "DSAA\n220 220\n0 1\n0 1\n0 9\n";
  // With 21 slices the volume holds 220 x 220 x 21 = 1016400 samples, just over a million. The
  // values run through 0 to 6 along each row, so neighbours of 0 and 1 lie on either side of all
  // levels between 0.01 and 0.3 and there are surfaces to cut.
  for (int i = 0; i < 220; ++i) {
    for (int j = 0; j < 220; ++j) grid += std::to_string((i + j) % 7) + (j + 1 < 220 ? " " : "\n");
  }
  for (long long s = 0; s <= 100; s += 5) project.write(nerovix::slice_directory_name(s) + "/SURFRHOO.DAT", grid);
  std::vector<std::string> arguments = view_of(project.path());
  arguments.push_back("--html");
  const std::string page = project.path() + "/ MgO_SURFRHOO.html";

  const auto plain = run_program(viewer_program(), arguments);
  EXPECT_EQ(plain.exit_status, 0) << plain.err;
  EXPECT_EQ(plain.err,
            "nerovix-viewer: the volume holds 1016400 samples, so the browser may take long to draw its isosurfaces; "
            "--meshes draws them in seconds\n");
  EXPECT_EQ(figure_json_of_page(read_file(page))["data"][0]["type"], "isosurface");

  arguments.push_back("--meshes");
  const auto meshes = run_program(viewer_program(), arguments);
  EXPECT_EQ(meshes.exit_status, 0) << meshes.err;
  EXPECT_EQ(meshes.err, "");
  const auto figure = figure_json_of_page(read_file(page));
  ASSERT_EQ(figure["data"].size(), 6u) << "five levels and the caps";
  for (const auto& trace : figure["data"]) EXPECT_EQ(trace["type"], "mesh3d");
  // In a mesh3d trace `i` lists the first corner of each triangle, so its length is the number of
  // triangles. Checking the third level shows that the traces hold real surfaces and not empty
  // meshes.
  EXPECT_GT(typed_array_values(figure["data"][2]["i"]).size(), 1000u);
}

// Under a file-size limit (ulimit -f), as clusters set them: a page or a
// script that would pass it fails naming the file, exit status 1, and leaves
// the old page and no temporary file in the project. (The page of this
// project is about 3 kB, its script 4.8 MB.)
TEST(Program, AFileSizeLimitFailsNamingTheFile) {
  // With a script already in the project, the page of about 3 kB is what meets the limit of 1024
  // bytes. Without one, the page would fit into 65536 bytes, but the script of 4.8 MB does not.
  const struct {
    const char* name;
    const char* limit;
    bool script_there;
    std::string failing;
  } cases[] = {
      {"the page passes the limit", "--fsize=1024", true, " MgO_SURFRHOO.html"},
      {"the script passes the limit", "--fsize=65536", false, "plotly.min.js"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir project;
    write_viewable_project(project);
    const std::string page = project.write(" MgO_SURFRHOO.html", "old page");
    if (c.script_there) project.write("plotly.min.js", "a script");
    // prlimit sets the limit and then runs the command after `--`, so the limit holds for the
    // viewer and not for the test, which still has to write its own files.
    std::vector<std::string> arguments = {c.limit, "--", viewer_program()};
    for (const std::string& argument : view_of(project.path())) arguments.push_back(argument);
    arguments.push_back("--html");
    const auto result = run_program("/usr/bin/prlimit", arguments);
    EXPECT_EQ(result.exit_status, 1) << result.err;
    // Writing past the limit raises SIGXFSZ, which by default kills the process. Getting this
    // exact message and status 1 shows that the write came back as an error the program could
    // report.
    EXPECT_EQ(result.err, "nerovix-viewer: " + project.path() + "/" + c.failing +
                              ": cannot be written: writing its content failed: File too large\n");
    EXPECT_EQ(read_file(page), "old page");
    // A script that was there stays, and one that could not be written in full must not be left
    // under its final name, where a later page would load a broken copy.
    EXPECT_EQ(std::filesystem::exists(project.path() + "/plotly.min.js"), c.script_there);
    for (const auto& entry : std::filesystem::directory_iterator(project.path())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".nerovix")) << entry.path();
    }
  }
}

TEST(Program, StatusExitsWithTheStateOfTheRuns) {
  TempDir dir;
  write_viewable_project(dir);
  // Only slice000 and slice100 hold a map output: the other 19 runs failed.
  const auto judged = run_program(viewer_program(), {"status", dir.path()});
  EXPECT_EQ(judged.exit_status, 1) << judged.err;
  EXPECT_NE(judged.out.find("slice005 failed:\n  slice005/pl2d.out is missing\n"), std::string::npos) << judged.out;
  EXPECT_TRUE(judged.out.ends_with("21 slices: 2 done, 19 failed, 0 running, 0 waiting\n")) << judged.out;
  EXPECT_EQ(judged.err, "2/21 slices done, 19 failed\n");

  // Fills in the outputs of slices 5 to 95, the 19 that failed above, with the one of slice000.
  for (long long s = 5; s < 100; s += 5) {
    dir.write(nerovix::slice_directory_name(s) + "/pl2d.out", read_file(dir.path() + "/slice000/pl2d.out"));
  }
  // All 21 runs are done by now, so `--wait` has nothing to wait for and must return at once. It
  // also prints no slice by name, only the totals.
  const auto done = run_program(viewer_program(), {"status", dir.path(), "--wait"});
  EXPECT_EQ(done.exit_status, 0) << done.err;
  EXPECT_EQ(done.out, "21 slices: 21 done, 0 failed, 0 running, 0 waiting\n");

  const auto missing = run_program(viewer_program(), {"status", dir.path() + "/nope"});
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_EQ(missing.err, "nerovix-viewer: " + dir.path() + "/nope: is not a project directory\n");
  // Leaving the operand out is a wrong command line and gives 2, while the directory named above
  // that does not exist gives 1.
  const auto usage = run_program(viewer_program(), {"status"});
  EXPECT_EQ(usage.exit_status, 2);
  EXPECT_NE(usage.err.find("missing PROJECT_DIR"), std::string::npos) << usage.err;
}

// --camera moves the eye of the saved page and nothing else; a wrong one is
// a wrong command line.
TEST(Program, CameraMovesTheEyeOfTheScene) {
  TempDir project;
  write_viewable_project(project);
  std::vector<std::string> arguments = view_of(project.path());
  arguments.push_back("--html");
  const std::string page = project.path() + "/ MgO_SURFRHOO.html";
  const auto plain = run_program(viewer_program(), arguments);
  ASSERT_EQ(plain.exit_status, 0) << plain.err;
  const std::string plain_page = read_file(page);
  // JSON numbers compare by value here, so the integer 20 also matches a 20.0 in the page.
  EXPECT_EQ(figure_json_of_page(plain_page)["layout"]["scene"]["camera"]["eye"],
            (nlohmann::json{{"x", 0}, {"y", 20}, {"z", 0}}));

  arguments.insert(arguments.end(), {"--camera", "2.5,-1,0.75"});
  const auto moved = run_program(viewer_program(), arguments);
  ASSERT_EQ(moved.exit_status, 0) << moved.err;
  auto figure = figure_json_of_page(read_file(page));
  EXPECT_EQ(figure["layout"]["scene"]["camera"]["eye"], (nlohmann::json{{"x", 2.5}, {"y", -1.0}, {"z", 0.75}}));
  // The default eye is put back into the second figure. If the two figures are then equal, the
  // option changed nothing but the eye.
  figure["layout"]["scene"]["camera"]["eye"] = {{"x", 0}, {"y", 20}, {"z", 0}};
  EXPECT_EQ(figure, figure_json_of_page(plain_page));

  // The value of `--camera` is still the last argument, so only that is replaced, now with two
  // numbers instead of three.
  arguments.back() = "2.5,-1";
  const auto wrong = run_program(viewer_program(), arguments);
  EXPECT_EQ(wrong.exit_status, 2);
  EXPECT_NE(wrong.err.find("--camera takes three numbers joined by commas"), std::string::npos) << wrong.err;
}

namespace {

// Nested shells in every slice of a 16 x 16 grid, so the levels 0.01 ... 0.3
// cut surfaces.
void write_shell_slices(const TempDir& project) {
  std::string grid = "DSAA\n16 16\n0 1\n0 1\n0 0.4\n";
  for (int i = 0; i < 16; ++i) {
    for (int j = 0; j < 16; ++j) {
      // The centre 7.5 lies between grid points. The four nearest have r2 = 0.5 and a value of
      // about 0.393, while a corner has r2 = 112.5 and about 0.0094. The range 0.01 to 0.3 lies
      // inside these, so every level cuts a surface.
      const double r2 = (i - 7.5) * (i - 7.5) + (j - 7.5) * (j - 7.5);
      grid += std::to_string(0.4 * std::exp(-r2 / 30)) + (j + 1 < 16 ? " " : "\n");
    }
  }
  // All slices get the same grid, so the surfaces run through the whole stack and stay open at its
  // two ends.
  for (long long s = 0; s <= 100; s += 5) project.write(nerovix::slice_directory_name(s) + "/SURFRHOO.DAT", grid);
}

// As on a cluster node: no display, and no program on the path that could
// open a browser.
std::vector<std::string> no_display(const TempDir& empty_bin) {
  return {"DISPLAY", "WAYLAND_DISPLAY", "PATH=" + empty_bin.path()};
}

}  // namespace

TEST(Program, PngDrawsTheSceneWithNoDisplayAndNoBrowser) {
  // The picture goes to a directory of its own, so the project and the output can be listed
  // separately. Nothing is put into `bin`, which becomes the whole PATH of the run.
  TempDir project, bin, out;
  write_viewable_project(project);
  // Replaces the 2 x 2 grids, whose values 1 to 4 all lie above the range 0.01 to 0.3, so no level
  // would cut a surface in them.
  write_shell_slices(project);
  std::vector<std::string> arguments = view_of(project.path());
  arguments.pop_back();  // --no-show: --png shows nothing by itself
  const std::string file = out.path() + "/scene.png";
  // A picture this small has no room for the labels of every point (the
  // run would say how many it left out): none are asked for.
  arguments.insert(arguments.end(),
                   {"--atoms", "--bcps", "--labels", "none", "--png", file, "--size", "360,240", "--samples", "1"});
  const auto result = run_program(viewer_program(), arguments, "", no_display(bin));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const PngPixels picture = read_png_file(file);
  ASSERT_EQ(picture.width, 360u);
  ASSERT_EQ(picture.height, 240u);
  std::size_t drawn = 0;
  for (unsigned y = 0; y < picture.height; ++y) {
    // Counts the pixels that are not pure white, the background; each comparison adds 0 or 1.
    for (unsigned x = 0; x < picture.width; ++x) drawn += !(picture.at(x, y) == Rgb{255, 255, 255});
  }
  // At least a twentieth of the picture, more than 4320 of its 86400 pixels, must be drawn. A few
  // stray lines or markers would not reach that.
  EXPECT_GT(drawn, 360u * 240u / 20);
  EXPECT_EQ(names_in(out.path()), std::vector<std::string>{"scene.png"});
  EXPECT_EQ(names_in(project.path()), (std::vector<std::string>{"slice000", "slice005", "slice010", "slice015", "slice020",
      "slice025", "slice030", "slice035", "slice040", "slice045", "slice050", "slice055", "slice060", "slice065",
      "slice070", "slice075", "slice080", "slice085", "slice090", "slice095", "slice100", "trho"}))
      << "nothing written into the project";

  const std::string first = read_file(file);
  const auto again = run_program(viewer_program(), arguments, "", no_display(bin));
  ASSERT_EQ(again.exit_status, 0) << again.err;
  // Compared inside EXPECT_TRUE, so a failure prints the sentence and not two pictures' worth of
  // bytes.
  EXPECT_TRUE(read_file(file) == first) << "a second run draws other bytes";
}

// Labels with no free place near their markers are left out, and the run
// says how many on standard error.
TEST(Program, PngTellsHowManyLabelsItLeftOut) {
  TempDir project, bin, out;
  write_viewable_project(project);
  write_shell_slices(project);
  std::vector<std::string> arguments = view_of(project.path());
  const std::string file = out.path() + "/small.png";
  // The picture is as small as in the test before, but the labels are left at their default, so
  // there are more of them than find room.
  arguments.insert(arguments.end(), {"--atoms", "--bcps", "--png", file, "--size", "360,240", "--samples", "0"});
  const auto result = run_program(viewer_program(), arguments, "", no_display(bin));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const std::string prefix = "nerovix-viewer: " + file + ": ";
  // The test must stop here if the prefix is absent: the rest is cut off by its length, and substr
  // throws when the text is shorter than that.
  ASSERT_EQ(result.err.rfind(prefix, 0), 0u) << result.err;
  const std::string rest = result.err.substr(prefix.size());
  // stoul reads the digits at the start and stops at the blank after them.
  const std::size_t count = std::stoul(rest);
  EXPECT_GT(count, 0u);
  // The sentence is built again from the number just read and compared in full, which checks the
  // singular and plural forms and that nothing follows it.
  EXPECT_EQ(rest, std::to_string(count) + (count == 1 ? " label" : " labels") +
                      " left out, with no free place near the marker\n");
}

TEST(Program, PngFailsOnBadTargetsAndSizesLeavingNothingHalfWritten) {
  TempDir project, bin, out;
  write_viewable_project(project);
  write_shell_slices(project);
  out.write("old.png", "the picture of an earlier run");
  // A plain file used as a directory in a path makes a target that cannot be created, even by a
  // user who may write anywhere.
  out.write("plain_file", "not a directory");
  // A fontconfig that knows no fonts.
  const std::string no_fonts = out.write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
  // The options must begin with `--png` and its target, because the failure messages print
  // options[1] to tell the cases apart.
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> environment;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"--png", out.path() + "/missing/scene.png"}, {}, 1, out.path() + "/missing/scene.png: cannot be written"},
      {{"--png", out.path() + "/plain_file/scene.png"}, {}, 1, out.path() + "/plain_file/scene.png: cannot be written"},
      {{"--png", out.path() + "/old.png", "--size", "0,100"}, {}, 2, "--size takes the width and height in pixels"},
      {{"--png", out.path() + "/old.png", "--size", "-20,100"}, {}, 2, "--size takes"},
      {{"--png", out.path() + "/old.png", "--size", "100,20001"}, {}, 2, "--size takes"},
      {{"--png", out.path() + "/old.png", "--size", "100,100"}, {"FONTCONFIG_FILE=" + no_fonts}, 1,
       "the font DejaVu Sans is not installed"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = view_of(project.path());
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    std::vector<std::string> environment = no_display(bin);
    // The case's own variables are added to those that take away the display, so the font case
    // still runs without one.
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    const auto result = run_program(viewer_program(), arguments, "", environment);
    EXPECT_EQ(result.exit_status, c.status) << c.options[1];
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // The same three names must remain after every case: no temporary file, no half written
    // picture and no directory called `missing` made on the way.
    EXPECT_EQ(names_in(out.path()), (std::vector<std::string>{"fonts.conf", "old.png", "plain_file"})) << c.options[1];
    EXPECT_EQ(read_file(out.path() + "/old.png"), "the picture of an earlier run");
  }
}

TEST(Program, FilesForOtherToolsAreWrittenOrTheRunFailsNamingThem) {
  TempDir project, out;
  volume_project::write_project(project, 5);
  std::vector<std::string> arguments = view_of(project.path());
  const std::vector<std::string> files = {"--xsf", out.path() + "/rho.xsf", "--vti", out.path() + "/all.vti",
                                          "--glb", out.path() + "/scene.glb"};
  // All three exports are asked for in one run, so this also shows that they do not get in each
  // other's way.
  arguments.insert(arguments.end(), files.begin(), files.end());
  const auto run = run_program(viewer_program(), arguments);
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto xsf = read_back_xsf(out.path() + "/rho.xsf");
  ASSERT_TRUE(xsf.read);
  // The last size is the 21 slices. The files of the other tools must agree on the same order of
  // axes, so the VTI file below is held to the same three numbers.
  EXPECT_EQ(xsf.shape, (std::vector<long long>{3, 2, 21}));
  const auto vti = read_back_vti(out.path() + "/all.vti");
  ASSERT_TRUE(vti.read);
  EXPECT_EQ(vti.dimensions, (std::array<long long, 3>{3, 2, 21}));
  const auto glb = read_back_glb(out.path() + "/scene.glb");
  ASSERT_TRUE(glb.read);
  // The scene has to pass without warnings too, not just be readable.
  EXPECT_EQ(glb.errors, 0);
  EXPECT_EQ(glb.warnings, 0);

  for (const char* option : {"--xsf", "--vti", "--glb"}) {
    SCOPED_TRACE(option);
    // The directory `missing` is never created, so each export in turn meets a target it cannot
    // write.
    const std::string target = out.path() + "/missing/file";
    std::vector<std::string> failing = view_of(project.path());
    failing.insert(failing.end(), {option, target});
    const auto failed = run_program(viewer_program(), failing);
    EXPECT_EQ(failed.exit_status, 1);
    EXPECT_NE(failed.err.find(target + ": cannot be written"), std::string::npos) << failed.err;
  }
  // The three files of the first run are all there is, so the failing runs neither made the
  // directory nor left a temporary file.
  EXPECT_EQ(names_in(out.path()), (std::vector<std::string>{"all.vti", "rho.xsf", "scene.glb"}));
}

namespace {

std::string first_allowed_cpu() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  // The process id 0 asks for the calling thread's own set. CPU 0 cannot be taken for granted,
  // since a container or a batch job may allow others only, and taskset would then fail.
  sched_getaffinity(0, sizeof mask, &mask);
  // The search stops at CPU_SETSIZE - 1, so CPU_ISSET is not asked about a number beyond the mask,
  // even if no bit is set.
  int cpu = 0;
  while (cpu < CPU_SETSIZE - 1 && !CPU_ISSET(cpu, &mask)) ++cpu;
  return std::to_string(cpu);
}

}  // namespace

// The grid parsers, the page's encoders and the mesh cutting follow the CPUs
// the program may use; on one allowed core the pages are the same bytes.
TEST(Program, OneAllowedCoreWritesTheSamePages) {
  TempDir project;
  write_viewable_project(project);
  std::string grid = "DSAA\n120 120\n0 1\n0 1\n0 9\n";
  // Larger than the 2 x 2 grids so that there is work to share out, and with values 0 to 10 that
  // change irregularly, so that parts joined in a wrong order would show as other bytes.
  for (int i = 0; i < 120; ++i) {
    for (int j = 0; j < 120; ++j) grid += std::to_string((i * j) % 11) + (j + 1 < 120 ? " " : "\n");
  }
  for (long long s = 0; s <= 100; s += 5) project.write(nerovix::slice_directory_name(s) + "/SURFRHOO.DAT", grid);
  const std::string page = project.path() + "/ MgO_SURFRHOO.html";
  for (const bool meshes : {false, true}) {
    std::vector<std::string> arguments = view_of(project.path());
    arguments.push_back("--html");
    if (meshes) arguments.push_back("--meshes");
    const auto all = run_program(viewer_program(), arguments);
    ASSERT_EQ(all.exit_status, 0) << all.err;
    const std::string everywhere = read_file(page);
    // The second run writes to the same name. Were the first page left there, a run that wrote
    // nothing would be compared with it and pass.
    std::filesystem::remove(page);
    // Put in front of `view`, this turns the list into a taskset command line: the core to use,
    // the viewer, then the same arguments as in the first run.
    arguments.insert(arguments.begin(), {"-c", first_allowed_cpu(), viewer_program()});
    const auto one = run_program("/usr/bin/taskset", arguments);
    ASSERT_EQ(one.exit_status, 0) << one.err;
    EXPECT_TRUE(read_file(page) == everywhere) << (meshes ? "meshes" : "isosurface trace");
  }
}

// Grid files of 40 bytes whose headers claim 20000 x 20000 values: status
// counts what they hold and says they are short, within a memory limit far
// below the 3.2 GB each header claims.
TEST(Program, StatusReadsGridHeadersWithoutSizingAnythingByThem) {
  TempDir dir;
  const std::string project = dir.path() + "/pl2d_10_1_big";
  const std::string input = "TOPO\nPL2D\n0\n0 0 0\n0\n1 0 0\n0\n0 1 0\n3\n0\n30,15.0\n1\n-1 1 1\n-1 1 1\n"
                            "1,0,0,0,0,0,0,0,0,0,0,0\nMgO\n1\n2.,0.0,0\n2.2,1,1,1\n36,0\nEND\n";
  const std::string grid = "DSAA\n20000 20000\n0 1\n0 1\n0 1\n0.5 0.125\n\n";
  // Holds the fixture to the size its description gives: 17 bytes for the mark and the sizes, 12
  // for the ranges, 10 for the two values and 1 for the empty line.
  ASSERT_EQ(grid.size(), 40u);
  const std::string output = read_file(NEROVIX_SOURCE_DIR "/tests/fixtures/pl2d_slice000.out");
  // Slices at 0, 10 and so on to 100 make 11 runs. Each has an input and a finished output, so its
  // grid is what is left to fail it.
  for (long long s = 0; s <= 100; s += 10) {
    const std::string slice = "pl2d_10_1_big/" + nerovix::slice_directory_name(s);
    dir.write(slice + "/pl2d.inp", input);
    dir.write(slice + "/pl2d.out", output);
    dir.write(slice + "/SURFRHOO.DAT", grid);
  }
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer reserves more address space than any useful limit.
  const auto judged = run_program(viewer_program(), {"status", project});
#else
  // prlimit caps the address space at 1 GB. Memory reserved for 400000000 doubles would take 3.2
  // GB and fail, and the run would end without the report checked below.
  const auto judged = run_program("/usr/bin/prlimit", {"--as=1000000000", viewer_program(), "status", project});
#endif
  EXPECT_EQ(judged.exit_status, 1) << judged.err;
  // The number asked for is 20000 x 20000 from the header; the number held comes from counting the
  // two values in the file.
  EXPECT_NE(judged.out.find("slice050 failed:\n  slice050/SURFRHOO.DAT: holds 2 grid values, the grid size asks for "
                            "400000000\n"),
            std::string::npos)
      << judged.out;
  EXPECT_TRUE(judged.out.ends_with("11 slices: 0 done, 11 failed, 0 running, 0 waiting\n")) << judged.out;
}

// view --explore writes its page, reading every field it is given; a field
// the project lacks fails naming its grid file, and one without isosurfaces
// is refused as a wrong command line.
TEST(Program, ExploreReadsEachFieldAndRefusesTheWrongOnes) {
  TempDir project;
  write_viewable_project(project);
  for (long long s = 0; s <= 100; s += 5) {
    project.write(nerovix::slice_directory_name(s) + "/SURFLAPP.DAT", "DSAA\n2 2\n0 1\n0 1\n0 1\n-1 -2\n-3 -4.5\n");
  }
  // Runs the same view with another list of fields and returns its result; `fields` may hold
  // several keywords joined by commas.
  const auto explore = [&](const std::string& fields) {
    std::vector<std::string> arguments = view_of(project.path());
    arguments[3] = fields;  // the value of --field
    arguments.insert(arguments.end(), {"--explore", "--html"});
    return run_program(viewer_program(), arguments);
  };
  const std::string page_file = project.path() + "/ MgO_SURFRHOO.html";

  // The first field is in the project and the second is not, so a run that read only the first
  // would wrongly succeed.
  const auto missing = explore("SURFRHOO,SURFELFB");
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_NE(missing.err.find(project.path() + "/slice000/SURFELFB.DAT: cannot be opened"), std::string::npos)
      << missing.err;
  EXPECT_FALSE(std::filesystem::exists(page_file)) << "no page before every field is read";

  for (const std::string wrong : {"SURFRHOO,TRAJGRAD", "SURFRHOO,SURFNONE"}) {
    const auto refused = explore(wrong);
    EXPECT_EQ(refused.exit_status, 2) << wrong;
    // `SURFRHOO,` is 9 characters long, so the text from position 9 is the second keyword, the one
    // the message must name.
    EXPECT_NE(refused.err.find("--field takes an isosurface keyword, not " + wrong.substr(9)), std::string::npos)
        << refused.err;
  }

  // The page is named after the first field of the list, so it is found under the same name as
  // that of a plain view of SURFRHOO.
  const auto written = explore("SURFRHOO,SURFLAPP");
  ASSERT_EQ(written.exit_status, 0) << written.err;
  const std::string page = read_file(page_file);
  // Each field has its own volume element, numbered from 0 in the order given, so two fields need
  // volume-0 and volume-1.
  for (const char* element : {"explore-json", "volume-0", "volume-1", "surface-cuts-wasm", "surface-worker"}) {
    EXPECT_NE(page.find(std::string("id=\"") + element + "\""), std::string::npos) << element;
  }
  // The limits are those of the values written above, -4.5 and -1, and not the range 0 to 1 that
  // the grid's header claims.
  EXPECT_NE(page.find("\"keyword\":\"SURFLAPP\",\"max\":-1.0,\"min\":-4.5"), std::string::npos);
  // The bracket right after the slice count shows that this list ends there: the options for the
  // field, the isosurfaces and the range are not in it.
  EXPECT_NE(page.find("\"start\":[\"nerovix-viewer\",\"view\",\"" + project.path() + "\",\"--slices\",\"20\"]"),
            std::string::npos);
}
