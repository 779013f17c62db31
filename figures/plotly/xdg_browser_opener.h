#pragma once
// The product's browser opener: `xdg-open <page>`, found on the search path
// as a shell finds it, started directly (no shell) and left running, so the
// user's default browser shows the page. Pages reach the browser in the
// order they are opened: each opener starts once the one before has ended
// (it has handed its page over) or has run for 2 s (it may stay with a
// browser it started).

#include <chrono>
#include <optional>
#include <string>

#include "figures/plotly/browser_opener.h"
#include "base/process_launcher.h"

namespace nerovix {

inline constexpr std::chrono::milliseconds opener_turn{2000};

class XdgBrowserOpener : public BrowserOpener {
 public:
  // `search_path` is a PATH value (see base/executable_search.h).
  XdgBrowserOpener(ProcessLauncher& launcher, std::string search_path)
      : launcher_(launcher), search_path_(std::move(search_path)) {}

  // `html_file` is an absolute path, so xdg-open cannot take it for an option.
  // Throws a Failure when xdg-open is not found or cannot be started: the
  // page would not be shown.
  void open_page(const std::string& html_file) override;

 private:
  ProcessLauncher& launcher_;
  std::string search_path_;
  std::optional<StartedProcess> last_;
};

}  // namespace nerovix
