#include "figures/plotly/html_page.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "figures/plotly/plotly_script.h"
#include "figures/encoding/typed_array.h"
#include "base/failure.h"
#include "support/failure_of.h"
#include "support/figure_fixtures.h"
#include "support/file_size_limit.h"
#include "support/page_json.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;

namespace {

PlotlyFigure figure_with_title(const std::string& title) {
  PlotlyFigure figure;
  figure.add_trace({{"type", "scatter"}, {"name", title}, {"x", {1, 2}}, {"y", {3, 4}}});
  figure.layout["title"] = {{"text", title}};
  return figure;
}

std::size_t file_count(const std::string& directory) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(directory), {}));
}

}  // namespace

TEST(HtmlPage, HoldsTheFigureAndLoadsTheScriptBesideIt) {
  const std::string page = html_page(figure_with_title("benzene"), "benzene");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  EXPECT_NE(page.find("<script src=\"plotly.min.js\"></script>"), std::string::npos);
  EXPECT_NE(page.find("Plotly.newPlot("), std::string::npos);
  // The page does not carry the script library itself.
  EXPECT_LT(page.size(), 5000u);
  const auto figure = nerovix::testing::figure_json_of_page(page);
  EXPECT_EQ(figure["data"][0]["name"], "benzene");
  EXPECT_EQ(figure["layout"]["title"]["text"], "benzene");
}

TEST(HtmlPage, TextsFromFilesCannotCloseTheScript) {
  const std::string hostile = "</script><script>alert(1)</script> & <!-- >";
  const std::string page = html_page(figure_with_title(hostile), hostile);
  // One figure script and one start script: no element was closed early.
  std::size_t closes = 0;
  for (std::size_t at = page.find("</script>"); at != std::string::npos; at = page.find("</script>", at + 1)) ++closes;
  EXPECT_EQ(closes, 3u);  // the library's, the figure's and the start script's
  EXPECT_EQ(page.find("alert(1)</script>"), std::string::npos);
  EXPECT_NE(page.find("\\u003c/script\\u003e"), std::string::npos);
  EXPECT_NE(page.find("\\u0026"), std::string::npos);
  EXPECT_NE(page.find("<title>&lt;/script&gt;"), std::string::npos);
  // A browser's JSON reader gets the text back exactly.
  EXPECT_EQ(nerovix::testing::figure_json_of_page(page)["layout"]["title"]["text"], hostile);
}

TEST(HtmlPage, BytesThatAreNotUtf8AreReplacedNotFatal) {
  const std::string latin1_path = "/data/caf\xe9";
  const auto figure = nerovix::testing::figure_json_of_page(html_page(figure_with_title(latin1_path), "t"));
  EXPECT_EQ(figure["layout"]["title"]["text"], "/data/caf\xef\xbf\xbd");
}

TEST(HtmlPage, WritesThePageAndTheScriptOnlyWhenMissing) {
  TempDir dir;
  const std::string file = dir.path() + "/MgO_SURFRHOO.html";
  write_html_page({file}, figure_with_title("first"), "first");
  EXPECT_EQ(read_file(file), html_page(figure_with_title("first"), "first"));
  const std::string script = dir.path() + "/plotly.min.js";
  EXPECT_EQ(read_file(script), plotly_min_js());
  EXPECT_GT(plotly_min_js().size(), 1000000u);

  // A second save replaces the page and keeps the script file as it is.
  dir.write("plotly.min.js", "user's own copy");
  write_html_page({file}, figure_with_title("second"), "second");
  EXPECT_EQ(read_file(file), html_page(figure_with_title("second"), "second"));
  EXPECT_EQ(read_file(script), "user's own copy");
  EXPECT_EQ(file_count(dir.path()), 2u) << "no temporary file is left behind";

  // Modes as a plain new file would have them, not the temporary file's 0600.
  const mode_t mask = umask(022);
  write_html_page({file}, figure_with_title("third"), "third");
  umask(mask);
  struct stat status {};
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST(HtmlPage, OnePassWritesTheSamePageIntoEveryFile) {
  TempDir first, second;
  const std::vector<double> values = nerovix::testing::shell_volume(40, 30, 200);  // several encoding blocks
  PlotlyFigure figure = figure_with_title("both");
  figure.add_trace({{"type", "isosurface"}, {"value", float64_array(values)}});
  const std::vector<std::string> files = {first.path() + "/saved.html", second.path() + "/scene.html"};
  write_html_page(files, figure, "both");
  const std::string page = read_file(files[0]);
  EXPECT_EQ(read_file(files[1]), page);
  EXPECT_EQ(nerovix::testing::typed_array_values(nerovix::testing::figure_json_of_page(page)["data"][1]["value"]),
            values);
  EXPECT_EQ(read_file(first.path() + "/plotly.min.js"), plotly_min_js());
  EXPECT_EQ(read_file(second.path() + "/plotly.min.js"), plotly_min_js());
}

TEST(HtmlPage, AFileThatCannotBeWrittenFailsNamingIt) {
  TempDir dir;
  const std::string not_a_directory = dir.write("plain file", "x");
  for (const std::string& file : {dir.path() + "/no such directory/page.html", not_a_directory + "/page.html"}) {
    try {
      write_html_page({file}, figure_with_title("page"), "page");
      ADD_FAILURE() << "no failure for " << file;
    } catch (const Failure& failure) {
      EXPECT_NE(std::string(failure.what()).find(file), std::string::npos) << failure.what();
    }
  }
  EXPECT_EQ(file_count(dir.path()), 1u) << "nothing is left behind";
}

// A file-size limit stops the write for root as for anyone (a read-only
// directory would not stop root): a large page, or the script beside a small
// one, cannot be written, and the old page stays.
TEST(HtmlPage, AFailedWriteLeavesTheOldPage) {
  const std::vector<double> values = nerovix::testing::shell_volume(40, 30, 200);  // 2.5 MB of text
  PlotlyFigure large = figure_with_title("large");
  large.add_trace({{"type", "isosurface"}, {"value", float64_array(values)}});
  const struct {
    const char* what;
    const PlotlyFigure* figure;
    bool script_there;      // plotly.min.js already beside the page
    const char* failing;    // the file the message names
  } cases[] = {
      {"a large page", &large, true, "page.html"},
      {"a small page whose script is missing", nullptr, false, "plotly.min.js"},
  };
  const PlotlyFigure small = figure_with_title("new");
  for (const auto& c : cases) {
    TempDir dir;
    const std::string page = dir.write("page.html", "old page");
    if (c.script_there) dir.write("plotly.min.js", "old script");
    std::string message;
    {
      const nerovix::testing::FileSizeLimit limit(64 * 1024);
      try {
        write_html_page({page}, c.figure ? *c.figure : small, "new");
      } catch (const Failure& failure) {
        message = failure.what();
      }
    }
    EXPECT_EQ(message.rfind(dir.path() + "/" + c.failing + ": cannot be written: ", 0), 0u) << c.what << ": " << message;
    EXPECT_EQ(read_file(page), "old page") << c.what;
    EXPECT_EQ(file_count(dir.path()), c.script_there ? 2u : 1u) << c.what << ": no temporary file";
  }
}

// A disk that fills up while the script is written: the page keeps its old
// content (a new one would open blank without its script).
TEST(HtmlPage, AScriptThatCannotBeWrittenLeavesTheOldPage) {
  TempDir dir;
  const std::string file = dir.write("page.html", "old page");
  std::string message;
  {
    const nerovix::testing::FileSizeLimit limit(plotly_min_js().size() / 2);
    message = nerovix::testing::failure_of([&] { write_html_page({file}, figure_with_title("new"), "new"); });
  }
  EXPECT_EQ(message.rfind(dir.path() + "/plotly.min.js: cannot be written: ", 0), 0u) << message;
  EXPECT_EQ(read_file(file), "old page");
  EXPECT_EQ(file_count(dir.path()), 1u) << "no temporary file, no part of a script";
}

TEST(HtmlPage, AFailureMidWayLeavesTheOldPagesAndNoTemporaryFile) {
  TempDir dir;
  const std::string file = dir.write("page.html", "old page");
  const std::string other = dir.write("other.html", "other old page");
  const std::vector<double> values = nerovix::testing::shell_volume(40, 30, 200);  // 2.5 MB of text
  PlotlyFigure large = figure_with_title("large");
  large.add_trace({{"type", "isosurface"}, {"value", float64_array(values)}});
  {
    // The disk fills up in the middle of the value array.
    const nerovix::testing::FileSizeLimit limit(1 << 20);
    EXPECT_THROW(write_html_page({file, other}, large, "large"), Failure);
  }
  // The second file cannot be made: the first is not written either.
  EXPECT_THROW(write_html_page({file, dir.path() + "/missing/page.html"}, large, "large"), Failure);
  // The figure itself fails half-way: a binary value that refers to nothing.
  PlotlyFigure broken = figure_with_title("broken");
  broken.layout["images"] = {{{"source", nlohmann::json::binary({1, 2, 3})}}};
  EXPECT_THROW(write_html_page({file}, broken, "broken"), std::invalid_argument);

  EXPECT_EQ(read_file(file), "old page");
  EXPECT_EQ(read_file(other), "other old page");
  EXPECT_EQ(file_count(dir.path()), 2u) << "no temporary file, no script";
}
