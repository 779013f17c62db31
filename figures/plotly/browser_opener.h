#pragma once
// Opening a written HTML page in the user's web browser. The product opens it
// with xdg-open; tests use a fake that records the pages.

#include <string>

namespace nerovix {

class BrowserOpener {
 public:
  virtual ~BrowserOpener() = default;
  virtual void open_page(const std::string& html_file) = 0;
};

}  // namespace nerovix
