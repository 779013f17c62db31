#include "figures/figure_display.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "figures/html_page.h"
#include "base/failure.h"

namespace nerovix {

namespace {

std::string private_directory() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  std::string pattern = (error ? std::filesystem::path("/tmp") : base).string() + "/nerovix-figures-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkdtemp makes the directory with mode 0700.
  if (mkdtemp(name.data()) == nullptr) {
    throw Failure("cannot make a private directory for the figures (" + pattern + "): " + std::strerror(errno));
  }
  return name.data();
}

}  // namespace

void FigureDisplay::show_page(std::string_view page_name, std::string_view page) {
  if (!show_) return;
  if (directory_.empty()) directory_ = private_directory();
  const std::string file = directory_ + "/" + std::string(page_name) + ".html";
  write_html_page(file, page);
  browser_.open_page(file);
}

void FigureDisplay::show_figure(std::string_view page_name, PlotlyFigure figure, std::string_view page_title) {
  if (!show_) return;
  show_page(page_name, html_page(std::move(figure), page_title));
}

}  // namespace nerovix
