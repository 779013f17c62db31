/*
 * Checks the way from a figure to an opened page without starting a real browser. RecordingBrowser
 * takes the place of the opener, so the display tests can read back which page files were handed
 * over and in what order. RecordingLauncher sits one step lower and catches the process start that
 * XdgBrowserOpener asks for.
 */
#include "figures/figure_display.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "figures/plotly_script.h"
#include "figures/xdg_browser_opener.h"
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
  void run_and_wait(const ProcessStart&) override { ADD_FAILURE() << "a browser is never waited for"; }
  std::optional<StartedProcess> start_detached(const ProcessStart& start) override {
    starts.push_back(start);
    // A filled optional tells the opener that the start worked, so the test follows the path of
    // success.
    return StartedProcess{4242, 1};
  }
  std::vector<ProcessStart> starts;
};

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
  // The mask drops the file type bits of st_mode and leaves the permissions: 0700 gives the owner
  // full access and group and others none.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(nerovix::testing::figure_json_of_page(read_file(browser.pages[1]))["data"][0]["name"], "two");
  EXPECT_EQ(read_file(directory + "/plotly.min.js"), plotly_min_js());
  std::filesystem::remove_all(directory);
}

TEST(FigureDisplay, WithShowOffNothingIsWrittenOrOpened) {
  RecordingBrowser browser;
  FigureDisplay display(browser, false);
  display.show_figure("chart1", small_figure("one"), "one");
  // With showing off there is no directory, so the name of a page file is empty too.
  EXPECT_EQ(display.page_file("scene"), "");
  EXPECT_TRUE(browser.pages.empty());
  EXPECT_TRUE(display.directory().empty());
}

TEST(XdgBrowserOpener, StartsXdgOpenDirectlyOnTheAbsolutePage) {
  RecordingLauncher launcher;
  XdgBrowserOpener opener(launcher);
  opener.open_page("/tmp/nerovix-figures-abc/scene.html");
  // A relative name with a space has to arrive as one absolute argument, joined to the current
  // directory and with no quoting added.
  opener.open_page("relative dir/page.html");
  ASSERT_EQ(launcher.starts.size(), 2u);
  EXPECT_EQ(launcher.starts[0].executable, "/usr/bin/xdg-open");
  EXPECT_EQ(launcher.starts[0].arguments, (std::vector<std::string>{"/tmp/nerovix-figures-abc/scene.html"}));
  EXPECT_EQ(launcher.starts[1].arguments,
            (std::vector<std::string>{(std::filesystem::current_path() / "relative dir/page.html").string()}));
}
