/*
 * Gives each displayed figure a page file in a temporary directory that is made on first use and
 * then kept in directory_ for later pages.
 */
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
  // The error_code form does not throw; if the lookup fails, /tmp is used.
  std::string pattern = (error ? std::filesystem::path("/tmp") : base).string() + "/nerovix-figures-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy; the pattern
  // stays intact for the message.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkdtemp makes the directory with mode 0700.
  if (mkdtemp(name.data()) == nullptr) {
    throw Failure("cannot make a private directory for the figures (" + pattern + "): " + std::strerror(errno));
  }
  return name.data();
}

}  // namespace

std::string FigureDisplay::page_file(std::string_view page_name) {
  if (!show_) return {};
  if (directory_.empty()) directory_ = private_directory();
  return directory_ + "/" + std::string(page_name) + ".html";
}

void FigureDisplay::show_figure(std::string_view page_name, const PlotlyFigure& figure, std::string_view page_title) {
  const std::string file = page_file(page_name);
  // An empty name means showing is off.
  if (file.empty()) return;
  write_html_page({file}, figure, page_title);
  open_page(file);
}

}  // namespace nerovix
