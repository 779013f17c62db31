#include "figures/plotly/figure_display.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "figures/plotly/html_page.h"
#include "base/failure.h"

namespace nerovix {

namespace {

constexpr std::string_view folder_prefix = "nerovix-figures-";

bool is_our_folder_name(std::string_view name) {
  if (name.size() != folder_prefix.size() + 6 || !name.starts_with(folder_prefix)) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(folder_prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The figure folders of earlier runs would stay forever (tens of MB for a
// big scene). Removed are only directories (not links to one) with our name
// pattern, owned by us and left unchanged for a day, so that no browser still
// reads them. Whatever cannot be removed stays; this never fails a run.
void remove_stale_figure_folders(const std::filesystem::path& base) {
  const std::time_t day_ago = std::time(nullptr) - 24 * 60 * 60;
  std::error_code error;
  for (std::filesystem::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::path folder = it->path();
    if (!is_our_folder_name(folder.filename().string())) continue;
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) continue;
    if (status.st_uid != ::geteuid() || status.st_mtime >= day_ago) continue;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
}

std::string private_directory() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  const std::filesystem::path temporary = error ? std::filesystem::path("/tmp") : base;
  remove_stale_figure_folders(temporary);
  std::string pattern = temporary.string() + "/" + std::string(folder_prefix) + "XXXXXX";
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
  if (file.empty()) return;
  write_html_page({file}, figure, page_title);
  open_page(file);
}

}  // namespace nerovix
