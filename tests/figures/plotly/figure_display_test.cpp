/*
 * Checks how figures become HTML pages in a temporary directory and how those pages reach a
 * browser through xdg-open, with no browser ever started. The two halves are tested apart:
 * FigureDisplay hands its pages to a recording browser, and XdgBrowserOpener hands its starts and
 * waits to a recording launcher. The files, modes, ages, working directory and TMPDIR are real, so
 * tests that change process-wide state put it back before they end.
 */
#include "figures/plotly/figure_display.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include <filesystem>

#include "figures/plotly/plotly_script.h"
#include "figures/plotly/xdg_browser_opener.h"
#include "support/failure_of.h"
#include "support/page_json.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::read_file;

namespace {

class RecordingBrowser : public BrowserOpener {
 public:
  void open_page(const std::string& html_file) override { pages.push_back(html_file); }
  std::vector<std::string> pages;
};

class RecordingLauncher : public ProcessLauncher {
 public:
  // Returns a value, so a fatal ASSERT cannot be used here; ADD_FAILURE marks the test as failed
  // and lets it run on.
  ProcessEnd run_and_wait(const ProcessStart&) override {
    ADD_FAILURE() << "a browser is never waited for";
    return {};
  }
  // Records the start before looking at starts_succeed, so a refused start is listed too. The
  // made-up pid counts from the list's new size: the first start gets 4242 + 1 = 4243, the second
  // 4244, which lets a later wait be matched to its start.
  std::optional<StartedProcess> start_detached(const ProcessStart& start) override {
    starts.push_back(start);
    events.push_back("start " + start.arguments.at(0));
    if (!starts_succeed) return std::nullopt;
    return StartedProcess{4242 + static_cast<long long>(starts.size()), 1};
  }
  // Answers at once that the process has ended; the limit is only written down, so no test spends
  // real time waiting.
  bool wait_for_end(const StartedProcess& started, std::chrono::milliseconds limit) override {
    events.push_back("wait for " + std::to_string(started.pid) + " at most " + std::to_string(limit.count()) + " ms");
    return true;
  }
  std::vector<ProcessStart> starts;
  std::vector<std::string> events;
  bool starts_succeed = true;
};

// The mode is replaced by 0700 because the search accepts only executable files. The script's
// content doesn't matter, as the recording launcher never runs it.
std::string executable(const nerovix::testing::TempDir& dir, const std::string& relative) {
  const std::string path = dir.write(relative, "#!/bin/sh\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

// The name ends up in the page's JSON as data[0].name, by which a test tells which figure a page
// holds.
PlotlyFigure small_figure(const char* name) {
  PlotlyFigure figure;
  figure.add_trace({{"type", "scatter"}, {"name", name}});
  return figure;
}

}  // namespace

TEST(FigureDisplay, WritesEachPageIntoOnePrivateDirectoryAndOpensIt) {
  RecordingBrowser browser;
  FigureDisplay display(browser, true);
  display.show_figure("chart1", small_figure("one"), "one");
  display.show_figure("scene", small_figure("two"), "two");
  const std::string directory = display.directory();
  ASSERT_EQ(browser.pages, (std::vector<std::string>{directory + "/chart1.html", directory + "/scene.html"}));
  struct stat status {};
  ASSERT_EQ(stat(directory.c_str(), &status), 0);
  // The mask drops the file type bits that st_mode also carries, leaving the permissions: all for
  // the owner, none for group and others.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(nerovix::testing::figure_json_of_page(read_file(browser.pages[1]))["data"][0]["name"], "two");
  EXPECT_EQ(read_file(directory + "/plotly.min.js"), plotly_min_js());
  // This directory isn't inside a TempDir, so the test deletes it itself.
  std::filesystem::remove_all(directory);
}

TEST(FigureDisplay, WithShowOffNothingIsWrittenOrOpened) {
  RecordingBrowser browser;
  FigureDisplay display(browser, false);
  display.show_figure("chart1", small_figure("one"), "one");
  EXPECT_EQ(display.page_file("scene"), "");
  EXPECT_TRUE(browser.pages.empty());
  EXPECT_TRUE(display.directory().empty());
}

TEST(XdgBrowserOpener, StartsXdgOpenDirectlyOnTheAbsolutePage) {
  nerovix::testing::TempDir dir;
  const std::string xdg_open = executable(dir, "bin/xdg-open");
  RecordingLauncher launcher;
  XdgBrowserOpener opener(launcher, dir.path() + "/bin");
  opener.open_page("/tmp/nerovix-figures-abc/scene.html");
  // A relative page is resolved against the working directory. The space in it also shows that the
  // path stays one argument, not split as a shell would.
  opener.open_page("relative dir/page.html");
  ASSERT_EQ(launcher.starts.size(), 2u);
  EXPECT_EQ(launcher.starts[0].executable, xdg_open);
  EXPECT_EQ(launcher.starts[0].arguments, (std::vector<std::string>{"/tmp/nerovix-figures-abc/scene.html"}));
  EXPECT_EQ(launcher.starts[1].arguments,
            (std::vector<std::string>{(std::filesystem::current_path() / "relative dir/page.html").string()}));
}

// Found as a shell finds a command: the first directory of the search path
// that holds an executable regular file of that name; a start that fails
// fails the showing, naming the opener.
TEST(XdgBrowserOpener, FindsXdgOpenOnTheSearchPathAndFailsWhenItCannotStartIt) {
  nerovix::testing::TempDir dir;
  dir.write("plain/xdg-open", "#!/bin/sh\n");  // not executable
  // A directory usually has execute bits as well, so a check of the permissions alone would take
  // this one for the opener.
  std::filesystem::create_directories(dir.path() + "/folder/xdg-open");
  const std::string first = executable(dir, "first/xdg-open");
  const std::string second = executable(dir, "second/xdg-open");
  const std::string in_working_directory = executable(dir, "xdg-open");
  struct Case {
    std::string search_path;
    std::string found;  // empty: none
  };
  // An empty entry in the search path stands for the working directory, which in_dir sets to dir
  // below. In the third case the gap between the two colons therefore wins over "/first", and a
  // wholly empty search path counts as one such entry.
  const Case cases[] = {
      {dir.path() + "/plain:" + dir.path() + "/folder:" + dir.path() + "/first:" + dir.path() + "/second", first},
      {dir.path() + "/missing:" + dir.path() + "/second:" + dir.path() + "/first", second},
      {dir.path() + "/plain::" + dir.path() + "/first", in_working_directory},
      {dir.path() + "/plain:" + dir.path() + "/folder", ""},
      {"", in_working_directory},
  };
  // The member initialiser of before runs ahead of the constructor's body, so it holds the old
  // directory. Being declared after dir, in_dir is destroyed first and leaves the temporary
  // directory before that is cleaned up.
  struct InDirectory {
    explicit InDirectory(const std::string& d) { std::filesystem::current_path(d); }
    ~InDirectory() { std::filesystem::current_path(before); }
    std::filesystem::path before = std::filesystem::current_path();
  } in_dir(dir.path());
  for (const auto& c : cases) {
    SCOPED_TRACE("search path " + c.search_path);
    RecordingLauncher launcher;
    XdgBrowserOpener opener(launcher, c.search_path);
    if (c.found.empty()) {
      const std::string failure = nerovix::testing::failure_of([&] { opener.open_page("/p/scene.html"); });
      EXPECT_NE(failure.find("cannot show /p/scene.html: the browser opener xdg-open is in no directory of PATH"),
                std::string::npos) << failure;
      EXPECT_TRUE(launcher.starts.empty());
    } else {
      opener.open_page("/p/scene.html");
      ASSERT_EQ(launcher.starts.size(), 1u);
      EXPECT_EQ(launcher.starts[0].executable, c.found);
    }
  }
  {
    SCOPED_TRACE("a start that fails");
    RecordingLauncher launcher;
    launcher.starts_succeed = false;
    XdgBrowserOpener opener(launcher, dir.path() + "/first");
    const std::string failure = nerovix::testing::failure_of([&] { opener.open_page("/p/scene.html"); });
    EXPECT_NE(failure.find("the browser opener " + first + " could not be started"), std::string::npos) << failure;
  }
}

// Our figure folders of earlier runs, a day old, go when a run makes its own;
// nothing else in the temporary directory is touched.
TEST(FigureDisplay, RemovesOnlyOurOwnFigureFoldersOlderThanADay) {
  namespace fs = std::filesystem;
  nerovix::testing::TempDir tmp;
  nerovix::testing::TempDir elsewhere;
  // Sets access and modification time to the given number of hours ago. AT_SYMLINK_NOFOLLOW ages a
  // link itself and not the folder it points to.
  const auto age = [](const std::string& path, int hours) {
    const std::time_t when = std::time(nullptr) - hours * 60 * 60;
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
  };
  struct Entry {
    const char* name;
    int hours;  // age of the entry
    bool removed;
  };
  // The ages 25 and 23 enclose the one-day limit from both sides. The names that stay despite
  // their 48 hours each break the pattern in one way: length, a character other than a letter or
  // digit, or the prefix.
  const Entry folders[] = {
      {"nerovix-figures-a1B2c3", 48, true},
      {"nerovix-figures-Zz9Yy8", 25, true},
      {"nerovix-figures-new123", 0, false},
      {"nerovix-figures-day123", 23, false},
      {"nerovix-figures-abc12", 48, false},    // not the length mkdtemp makes
      {"nerovix-figures-abc1234", 48, false},
      {"nerovix-figures-ab.d12", 48, false},
      {"other-figures-a1B2c3", 48, false},
      {"nerovix-figure-a1B2c3", 48, false},
  };
  for (const Entry& folder : folders) {
    tmp.write(std::string(folder.name) + "/scene.html", "page");
    // Must follow the write, since creating a file in a folder renews the folder's modification
    // time.
    age(tmp.path() + "/" + folder.name, folder.hours);
  }
  // A plain file and a link with our names, the link to an old folder of ours
  // elsewhere, and (as root) an old folder of another user.
  tmp.write("nerovix-figures-file12", "not a folder");
  age(tmp.path() + "/nerovix-figures-file12", 48);
  elsewhere.write("nerovix-figures-targ12/scene.html", "page");
  age(elsewhere.path() + "/nerovix-figures-targ12", 48);
  fs::create_directory_symlink(elsewhere.path() + "/nerovix-figures-targ12", tmp.path() + "/nerovix-figures-link12");
  age(tmp.path() + "/nerovix-figures-link12", 48);
  // Only root may give a folder to another user, so this case is left out for everyone else.
  const bool root = ::geteuid() == 0;
  if (root) {
    tmp.write("nerovix-figures-them12/scene.html", "page");
    ASSERT_EQ(::chown((tmp.path() + "/nerovix-figures-them12").c_str(), 65534, 65534), 0);
    age(tmp.path() + "/nerovix-figures-them12", 48);
  }

  const char* saved = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the pointer getenv returned; afterwards saved
  // serves only to tell whether the variable was set at all.
  const std::string saved_value = saved ? saved : "";
  ::setenv("TMPDIR", tmp.path().c_str(), 1);
  RecordingBrowser browser;
  // TMPDIR stays redirected through both the construction and the first showing, so old folders
  // are looked for in tmp and not in the real temporary directory.
  FigureDisplay display(browser, true);
  display.show_figure("scene", small_figure("one"), "one");
  saved ? ::setenv("TMPDIR", saved_value.c_str(), 1) : ::unsetenv("TMPDIR");

  // Confirms that the display really worked in tmp; otherwise the folders kept below would prove
  // nothing.
  ASSERT_EQ(fs::path(display.directory()).parent_path(), fs::path(tmp.path()));
  EXPECT_TRUE(fs::exists(display.directory() + "/scene.html"));
  for (const Entry& folder : folders) {
    EXPECT_EQ(fs::exists(tmp.path() + "/" + folder.name), !folder.removed) << folder.name;
  }
  EXPECT_EQ(read_file(tmp.path() + "/nerovix-figures-file12"), "not a folder");
  EXPECT_TRUE(fs::is_symlink(tmp.path() + "/nerovix-figures-link12"));
  // The link's target is just as old and has a matching name, so a removal that followed the link
  // would show here.
  EXPECT_EQ(read_file(elsewhere.path() + "/nerovix-figures-targ12/scene.html"), "page");
  if (root) {
    EXPECT_TRUE(fs::exists(tmp.path() + "/nerovix-figures-them12/scene.html"));
  }
}

// Charts 1 to 4 and the scene reach the browser in their order: each opener
// starts only once the one before has ended or has had its 2 s.
TEST(XdgBrowserOpener, EachOpenerWaitsForTheOneBefore) {
  nerovix::testing::TempDir dir;
  executable(dir, "bin/xdg-open");
  RecordingLauncher launcher;
  XdgBrowserOpener opener(launcher, dir.path() + "/bin");
  for (const char* page : {"/p/chart1.html", "/p/chart2.html", "/p/scene.html"}) opener.open_page(page);
  // The wait belongs to the next opening, not to the start itself: three pages give two waits, and
  // nothing waits after the last one.
  EXPECT_EQ(launcher.events, (std::vector<std::string>{"start /p/chart1.html", "wait for 4243 at most 2000 ms",
                                                       "start /p/chart2.html", "wait for 4244 at most 2000 ms",
                                                       "start /p/scene.html"}));
}

