#pragma once
// Nerovix_GUI: the viewer settings form. Each widget has one small handler
// that stores into RunSettings at once and shows what it stored; entries are
// read only by their "Done" buttons. "Go" leaves the form's loop with the
// window still shown (it stays until this object goes); "Quit" closes it.

#include <memory>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>

#include "forms/directory_chooser.h"
#include "forms/qt_form_window.h"
#include "forms/qt_look.h"
#include "run/run_settings.h"

namespace nerovix {

class Nerovix_GUI {
 public:
  Nerovix_GUI(RunSettings& settings, DirectoryChooser& chooser);
  ~Nerovix_GUI();

 private:
  void build_title();
  void build_directory_row();
  void build_field_block();
  void build_settings_row();
  void build_range_rows();
  void build_extras_row();
  void build_button_row();

  void select_directory();
  void validate_surfelfb();
  void validate_surfgkin();
  void validate_surfgrho();
  void validate_surfkkin();
  void validate_surflapm();
  void validate_surflapp();
  void validate_surfrhoo();
  void validate_surfspde();
  void validate_surfviri();
  void validate_20_planes();
  void validate_50_planes();
  void validate_100_planes();
  void select_opacity();
  void select_minmax();
  void select_numiso();
  void plt_atom();
  void plt_bpath();
  void plt_bcp();
  void plt_rcp();
  void plt_ccp();
  void bcg_change();
  void prt_report();
  void plt_fig1();
  void plt_fig2();
  void plt_fig3();
  void plt_fig4();
  void sav_html();

  void store_isosurface();
  void store_planes();

  RunSettings& settings_;
  DirectoryChooser& chooser_;

  std::unique_ptr<FormWindow> window;
  // The radio groups carry the names of the fields their handlers fill; the
  // displays hold the bound texts (path, field, slices, opacity).
  QButtonGroup* typiso = nullptr;
  QButtonGroup* numpl = nullptr;
  look::TkLabel* label_path = nullptr;
  look::TkLabel* label_iso_choosed = nullptr;
  look::TkLabel* label_np_choosed = nullptr;
  look::TkLabel* label_opac_choosed = nullptr;
  look::TkLabel* label_numiso_choosed = nullptr;
  look::TkLabel* label_minmax_choosed = nullptr;
  QLineEdit* entry_numiso = nullptr;
  QLineEdit* entry_opacity = nullptr;
  QLineEdit* entry_miniso = nullptr;
  QLineEdit* entry_maxiso = nullptr;
  QCheckBox* atom_dinamic = nullptr;
  QCheckBox* bpath_dinamic = nullptr;
  QCheckBox* bcp_dinamic = nullptr;
  QCheckBox* rcp_dinamic = nullptr;
  QCheckBox* ccp_dinamic = nullptr;
  QCheckBox* bcg_dinamic = nullptr;
  QCheckBox* report_dinamic = nullptr;
  QCheckBox* fig1_dinamic = nullptr;
  QCheckBox* fig2_dinamic = nullptr;
  QCheckBox* fig3_dinamic = nullptr;
  QCheckBox* fig4_dinamic = nullptr;
  QCheckBox* html_dinamic = nullptr;
};

}  // namespace nerovix
