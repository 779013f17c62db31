/*
 * Gives the stage sequence its windows: the start window lasts as long as start_window() runs,
 * while the viewer is stored in a member.
 */
#include "forms/qt_window_fronts.h"

#include <utility>

#include "forms/nerovix_gui.h"
#include "forms/initial_gui.h"
#include "forms/qt_slice_form.h"

namespace nerovix {

WindowFronts::WindowFronts(DirectoryChooser& chooser, QuestionDialog& question, SetUpPath set_up_path,
                           std::ostream& errors, std::string picture_file)
    : chooser_(chooser),
      question_(question),
      set_up_path_(std::move(set_up_path)),
      errors_(errors),
      picture_file_(std::move(picture_file)) {}

// Defined here because destroying viewer_ needs the full Nerovix_GUI type, which the header merely
// forward-declares.
WindowFronts::~WindowFronts() = default;

void WindowFronts::start_window(RunSettings& settings) {
  // Declared before the start window because the callback captures it by reference; locals are
  // destroyed in reverse order.
  QtSliceForm slice_form(chooser_, question_, picture_file_);
  Initial_GUI start(
      settings, chooser_, [&] { set_up_path_(settings, slice_form); }, errors_);
}

void WindowFronts::viewer_form(RunSettings& settings) { viewer_ = std::make_unique<Nerovix_GUI>(settings, chooser_); }

}  // namespace nerovix
