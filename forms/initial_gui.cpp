/*
 * Shows the start window and acts on its answer, all within the constructor. It lays out the
 * title, the message and three button frames, connects the buttons, then serves the window. The
 * path button stores a directory in the shared RunSettings, YES just closes, and NO closes and
 * then runs the set-up callback, so a path the callback is to use has to be chosen before NO is
 * clicked.
 */
#include "forms/initial_gui.h"

#include "forms/form_palette.h"
#include <exception>

namespace nerovix {

namespace {

const char* const message_text =
    " \n"
    " The good working of Nerovix Viewer depends \n"
    "on a pre-defined structure of folders and files, \n"
    "as presented in the manual. \n"
    " \n"
    "If you already have this structure, click YES, \n"
    "otherwise inform the path where to find the  \n"
    "PROPERTIES executable and then click NO. \n";

}  // namespace

Initial_GUI::Initial_GUI(RunSettings& settings, DirectoryChooser& chooser, std::function<void()> set_up_path,
                         std::ostream& errors)
    : settings_(settings), chooser_(chooser), set_up_path_(std::move(set_up_path)), errors_(errors) {
  const QColor grey = palette::form_grey();
  const QColor gold = palette::gold();
  window = std::make_unique<FormWindow>(QStringLiteral("Initial GUI"), grey);
  PackLayout* stack = window->packer();

  look::LabelLook title;
  title.background = palette::title_grey();
  title.foreground = gold;
  title.highlight = 2;
  title.font = look::arial(20, true);
  stack->pack(new look::TkLabel(QStringLiteral(" Nerovix Viewer "), title), {.pady = 10});

  look::LabelLook message;
  message.background = gold;
  message.width_chars = 43;
  message.border = 2;
  message.ridge = true;
  // The message is read as Latin-1, so text beyond that set would need another conversion.
  stack->pack(new look::TkLabel(QString::fromLatin1(message_text), message), {.pady = 10});

  QWidget* frame_yes = look::frame(grey, nullptr);
  QWidget* frame_path = look::frame(grey, nullptr);
  QWidget* frame_no = look::frame(grey, nullptr);
  stack->pack(frame_yes, {.pady = 20});
  stack->pack(frame_path, {.pady = 10});
  stack->pack(frame_no, {.pady = 20});

  const QFont answer_font = look::arial(14, true);
  QPushButton* yes = look::push_button(QStringLiteral("YES"), gold, answer_font, 10, nullptr);
  look::packer(frame_yes)->pack(yes, {.side = PackSide::left, .padx = 50});

  QPushButton* properties_path = look::push_button(QStringLiteral("Properties path"), gold, nullptr);
  look::packer(frame_path)->pack(properties_path, {.side = PackSide::left, .padx = 5, .pady = 5});
  look::LabelLook display;
  display.background = palette::light_grey();
  display.width_chars = 30;
  display.display = true;
  path_dinamic = new look::TkLabel(QString(), display);
  look::packer(frame_path)->pack(path_dinamic, {.side = PackSide::left, .padx = 5});

  QPushButton* no = look::push_button(QStringLiteral("NO"), gold, answer_font, 10, nullptr);
  look::packer(frame_no)->pack(no, {.side = PackSide::right, .padx = 50});

  // The window is the context object, so these connections end with it. They have to be in place
  // before serve(), as does path_dinamic, which select_directory() writes to.
  QObject::connect(yes, &QPushButton::clicked, window.get(), [this] { answer_yes(); });
  QObject::connect(properties_path, &QPushButton::clicked, window.get(), [this] { select_directory(); });
  QObject::connect(no, &QPushButton::clicked, window.get(), [this] { answer_no(); });

  window->fix_size(QSize(400, 400));
  window->serve();
}

Initial_GUI::~Initial_GUI() = default;

void Initial_GUI::select_directory() {
  const std::string chosen = chooser_.choose("Choose a directory", "/");
  // A cancelled choice comes back as the empty text and replaces an earlier path, here and on the
  // display.
  settings_.path_properties = chosen;
  path_dinamic->setText(QString::fromStdString(chosen));
}

void Initial_GUI::answer_yes() { window->close(); }

void Initial_GUI::answer_no() {
  window->close();
  // The whole set-up path runs here; whatever it throws, the run goes on.
  try {
    // Runs inside the click handler, so the handler returns only after the set-up has ended. The
    // catches matter because exceptions must not pass through Qt's event handling. An empty
    // set_up_path_ throws std::bad_function_call, which is reported like other failures.
    set_up_path_();
  } catch (const std::exception& failure) {
    errors_ << "nerovix-viewer: the set-up failed: " << failure.what() << "\n";
  } catch (...) {
    // Something thrown that is not a std::exception has no what() to print.
    errors_ << "nerovix-viewer: the set-up failed for an unknown reason\n";
  }
}

}  // namespace nerovix
