/*
 * Builds the main form row by row and copies the user's choices into the shared RunSettings. The
 * constructor creates the window, runs the build functions, which create the widgets and connect
 * their signals, and only then serves the window. Radio buttons and check boxes store their value
 * as soon as they are toggled, while typed text is stored only when the Done button beside it is
 * clicked. Quit and Go read no widget, so what a run sees is what the handlers have stored by
 * then.
 */
#include "forms/nerovix_gui.h"

#include "forms/form_palette.h"
#include "run/map_keywords.h"

#include <string>

#include <QRadioButton>

namespace nerovix {

namespace {


// Returns the widget with its own type, so a call can wrap a new widget in place and still be
// assigned to a member or passed to pack(). The object name lets code find the widget through Qt,
// for example with findChild.
template <class Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The default font suits the section headings; the field block passes a larger one.
look::TkLabel* heading(const QString& text, int width_chars, const QFont& font = look::arial(12, true)) {
  look::LabelLook look;
  look.background = palette::title_grey();
  look.foreground = palette::gold();
  look.width_chars = width_chars;
  look.font = font;
  return new look::TkLabel(text, look);
}

// With width_chars left at 0 no width in characters is asked for by the caller; rows that line up
// captions pass one.
look::TkLabel* caption(const QString& text, int width_chars = 0) {
  look::LabelLook look;
  look.background = palette::form_grey();
  look.width_chars = width_chars;
  return new look::TkLabel(text, look);
}

// Used for the labels that echo a stored choice. The handlers that store a value set the text of
// the matching label, so the two change together.
look::TkLabel* display(const QString& text, int width_chars) {
  look::LabelLook look;
  look.background = palette::display_grey();
  look.width_chars = width_chars;
  look.display = true;
  return new look::TkLabel(text, look);
}

QLineEdit* entry(int width_chars) { return look::entry(width_chars, palette::light_grey(), true, nullptr); }

QPushButton* button(const QString& text) { return look::push_button(text, palette::gold(), nullptr); }

QWidget* frame() { return look::frame(palette::form_grey(), nullptr); }

// Hands the widget to the container's own packer, so the order of the calls matters within one
// container. Designated initialisers for Pack must name its members in the order they are
// declared.
void pack(QWidget* container, QWidget* widget, Pack options = {}) { look::packer(container)->pack(widget, options); }

// Reads the "value" property set on the radio button when it was built, not its visible text.
// Returns the empty string when no button of the group is checked.
QString checked_value(const QButtonGroup* group) {
  const QAbstractButton* checked = group->checkedButton();
  return checked ? checked->property("value").toString() : QString();
}

}  // namespace

// The rows are packed into one stack, so the order of the build calls is the order of the rows.
// serve() has to come last: the handlers use widget members such as label_path and typiso, which
// are null or unset until their row is built.
Nerovix_GUI::Nerovix_GUI(RunSettings& settings, DirectoryChooser& chooser) : settings_(settings), chooser_(chooser) {
  window = std::make_unique<FormWindow>(QStringLiteral("Nerovix GUI"), palette::form_grey());
  build_title();
  build_directory_row();
  build_field_block();
  build_settings_row();
  build_range_rows();
  build_extras_row();
  build_button_row();
  window->fix_size(QSize(750, 700));
  window->serve();
}

Nerovix_GUI::~Nerovix_GUI() = default;

void Nerovix_GUI::build_title() {
  look::LabelLook title;
  title.background = palette::title_grey();
  title.foreground = palette::gold();
  title.highlight = 2;
  title.font = look::arial(20, true);
  window->packer()->pack(named(new look::TkLabel(QStringLiteral(" Nerovix Viewer "), title), "lable_title"),
                         {.pady = 5});
}

// The directory button and the path display share one frame, packed from the left in the order
// button, caption, display.
void Nerovix_GUI::build_directory_row() {
  QWidget* frame_directory = named(frame(), "frame_directory");
  window->packer()->pack(frame_directory);
  QPushButton* button_dialog = named(button(QStringLiteral("Directory")), "button_dialog");
  pack(frame_directory, button_dialog, {.side = PackSide::left, .padx = 5, .pady = 5});
  pack(frame_directory, named(caption(QStringLiteral("  Path:  ")), "label_directory"), {.side = PackSide::left});
  label_path = named(display(QString(), 70), "label_path");
  pack(frame_directory, label_path, {.side = PackSide::left, .padx = 5});
  // The window is the context object here and in the other rows, so a connection ends with the
  // window and its lambda cannot be called through it afterwards.
  QObject::connect(button_dialog, &QPushButton::clicked, window.get(), [this] { select_directory(); });
}

// Lays out the field choice in three frames: the heading in the first, then two columns side by
// side. The table below fills the columns, five fields on the left and four on the right, and the
// display of the selected field follows in the right column.
void Nerovix_GUI::build_field_block() {
  QWidget* frame_interm0 = named(frame(), "frame_interm0");
  window->packer()->pack(frame_interm0);
  QWidget* frame_isosurface0 = named(frame(), "frame_isosurface0");
  QWidget* frame_isosurface1 = named(frame(), "frame_isosurface1");
  QWidget* frame_isosurface2 = named(frame(), "frame_isosurface2");
  pack(frame_interm0, frame_isosurface0);
  pack(frame_interm0, frame_isosurface1, {.side = PackSide::left});
  pack(frame_interm0, frame_isosurface2, {.side = PackSide::left});
  pack(frame_isosurface0, heading(QStringLiteral("Choose the topological isosurface: "), 82, look::arial(13, true)),
       {.pady = 5});

  // The group makes the radio buttons exclusive even though they sit in two different frames;
  // without it Qt would only do so among buttons with the same parent. As a child of the window it
  // is deleted with it.
  typiso = new QButtonGroup(window.get());
  // One radio button: its object name, the keyword it stores, the member function to run when it
  // is chosen, and its column. A new field needs a row here and a handler.
  struct Field {
    const char* member;
    std::string_view keyword;
    void (Nerovix_GUI::*handler)();
    bool right_column;
  };
  const Field fields[] = {
      {"surfelfb", "SURFELFB", &Nerovix_GUI::validate_surfelfb, false},
      {"surfgkin", "SURFGKIN", &Nerovix_GUI::validate_surfgkin, false},
      {"surfgrho", "SURFGRHO", &Nerovix_GUI::validate_surfgrho, false},
      {"surfkkin", "SURFKKIN", &Nerovix_GUI::validate_surfkkin, false},
      {"surflapm", "SURFLAPM", &Nerovix_GUI::validate_surflapm, false},
      {"surflapp", "SURFLAPP", &Nerovix_GUI::validate_surflapp, true},
      {"surfrhoo", "SURFRHOO", &Nerovix_GUI::validate_surfrhoo, true},
      {"surfspde", "SURFSPDE", &Nerovix_GUI::validate_surfspde, true},
      {"surfviri", "SURFVIRI", &Nerovix_GUI::validate_surfviri, true},
  };
  for (const Field& field : fields) {
    // The lookup result is dereferenced directly, so a keyword in the table has to be one that
    // map_keyword_of() finds. The visible text is the keyword, " - " and the label from that
    // lookup.
    const std::string text = std::string(field.keyword) + " - " + std::string(map_keyword_of(field.keyword)->label);
    QRadioButton* radio = named(look::radio_button(QString::fromStdString(text), palette::form_grey(), nullptr), field.member);
    // checked_value() reads this property later. It holds the bare keyword, such as SURFRHOO, so a
    // change of the visible text does not change what is stored.
    radio->setProperty("value", QString::fromLatin1(field.keyword.data(), static_cast<qsizetype>(field.keyword.size())));
    typiso->addButton(radio);
    if (field.right_column) {
      pack(frame_isosurface2, radio, {.padx = 10, .anchor = PackAnchor::west});
    } else {
      pack(frame_isosurface1, radio, {.anchor = PackAnchor::west});
    }
    // Copied because the lambda outlives the loop and the local table; a captured reference to
    // field would dangle by the time of a click.
    const auto handler = field.handler;
    QObject::connect(radio, &QRadioButton::toggled, window.get(), [this, handler](bool on) {
      // toggled also fires for the button that loses its check. Without this test, going from one
      // field to another would run a handler twice.
      if (on) (this->*handler)();
    });
  }
  // Packed after the right column's radio buttons, so the caption and its display come below them,
  // side by side.
  pack(frame_isosurface2, named(caption(QStringLiteral("  Isosurface selected: "), 18), "label_iso"),
       {.side = PackSide::left, .padx = 10, .pady = 5});
  label_iso_choosed = named(display(QString(), 20), "label_iso_choosed");
  pack(frame_isosurface2, label_iso_choosed, {.side = PackSide::left, .pady = 5});
}

// Puts three columns next to each other: the number of slices, the number of isosurfaces and the
// opacity. The first is a radio group that stores at once; the other two pair an entry with a Done
// button.
void Nerovix_GUI::build_settings_row() {
  QWidget* frame_interm1 = named(frame(), "frame_interm1");
  window->packer()->pack(frame_interm1);
  QWidget* frame_num_planes = named(frame(), "frame_num_planes");
  QWidget* frame_numiso = named(frame(), "frame_numiso");
  QWidget* frame_opacity = named(frame(), "frame_opacity");
  for (QWidget* column : {frame_num_planes, frame_numiso, frame_opacity}) {
    pack(frame_interm1, column, {.side = PackSide::left});
  }

  pack(frame_num_planes, named(heading(QStringLiteral("Choose the Number of Slices: "), 30), "label_num_planes"));
  // A group of its own, so a choice of slices does not clear the choice of field.
  numpl = new QButtonGroup(window.get());
  // One radio button of the slice choice. value is the text that is stored, text is what the user
  // reads, and pady is the vertical space asked for around that button.
  struct Planes {
    const char* member;
    const char* text;
    const char* value;
    int pady;
    void (Nerovix_GUI::*handler)();
  };
  const Planes planes[] = {
      {"r20", "20 Slices", "20", 3, &Nerovix_GUI::validate_20_planes},
      {"r50", "50 Slices", "50", 0, &Nerovix_GUI::validate_50_planes},
      // 2.49 pixels asked; whole pixels only.
      {"r100", "100 Slices", "100", 2, &Nerovix_GUI::validate_100_planes},
  };
  for (const Planes& choice : planes) {
    QRadioButton* radio =
        named(look::radio_button(QString::fromLatin1(choice.text), palette::form_grey(), nullptr), choice.member);
    radio->setProperty("value", QString::fromLatin1(choice.value));
    numpl->addButton(radio);
    pack(frame_num_planes, radio, {.pady = choice.pady});
    const auto handler = choice.handler;
    // Reacts only to the button that becomes checked, as in the field block: going from 20 to 50
    // toggles both, and only the second one's handler runs.
    QObject::connect(radio, &QRadioButton::toggled, window.get(), [this, handler](bool on) {
      if (on) (this->*handler)();
    });
  }
  pack(frame_num_planes, named(caption(QStringLiteral("  Number of slices: "), 16), "label_np"),
       {.side = PackSide::left});
  // The "0" is just the starting display. It is not written to settings_.numpl, which keeps the
  // value it came with until a button is chosen.
  label_np_choosed = named(display(QStringLiteral("0"), 15), "label_np_choosed");
  pack(frame_num_planes, label_np_choosed, {.side = PackSide::left});

  pack(frame_numiso, named(heading(QStringLiteral("Choose the number of isosurfaces: "), 30), "label_num_iso"),
       {.fill = PackFill::x});
  entry_numiso = named(entry(5), "entry_numiso");
  pack(frame_numiso, entry_numiso, {.pady = 5});
  QPushButton* button_numiso = named(button(QStringLiteral("Done")), "button_numiso");
  pack(frame_numiso, button_numiso, {.pady = 5});
  label_numiso_choosed = named(display(QString(), 28), "label_numiso_choosed");
  pack(frame_numiso, label_numiso_choosed);
  // The entry itself has no connection, so typing alone changes nothing in the settings; the click
  // is what copies the text.
  QObject::connect(button_numiso, &QPushButton::clicked, window.get(), [this] { select_numiso(); });

  pack(frame_opacity, named(heading(QStringLiteral("Choose the opacity (0 to 1): "), 30), "label_opacity"));
  entry_opacity = named(entry(5), "entry_opacity");
  pack(frame_opacity, entry_opacity, {.pady = 5});
  QPushButton* button_opacity = named(button(QStringLiteral("Done")), "button_opacity");
  pack(frame_opacity, button_opacity, {.pady = 5});
  pack(frame_opacity, named(caption(QStringLiteral("  Opacity : "), 16), "label_op"), {.side = PackSide::left});
  // As with the slices, "0.0" is a starting display only and says nothing about the value
  // settings_.opac already holds.
  label_opac_choosed = named(display(QStringLiteral("0.0"), 15), "label_opac_choosed");
  pack(frame_opacity, label_opac_choosed, {.side = PackSide::left});
  QObject::connect(button_opacity, &QPushButton::clicked, window.get(), [this] { select_opacity(); });
}

// Uses two frames: one for the heading and the two entries, one for the Done button and the line
// that repeats both limits. One button serves both entries, so the limits are stored as a pair.
void Nerovix_GUI::build_range_rows() {
  QWidget* frame_minmax = named(frame(), "frame_minmax");
  window->packer()->pack(frame_minmax);
  pack(frame_minmax,
       named(heading(QStringLiteral("Choose the minimum and maximum topological isosurface: "), 90), "label_minmax"),
       {.pady = 5});
  pack(frame_minmax, named(caption(QStringLiteral("Minimum isosurface:")), "label_min"),
       {.side = PackSide::left, .padx = 10, .pady = 5});
  entry_miniso = named(entry(10), "entry_miniso");
  pack(frame_minmax, entry_miniso, {.side = PackSide::left, .padx = 2, .pady = 5});
  // The maximum pair is packed from the right, opposite the minimum pair; the caption is packed
  // before its entry on both sides.
  pack(frame_minmax, named(caption(QStringLiteral("Maximun isosurface:")), "label_max"),
       {.side = PackSide::right, .padx = 10, .pady = 5});
  entry_maxiso = named(entry(10), "entry_maxiso");
  pack(frame_minmax, entry_maxiso, {.side = PackSide::right, .padx = 2, .pady = 5});

  QWidget* frame_interm2 = named(frame(), "frame_interm2");
  window->packer()->pack(frame_interm2);
  QPushButton* button_minmax = named(button(QStringLiteral("Done")), "button_minmax");
  pack(frame_interm2, button_minmax);
  label_minmax_choosed = named(display(QString(), 80), "label_minmax_choosed");
  pack(frame_interm2, label_minmax_choosed, {.pady = 5, .fill = PackFill::x});
  QObject::connect(button_minmax, &QPushButton::clicked, window.get(), [this] { select_minmax(); });
}

// Lays out two columns of check boxes, plots and background on the left, reports, charts and
// export on the right. The boxes come from tables, and add_checks() is called once per heading so
// that they follow their heading in the column.
void Nerovix_GUI::build_extras_row() {
  QWidget* frame_interm3 = named(frame(), "frame_interm3");
  window->packer()->pack(frame_interm3);
  QWidget* frame_atom_bcp = named(frame(), "frame_atom_bcp");
  QWidget* frame_report = named(frame(), "frame_report");
  pack(frame_interm3, frame_atom_bcp, {.side = PackSide::left});
  pack(frame_interm3, frame_report, {.side = PackSide::left});

  // One check box. member points to the QCheckBox member that receives the box, and handler is the
  // function that later reads that same member, so the two must name the same option.
  struct Check {
    QWidget* column;
    const char* text;  // UTF-8
    int width_chars;
    int padx;
    QCheckBox* Nerovix_GUI::*member;
    const char* name;
    void (Nerovix_GUI::*handler)();
  };
  // Creates, packs and connects the boxes of one table. The table lives only for the duration of
  // the call, so whatever a connection needs later has to be copied out of it.
  const auto add_checks = [this](std::initializer_list<Check> checks) {
    for (const Check& check : checks) {
      // Converted from UTF-8 because some captions hold characters outside Latin-1, such as the
      // nabla U+2207 and the rho U+03C1 of the chart names.
      QCheckBox* box =
          named(look::check_button(QString::fromUtf8(check.text), check.width_chars, QColor(), nullptr), check.name);
      // Set before the connection is made, since the handler goes through this member to read the
      // box.
      this->*check.member = box;
      pack(check.column, box, {.padx = check.padx});
      const auto handler = check.handler;
      // Unlike the radio buttons, this reacts to both directions: the handler asks the box for its
      // state, so clearing a box stores false.
      QObject::connect(box, &QCheckBox::toggled, window.get(), [this, handler] { (this->*handler)(); });
    }
  };

  pack(frame_atom_bcp, named(heading(QStringLiteral("Additional plot on 3D map: "), 42), "label_atombcp"),
       {.padx = 10, .pady = 5});
  add_checks({
      {frame_atom_bcp, " True Atoms", 11, 0, &Nerovix_GUI::atom_dinamic, "atom_dinamic", &Nerovix_GUI::plt_atom},
      {frame_atom_bcp, " Bond Paths", 11, 0, &Nerovix_GUI::bpath_dinamic, "bpath_dinamic", &Nerovix_GUI::plt_bpath},
      {frame_atom_bcp, "    BCPs       ", 11, 0, &Nerovix_GUI::bcp_dinamic, "bcp_dinamic", &Nerovix_GUI::plt_bcp},
      {frame_atom_bcp, "    RCPs       ", 11, 0, &Nerovix_GUI::rcp_dinamic, "rcp_dinamic", &Nerovix_GUI::plt_rcp},
      {frame_atom_bcp, "    CCPs       ", 11, 0, &Nerovix_GUI::ccp_dinamic, "ccp_dinamic", &Nerovix_GUI::plt_ccp},
  });
  pack(frame_atom_bcp, named(heading(QStringLiteral("Background color: (Default: light)"), 42), "label_bcg_color"),
       {.padx = 10, .pady = 5});
  // A table of one row, kept apart from the plots above because it belongs to the heading just
  // packed.
  add_checks({{frame_atom_bcp, "   Change background color to dark   ", 30, 0, &Nerovix_GUI::bcg_dinamic, "bcg_dinamic",
               &Nerovix_GUI::bcg_change}});

  pack(frame_report, named(heading(QStringLiteral("Additional report, charts and export: "), 42), "label_report"),
       {.padx = 10, .pady = 5});
  add_checks({
      {frame_report, "       Report of critical points       ", 30, 0, &Nerovix_GUI::report_dinamic, "report_dinamic",
       &Nerovix_GUI::prt_report},
      {frame_report, "     BCPs evaluation set charts    ", 30, 0, &Nerovix_GUI::fig1_dinamic, "fig1_dinamic",
       &Nerovix_GUI::plt_fig1},
      {frame_report, "    \u22072\u03c1 (a.u.) x H/\u03c1 (a.u.) chart    ", 30, 100, &Nerovix_GUI::fig2_dinamic,
       "fig2_dinamic", &Nerovix_GUI::plt_fig2},
      {frame_report, "   |V|/G (a.u.) x H/\u03c1 (a.u.) chart    ", 30, 0, &Nerovix_GUI::fig3_dinamic, "fig3_dinamic",
       &Nerovix_GUI::plt_fig3},
      {frame_report, "  |V|/G (a.u.) x \u22072\u03c1 (a.u.) chart    ", 30, 0, &Nerovix_GUI::fig4_dinamic,
       "fig4_dinamic", &Nerovix_GUI::plt_fig4},
      {frame_report, "         Export HTML project           ", 30, 0, &Nerovix_GUI::html_dinamic, "html_dinamic",
       &Nerovix_GUI::sav_html},
  });
}

void Nerovix_GUI::build_button_row() {
  QWidget* frame_botao_final = named(frame(), "frame_botao_final");
  window->packer()->pack(frame_botao_final);
  QPushButton* quit = named(button(QStringLiteral("Quit")), "button_quit");
  QPushButton* go = named(button(QStringLiteral("Go")), "button_go");
  pack(frame_botao_final, quit, {.side = PackSide::left, .padx = 50, .pady = 15});
  pack(frame_botao_final, go, {.side = PackSide::right, .padx = 50, .pady = 15});
  // Quit and Go end the form through different FormWindow calls, close() and leave(). Neither
  // stores anything itself, so text typed without a click on Done is not picked up by Go.
  QObject::connect(quit, &QPushButton::clicked, window.get(), [this] { window->close(); });
  QObject::connect(go, &QPushButton::clicked, window.get(), [this] { window->leave(); });
}

// Stores the chosen directory and shows it. A cancelled choice comes back as the empty text, which
// replaces an earlier path in both places.
void Nerovix_GUI::select_directory() {
  const std::string chosen = chooser_.choose("Choose a directory", "/home");
  settings_.local = chosen;
  label_path->setText(QString::fromStdString(chosen));
}

// Takes the choice from the group, not from the handler that called it, so the nine validate
// functions can share it. The keyword goes to the settings and to the display from one reading,
// which keeps them equal.
void Nerovix_GUI::store_isosurface() {
  const QString keyword = checked_value(typiso);
  settings_.typiso = keyword.toStdString();
  label_iso_choosed->setText(keyword);
}

// The table in build_field_block() needs one member function per field; these differ in name only.
void Nerovix_GUI::validate_surfelfb() { store_isosurface(); }
void Nerovix_GUI::validate_surfgkin() { store_isosurface(); }
void Nerovix_GUI::validate_surfgrho() { store_isosurface(); }
void Nerovix_GUI::validate_surfkkin() { store_isosurface(); }
void Nerovix_GUI::validate_surflapm() { store_isosurface(); }
void Nerovix_GUI::validate_surflapp() { store_isosurface(); }
void Nerovix_GUI::validate_surfrhoo() { store_isosurface(); }
void Nerovix_GUI::validate_surfspde() { store_isosurface(); }
void Nerovix_GUI::validate_surfviri() { store_isosurface(); }

// The count is stored as text: choosing "50 Slices" stores and shows "50", taken from the button's
// value property.
void Nerovix_GUI::store_planes() {
  const QString count = checked_value(numpl);
  settings_.numpl = count.toStdString();
  label_np_choosed->setText(count);
}

void Nerovix_GUI::validate_20_planes() { store_planes(); }
void Nerovix_GUI::validate_50_planes() { store_planes(); }
void Nerovix_GUI::validate_100_planes() { store_planes(); }

// Copies the entry as typed, without turning it into a number; an empty entry is stored as the
// empty text.
void Nerovix_GUI::select_opacity() {
  settings_.opac = entry_opacity->text().toStdString();
  label_opac_choosed->setText(entry_opacity->text());
}

// Stores both limits as typed and repeats them in one sentence: entries 0.1 and 0.8 show "The
// isosurfaces will be plotted between 0.1 and 0.8".
void Nerovix_GUI::select_minmax() {
  settings_.mindin = entry_miniso->text().toStdString();
  settings_.maxdin = entry_maxiso->text().toStdString();
  label_minmax_choosed->setText(QStringLiteral("The isosurfaces will be plotted between ") + entry_miniso->text() +
                                QStringLiteral(" and ") + entry_maxiso->text());
}

// Like the opacity, the count stays text in the settings; only the display gets the words in front
// of it.
void Nerovix_GUI::select_numiso() {
  settings_.num = entry_numiso->text().toStdString();
  label_numiso_choosed->setText(QStringLiteral("Number of isosurf. selected: ") + entry_numiso->text());
}

// The check box handlers copy the present state of their box into one flag of the settings. Since
// they read the state and do not flip the flag, a repeated call does no harm. A flag whose box is
// not touched keeps the value it came with.
void Nerovix_GUI::plt_atom() { settings_.atom_plt = atom_dinamic->isChecked(); }
void Nerovix_GUI::plt_bpath() { settings_.bpath_plt = bpath_dinamic->isChecked(); }
void Nerovix_GUI::plt_bcp() { settings_.bcp_plt = bcp_dinamic->isChecked(); }
void Nerovix_GUI::plt_rcp() { settings_.rcp_plt = rcp_dinamic->isChecked(); }
void Nerovix_GUI::plt_ccp() { settings_.ccp_plt = ccp_dinamic->isChecked(); }
// true stands for the dark background the box offers; clearing the box goes back to false, the
// light one.
void Nerovix_GUI::bcg_change() { settings_.bcg_color = bcg_dinamic->isChecked(); }
void Nerovix_GUI::prt_report() { settings_.report_prt = report_dinamic->isChecked(); }
void Nerovix_GUI::plt_fig1() { settings_.fig1_plt = fig1_dinamic->isChecked(); }
void Nerovix_GUI::plt_fig2() { settings_.fig2_plt = fig2_dinamic->isChecked(); }
void Nerovix_GUI::plt_fig3() { settings_.fig3_plt = fig3_dinamic->isChecked(); }
void Nerovix_GUI::plt_fig4() { settings_.fig4_plt = fig4_dinamic->isChecked(); }
void Nerovix_GUI::sav_html() { settings_.html_sav = html_dinamic->isChecked(); }

}  // namespace nerovix
