/*
 * Serves the slice form by building a PL2D_GUI on each show(); the chooser and question dialog are
 * held by reference and must outlive it.
 */
#include "forms/qt_slice_form.h"

#include <utility>

#include "forms/pl2d_gui.h"

namespace nerovix {

QtSliceForm::QtSliceForm(DirectoryChooser& chooser, QuestionDialog& question, std::string picture_file)
    : chooser_(chooser), question_(question), picture_file_(std::move(picture_file)) {}

void QtSliceForm::show(RunSettings& settings) { PL2D_GUI form(settings, chooser_, question_, picture_file_); }

}  // namespace nerovix
