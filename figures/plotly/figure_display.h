#pragma once
// Showing figures in the browser: each page goes into one private temporary
// directory of the run (mode 0700), with plotly.min.js beside it, and is
// handed to the browser opener. The directory stays after the run, since
// the browser reads the pages after this program has ended; the first page
// of a later run removes such directories once they are a day old.

#include <string>
#include <string_view>

#include "figures/plotly/browser_opener.h"
#include "figures/plotly/plotly_figure.h"

namespace nerovix {

class FigureDisplay {
 public:
  // With `show` off nothing is written and nothing is opened.
  FigureDisplay(BrowserOpener& browser, bool show) : browser_(browser), show_(show) {}

  // Writes the figure's page as `<page_name>.html` in the private directory
  // and opens it.
  void show_figure(std::string_view page_name, const PlotlyFigure& figure, std::string_view page_title);

  // For a page written elsewhere along with other files: the file a page of
  // that name is shown from (making the private directory), or "" when
  // nothing is shown; then open_page() once it is written.
  std::string page_file(std::string_view page_name);
  void open_page(const std::string& file) { browser_.open_page(file); }

  // The private directory, empty until the first page is shown.
  const std::string& directory() const { return directory_; }

 private:
  BrowserOpener& browser_;
  bool show_;
  std::string directory_;
};

}  // namespace nerovix
