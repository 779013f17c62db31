#pragma once
// Showing figures in the browser: each page goes into one private temporary
// directory of the run (mode 0700), with plotly.min.js beside it, and is
// handed to the browser opener. The directory stays after the run, since
// the browser reads the pages after this program has ended; the first page
// of a later run removes such directories once they are a day old.

#include <string>
#include <string_view>

#include "figures/browser_opener.h"
#include "figures/plotly_figure.h"

namespace nerovix {

class FigureDisplay {
 public:
  // With `show` off nothing is written and nothing is opened.
  FigureDisplay(BrowserOpener& browser, bool show) : browser_(browser), show_(show) {}

  bool showing() const { return show_; }

  // Writes `page` as `<page_name>.html` in the private directory and opens it.
  void show_page(std::string_view page_name, std::string_view page);
  // The same for a figure not yet made into a page; the page is only made
  // when shown.
  void show_figure(std::string_view page_name, PlotlyFigure figure, std::string_view page_title);

  // The private directory, empty until the first page is shown.
  const std::string& directory() const { return directory_; }

 private:
  BrowserOpener& browser_;
  bool show_;
  std::string directory_;
};

}  // namespace nerovix
