/*
 * Hands a page to xdg-open, after giving the opener started before it its turn.
 */
#include "figures/plotly/xdg_browser_opener.h"

#include <filesystem>

#include "base/executable_search.h"
#include "base/failure.h"

namespace nerovix {

void XdgBrowserOpener::open_page(const std::string& html_file) {
  const std::string page = std::filesystem::absolute(html_file).string();
  ProcessStart start;
  start.executable = find_on_search_path("xdg-open", search_path_);
  if (start.executable.empty()) {
    throw Failure("cannot show " + page + ": the browser opener xdg-open is in no directory of PATH (" +
                  search_path_ + ")");
  }
  start.arguments = {page};
  // The search above comes first, so a missing xdg-open fails without this wait.
  if (last_) launcher_.wait_for_end(*last_, opener_turn);
  // Replaced even when the start fails: last_ is then empty, and the next call does not wait.
  last_ = launcher_.start_detached(start);
  if (!last_) {
    throw Failure("cannot show " + page + ": the browser opener " + start.executable + " could not be started");
  }
}

}  // namespace nerovix
