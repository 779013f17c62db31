#pragma once
// The product's browser opener: `xdg-open <page>`, started directly (no
// shell) and left running, so the user's default browser shows the page.

#include <string>

#include "figures/browser_opener.h"
#include "base/process_launcher.h"

namespace nerovix {

class XdgBrowserOpener : public BrowserOpener {
 public:
  explicit XdgBrowserOpener(ProcessLauncher& launcher, std::string xdg_open = "/usr/bin/xdg-open")
      : launcher_(launcher), xdg_open_(std::move(xdg_open)) {}

  // `html_file` is an absolute path, so xdg-open cannot take it for an option.
  void open_page(const std::string& html_file) override;

 private:
  ProcessLauncher& launcher_;
  std::string xdg_open_;
};

}  // namespace nerovix
