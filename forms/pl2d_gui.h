#pragma once
// PL2D_GUI: the slice calculation form. It stores texts and switches into
// RunSettings and converts nothing; "Go" stores everything and asks before
// the window closes.

#include <memory>
#include <string>

#include <QCheckBox>
#include <QLineEdit>
#include <QPixmap>

#include "forms/directory_chooser.h"
#include "forms/qt_form_window.h"
#include "forms/qt_look.h"
#include "forms/question_dialog.h"
#include "run/run_settings.h"

namespace nerovix {

class PL2D_GUI {
 public:
  // Reads the background picture `picture_file` first: when it cannot be
  // read, throws an InputFailure naming it, before any window or store.
  // Otherwise builds the window and serves it until it is gone.
  PL2D_GUI(RunSettings& settings, DirectoryChooser& chooser, QuestionDialog& question,
           const std::string& picture_file = "GUI_PL2D_3.png");
  ~PL2D_GUI();

 private:
  void build_directory_frame();
  void build_project_frame();
  void build_map_frame();
  void build_range_frames();
  void build_button_frame();
  QWidget* place_frame(int x, int y, const QColor& background);

  void select_directory();
  void plt_all();
  void plt_rhoo();
  void plt_spde();
  void plt_lapp();
  void plt_lapm();
  void plt_grho();
  void plt_kkin();
  void plt_gkin();
  void plt_viri();
  void plt_elfb();
  void plt_trajg();
  void plt_molg();
  void plt_trajm();
  void select_x_min_max_inc();
  void select_y_min_max_inc();
  void select_z_range();
  void select_n_slices();
  void proj_name();
  void store_all();
  void close_window();

  RunSettings& settings_;
  DirectoryChooser& chooser_;
  QuestionDialog& question_;

  QPixmap picture;
  std::unique_ptr<FormWindow> window;
  // The widgets hold the bound values themselves: a check box its switch,
  // an entry its text.
  look::TkLabel* path_dinamic = nullptr;
  QLineEdit* proj_name_dinamic = nullptr;
  QCheckBox* all_dinamic = nullptr;
  QCheckBox* rhoo_dinamic = nullptr;
  QCheckBox* spde_dinamic = nullptr;
  QCheckBox* lapp_dinamic = nullptr;
  QCheckBox* lapm_dinamic = nullptr;
  QCheckBox* grho_dinamic = nullptr;
  QCheckBox* kkin_dinamic = nullptr;
  QCheckBox* gkin_dinamic = nullptr;
  QCheckBox* viri_dinamic = nullptr;
  QCheckBox* elfb_dinamic = nullptr;
  QCheckBox* trajg_dinamic = nullptr;
  QCheckBox* molg_dinamic = nullptr;
  QCheckBox* trajm_dinamic = nullptr;
  QLineEdit* x_min_dinamic = nullptr;
  QLineEdit* x_max_dinamic = nullptr;
  QLineEdit* x_inc_dinamic = nullptr;
  QLineEdit* y_min_dinamic = nullptr;
  QLineEdit* y_max_dinamic = nullptr;
  QLineEdit* y_inc_dinamic = nullptr;
  QLineEdit* z_min_dinamic = nullptr;
  QLineEdit* z_max_dinamic = nullptr;
  QLineEdit* n_slices_dinamic = nullptr;
};

}  // namespace nerovix
