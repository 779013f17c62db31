/*
 * Starts xdg-open detached with the page's absolute path as its single argument.
 */
#include "figures/xdg_browser_opener.h"

#include <filesystem>

namespace nerovix {

void XdgBrowserOpener::open_page(const std::string& html_file) {
  ProcessStart start;
  start.executable = xdg_open_;
  start.arguments = {std::filesystem::absolute(html_file).string()};
  launcher_.start_detached(start);
}

}  // namespace nerovix
