/*
 * Builds the form's window, fills it with frames at fixed positions and serves it, all inside the
 * constructor, so the object is ready only when the user is done. Ticking a box or choosing a
 * directory writes to the shared RunSettings at once, while the text entries are read only when
 * "Go" runs store_all(). "Go" then asks for confirmation, and closing the window ends its event
 * loop and lets the constructor return. The builders must run before the window is served, because
 * they set the widget pointers the handlers use.
 */
#include "forms/pl2d_gui.h"

#include "forms/form_palette.h"
#include "run/map_keywords.h"

#include <vector>

#include <QImage>
#include <QImageReader>
#include <QLabel>

#include "base/failure.h"

namespace nerovix {

namespace {


// Throwing on a null image keeps a missing or damaged file from showing up as an empty background.
QPixmap read_picture(const std::string& file) {
  QImageReader reader(QString::fromStdString(file), "png");
  const QImage image = reader.read();
  if (image.isNull()) {
    throw InputFailure(file, 0, "cannot be read as a PNG image (" + reader.errorString().toStdString() + ")");
  }
  return QPixmap::fromImage(image);
}

// The text is handed on exactly as typed, with no trimming or number check, so an emptied entry
// yields an empty string.
std::string text_of(const QLineEdit* entry) { return entry->text().toStdString(); }

// Labels of the range frames: gold, ridge, 11 characters.
look::TkLabel* range_label(const char* text) {
  look::LabelLook label;
  label.background = palette::gold();
  label.width_chars = 11;
  label.border = 2;
  label.ridge = true;
  return new look::TkLabel(QString::fromLatin1(text), label);
}

}  // namespace

// The picture is read in the initializer list, so a failure leaves the constructor before the
// window exists.
PL2D_GUI::PL2D_GUI(RunSettings& settings, DirectoryChooser& chooser, QuestionDialog& question,
                   const std::string& picture_file)
    : settings_(settings), chooser_(chooser), question_(question), picture(read_picture(picture_file)) {
  window = std::make_unique<FormWindow>(QStringLiteral("PL2D GUI"), palette::form_grey());

  // The picture lies beneath everything, at its own size from the top-left corner.
  auto* background = new QLabel(window.get());
  background->setObjectName(QStringLiteral("background_picture"));
  background->setPixmap(picture);
  // The label is positioned by hand and not given to the packer, so the picture takes no room in
  // the layout.
  background->setGeometry(0, 0, picture.width(), picture.height());
  background->lower();

  look::LabelLook title;
  title.background = palette::title_grey();
  title.foreground = palette::gold();
  title.highlight = 2;
  title.font = look::arial(20, true);
  // The title is the one widget in the window's own packer; the frames below it are placed by
  // coordinates.
  window->packer()->pack(new look::TkLabel(QStringLiteral(" Data entry for PL2D calculation "), title), {.pady = 10});

  build_directory_frame();
  build_project_frame();
  build_map_frame();
  build_range_frames();
  build_button_frame();

  // fix_size() would measure just the packed title, since the placed frames are outside the
  // layout. The size is therefore given outright and has to hold every frame: the button frame at
  // y 605 has 45 pixels left below its top edge.
  window->setFixedSize(900, 650);
  // Blocks here until the window closes, so the caller finds the settings filled in once
  // construction returns.
  window->serve();
}

PL2D_GUI::~PL2D_GUI() = default;

// The frame is a direct child of the window and no layout gives it a size. Each builder therefore
// calls adjustSize() after adding its widgets.
QWidget* PL2D_GUI::place_frame(int x, int y, const QColor& background) {
  QWidget* frame = look::frame(background, window.get());
  frame->move(x, y);
  return frame;
}

void PL2D_GUI::build_directory_frame() {
  QWidget* frame = place_frame(60, 70, palette::form_grey());
  QPushButton* button = look::push_button(QStringLiteral("  fort.9 path:  "), palette::gold(), nullptr);
  look::packer(frame)->pack(button, {.side = PackSide::left});
  look::LabelLook display;
  display.background = palette::display_grey();
  display.width_chars = 80;
  // A display label keeps its 80 characters whatever it shows, so a long path is clipped and the
  // frame, sized once below, still fits.
  display.display = true;
  path_dinamic = new look::TkLabel(QString(), display);
  look::packer(frame)->pack(path_dinamic, {.side = PackSide::left});
  // The window is the context object of the connection, so the link ends with the window and the
  // captured form is not called afterwards.
  QObject::connect(button, &QPushButton::clicked, window.get(), [this] { select_directory(); });
  frame->adjustSize();
}

void PL2D_GUI::build_project_frame() {
  QWidget* frame = place_frame(60, 120, palette::form_grey());
  look::LabelLook label;
  label.background = palette::gold();
  label.highlight = 1;
  label.width_chars = 14;
  label.height_lines = 2;
  label.border = 2;
  label.ridge = true;
  look::packer(frame)->pack(new look::TkLabel(QStringLiteral("Project name:"), label), {.side = PackSide::left});
  // No signal is connected to this entry; its text reaches the settings through store_all().
  proj_name_dinamic = look::entry(79, palette::light_grey(), false, nullptr);
  proj_name_dinamic->setObjectName(QStringLiteral("proj_name_dinamic"));
  look::packer(frame)->pack(proj_name_dinamic, {.side = PackSide::left});
  frame->adjustSize();
}

void PL2D_GUI::build_map_frame() {
  QWidget* frame = place_frame(60, 200, palette::light_grey());
  PackLayout* stack = look::packer(frame);

  look::LabelLook heading;
  heading.background = palette::gold();
  heading.width_chars = 15;
  heading.border = 2;
  heading.ridge = true;
  stack->pack(new look::TkLabel(QStringLiteral("Choose .DAT files: "), heading), {.fill = PackFill::x});

  all_dinamic = look::check_button(QStringLiteral("   All files   "), 15, QColor(), nullptr);
  stack->pack(all_dinamic, {.fill = PackFill::x});
  // This switch is stored by itself: ticking it leaves the twelve boxes below as they are.
  QObject::connect(all_dinamic, &QCheckBox::toggled, window.get(), [this] { plt_all(); });

  look::LabelLook plain;
  plain.width_chars = 15;
  stack->pack(new look::TkLabel(QStringLiteral("or"), plain));

  // In the order of the map keyword table; the captions pad the keywords
  // with blanks before and after.
  struct MapBox {
    int blanks_before;
    int blanks_after;
    // Member pointers let one loop both fill the named check box member and connect its handler.
    QCheckBox* PL2D_GUI::*member;
    void (PL2D_GUI::*handler)();
  };
  // Row i takes its caption from map_keywords[i], so a keyword added, removed or moved there needs
  // the same change here. A row starting 3, 4 puts three blanks before its keyword and four after.
  const MapBox boxes[] = {
      {3, 4, &PL2D_GUI::rhoo_dinamic, &PL2D_GUI::plt_rhoo},   {4, 4, &PL2D_GUI::spde_dinamic, &PL2D_GUI::plt_spde},
      {4, 4, &PL2D_GUI::lapp_dinamic, &PL2D_GUI::plt_lapp},   {3, 4, &PL2D_GUI::lapm_dinamic, &PL2D_GUI::plt_lapm},
      {3, 4, &PL2D_GUI::grho_dinamic, &PL2D_GUI::plt_grho},   {4, 4, &PL2D_GUI::kkin_dinamic, &PL2D_GUI::plt_kkin},
      {4, 4, &PL2D_GUI::gkin_dinamic, &PL2D_GUI::plt_gkin},   {5, 4, &PL2D_GUI::viri_dinamic, &PL2D_GUI::plt_viri},
      {4, 4, &PL2D_GUI::elfb_dinamic, &PL2D_GUI::plt_elfb},   {4, 4, &PL2D_GUI::trajg_dinamic, &PL2D_GUI::plt_trajg},
      {3, 3, &PL2D_GUI::molg_dinamic, &PL2D_GUI::plt_molg},   {4, 4, &PL2D_GUI::trajm_dinamic, &PL2D_GUI::plt_trajm},
  };
  // Compares the two lengths at compile time; the matching order has to be kept by hand.
  static_assert(std::size(boxes) == map_keywords.size());
  for (std::size_t i = 0; i < map_keywords.size(); ++i) {
    const MapBox& box = boxes[i];
    const std::string caption =
        std::string(box.blanks_before, ' ') + std::string(map_keywords[i].keyword) + std::string(box.blanks_after, ' ');
    QCheckBox* check = look::check_button(QString::fromStdString(caption), 15, QColor(), nullptr);
    this->*box.member = check;
    stack->pack(check, {.anchor = PackAnchor::west});
    // The handler is copied because the table is local and gone by the time the user clicks; a
    // captured reference to the row would dangle.
    const auto handler = box.handler;
    QObject::connect(check, &QCheckBox::toggled, window.get(), [this, handler] { (this->*handler)(); });
  }
  frame->adjustSize();
}

void PL2D_GUI::build_range_frames() {
  struct Field {
    const char* label;
    QLineEdit* PL2D_GUI::*member;
    const char* object_name;
    // This text is also what gets stored if the user presses "Go" without touching the entry.
    const char* first_text;
  };
  struct RangeFrame {
    int x;
    int y;
    std::vector<Field> fields;
  };
  // The coordinates are window pixels. The last two frames share x 735, so rows added to the z
  // frame at y 280 must end above the slices frame at y 370.
  const RangeFrame frames[] = {
      {480,
       200,
       {{"x min (Ang):", &PL2D_GUI::x_min_dinamic, "x_min_dinamic", "0.0"},
        {"x max (Ang):", &PL2D_GUI::x_max_dinamic, "x_max_dinamic", "0.0"},
        {"x inc (Ang):", &PL2D_GUI::x_inc_dinamic, "x_inc_dinamic", "0.0"}}},
      {260,
       300,
       {{"y min (Ang):", &PL2D_GUI::y_min_dinamic, "y_min_dinamic", "0.0"},
        {"y max (Ang):", &PL2D_GUI::y_max_dinamic, "y_max_dinamic", "0.0"},
        {"y inc (Ang):", &PL2D_GUI::y_inc_dinamic, "y_inc_dinamic", "0.0"}}},
      {735,
       280,
       {{"z min (Ang): ", &PL2D_GUI::z_min_dinamic, "z_min_dinamic", "0.0"},
        {"z max (Ang): ", &PL2D_GUI::z_max_dinamic, "z_max_dinamic", "0.0"}}},
      {735, 370, {{"# Slices: ", &PL2D_GUI::n_slices_dinamic, "n_slices_dinamic", "0"}}},
  };
  for (const RangeFrame& range : frames) {
    QWidget* frame = place_frame(range.x, range.y, palette::form_grey());
    for (const Field& field : range.fields) {
      look::packer(frame)->pack(range_label(field.label));
      QLineEdit* line = look::entry(11, palette::light_grey(), false, nullptr);
      line->setObjectName(QString::fromLatin1(field.object_name));
      line->setText(QString::fromLatin1(field.first_text));
      // The handlers read the entry through this member, so each field needs its own pointer in
      // the table.
      this->*field.member = line;
      look::packer(frame)->pack(line);
    }
    frame->adjustSize();
  }
}

void PL2D_GUI::build_button_frame() {
  QWidget* frame = place_frame(250, 605, palette::form_grey());
  const QFont font = look::arial(14, true);
  // Both buttons get a width of 10 characters, so they come out equal although their captions
  // differ in length.
  QPushButton* quit = look::push_button(QStringLiteral("Quit"), palette::gold(), font, 10, nullptr);
  QPushButton* go = look::push_button(QStringLiteral("Go"), palette::gold(), font, 10, nullptr);
  look::packer(frame)->pack(quit, {.side = PackSide::left, .padx = 50});
  look::packer(frame)->pack(go, {.side = PackSide::right, .padx = 30});
  // Quitting skips store_all(): typed texts are dropped, but a directory already chosen and boxes
  // already toggled stay in the settings.
  QObject::connect(quit, &QPushButton::clicked, window.get(), [this] { window->close(); });
  QObject::connect(go, &QPushButton::clicked, window.get(), [this] {
    // Storing comes before the question, so the settings are already updated if the user cancels.
    // The form then stays open and the next "Go" overwrites them.
    store_all();
    close_window();
  });
  frame->adjustSize();
}

void PL2D_GUI::select_directory() {
  const std::string chosen = chooser_.choose("Choose a directory", "/home");
  // The result replaces the stored path whatever it is, so an empty one clears both the setting
  // and the display.
  settings_.local = chosen;
  path_dinamic->setText(QString::fromStdString(chosen));
}

// Each box handler copies the current state instead of flipping a switch, so running it on a
// toggle and again from store_all() gives the same result.
void PL2D_GUI::plt_all() { settings_.all_plt = all_dinamic->isChecked(); }
void PL2D_GUI::plt_rhoo() { settings_.rhoo_plt = rhoo_dinamic->isChecked(); }
void PL2D_GUI::plt_spde() { settings_.spde_plt = spde_dinamic->isChecked(); }
void PL2D_GUI::plt_lapp() { settings_.lapp_plt = lapp_dinamic->isChecked(); }
void PL2D_GUI::plt_lapm() { settings_.lapm_plt = lapm_dinamic->isChecked(); }
void PL2D_GUI::plt_grho() { settings_.grho_plt = grho_dinamic->isChecked(); }
void PL2D_GUI::plt_kkin() { settings_.kkin_plt = kkin_dinamic->isChecked(); }
void PL2D_GUI::plt_gkin() { settings_.gkin_plt = gkin_dinamic->isChecked(); }
void PL2D_GUI::plt_viri() { settings_.viri_plt = viri_dinamic->isChecked(); }
void PL2D_GUI::plt_elfb() { settings_.elfb_plt = elfb_dinamic->isChecked(); }
void PL2D_GUI::plt_trajg() { settings_.trajg_plt = trajg_dinamic->isChecked(); }
void PL2D_GUI::plt_molg() { settings_.molg_plt = molg_dinamic->isChecked(); }
void PL2D_GUI::plt_trajm() { settings_.trajm_plt = trajm_dinamic->isChecked(); }

// The three texts are stored together and unchecked; nothing here compares minimum with maximum.
void PL2D_GUI::select_x_min_max_inc() {
  settings_.x_min = text_of(x_min_dinamic);
  settings_.x_max = text_of(x_max_dinamic);
  settings_.x_inc = text_of(x_inc_dinamic);
}

void PL2D_GUI::select_y_min_max_inc() {
  settings_.y_min = text_of(y_min_dinamic);
  settings_.y_max = text_of(y_max_dinamic);
  settings_.y_inc = text_of(y_inc_dinamic);
}

void PL2D_GUI::select_z_range() {
  // These two settings are spelled without the underscore that the x and y ones have.
  settings_.zmin = text_of(z_min_dinamic);
  settings_.zmax = text_of(z_max_dinamic);
}

void PL2D_GUI::select_n_slices() { settings_.n_slices = text_of(n_slices_dinamic); }

void PL2D_GUI::proj_name() { settings_.proj_name = text_of(proj_name_dinamic); }

// Writes all entries and switches, including boxes never toggled, whose handlers have not run yet.
// The calls fill separate settings, so their order is free. The directory is absent because
// select_directory() has already stored it.
void PL2D_GUI::store_all() {
  select_n_slices();
  select_z_range();
  select_x_min_max_inc();
  select_y_min_max_inc();
  plt_all();
  plt_rhoo();
  plt_spde();
  plt_lapp();
  plt_lapm();
  plt_grho();
  plt_kkin();
  plt_gkin();
  plt_viri();
  plt_elfb();
  plt_trajg();
  plt_molg();
  plt_trajm();
  proj_name();
}

void PL2D_GUI::close_window() {
  // close() reaches the window's closeEvent, which quits the loop that serve() waits in. Any other
  // answer leaves the form running.
  if (question_.ask("Continue", "Properties calculations\n    will be released.") == Answer::ok) window->close();
}

}  // namespace nerovix
