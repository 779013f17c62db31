/*
 * Prints a message on standard error and returns 1, opening no window.
 */
#include "run/windows_entry.h"

#include <iostream>

namespace nerovix {

int run_windows(int, char**, RunSettings&) {
  std::cerr << "nerovix-viewer: the windows are not built yet; see nerovix-viewer --help\n";
  return 1;
}

}  // namespace nerovix
