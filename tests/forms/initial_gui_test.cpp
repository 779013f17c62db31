/*
 * Drives the start window with scripted clicks. Constructing Initial_GUI shows the window and
 * returns after it has been closed, so a test registers its WindowScript step first, and the step
 * runs while the constructor is still at work. FakeChooser takes the place of the directory
 * dialog: it hands out prepared answers in turn and records how it was called. The set-up path is
 * a callback, which runs after NO but not after YES or a close, and the checks look at the
 * callback, the stored path and the window.
 */
#include <sstream>
#include <stdexcept>

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "base/failure.h"
#include "forms/initial_gui.h"
#include "support/forms/window_driver.h"

using namespace nerovix;
using namespace nerovix::testing;

namespace {

// Steps are attached to a window by this title, and the checks for a closed window look it up
// again.
const QString title = QStringLiteral("Initial GUI");

// Compares the whole text, with its padding blanks and line feeds. It throws instead of returning
// a null pointer, so a missing label is reported by its text.
QLabel& label_with_text(QWidget& window, const QString& text) {
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (label->text() == text) return *label;
  }
  throw std::runtime_error("no label \"" + text.toStdString() + "\"");
}

QLabel& path_display(QWidget& window) {
  // The display stands beside the "Properties path" button.
  QWidget* row = button(window, QStringLiteral("Properties path")).parentWidget();
  // The display is found by its place because its text changes with the choice. The search covers
  // the whole row, so a second label there would make the answer ambiguous and is refused.
  const QList<QLabel*> labels = row->findChildren<QLabel*>();
  if (labels.size() != 1) throw std::runtime_error("the path row holds no single display");
  return *labels.front();
}

}  // namespace

TEST(InitialGui, YesClosesTheWindowWithoutStoringOrSettingUp) {
  RunSettings settings;
  FakeChooser chooser;
  int set_ups = 0;
  WindowScript script;
  script.when_shown(title, [](QWidget& window) { click(button(window, QStringLiteral("YES"))); });
  // The step registered above has run by the time this line is done, so the checks below see the
  // final state.
  Initial_GUI start(settings, chooser, [&] { ++set_ups; });
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(shown_window(title), nullptr);
  EXPECT_FALSE(settings.path_properties.is_set());
  EXPECT_EQ(set_ups, 0);
  EXPECT_TRUE(chooser.calls.empty());
}

TEST(InitialGui, PropertiesPathStoresAndShowsTheChoiceAndACancelEmptiesBoth) {
  RunSettings settings;
  // Two answers for two clicks: a directory, then the empty text that stands for a cancelled
  // dialog.
  FakeChooser chooser({"/opt/crystal/bin", ""});
  int set_ups = 0;
  std::string after_choice;
  QString shown_after_choice;
  QString shown_after_cancel;
  WindowScript script;
  script.when_shown(title, [&](QWidget& window) {
    click(button(window, QStringLiteral("Properties path")));
    // Read between the two clicks, because the second one overwrites both the setting and the
    // display.
    after_choice = settings.path_properties.get("test");
    shown_after_choice = path_display(window).text();
    click(button(window, QStringLiteral("Properties path")));
    shown_after_cancel = path_display(window).text();
    // A close by the window manager acts like "YES".
    close_by_window_manager(window);
  });
  Initial_GUI start(settings, chooser, [&] { ++set_ups; });

  EXPECT_EQ(after_choice, "/opt/crystal/bin");
  EXPECT_EQ(shown_after_choice, QStringLiteral("/opt/crystal/bin"));
  // A cancel does not keep the earlier choice: the setting now holds the empty text.
  EXPECT_EQ(settings.path_properties.get("test"), "");
  EXPECT_EQ(shown_after_cancel, QString());
  ASSERT_EQ(chooser.calls.size(), 2u);
  EXPECT_EQ(chooser.calls[0].title, "Choose a directory");
  EXPECT_EQ(chooser.calls[0].start_directory, "/");
  // The close at the end of the step counts as YES, so it must not start the set-up.
  EXPECT_EQ(set_ups, 0);
  EXPECT_EQ(shown_window(title), nullptr);
}

TEST(InitialGui, NoClosesTheWindowAndThenRunsTheSetUpPath) {
  RunSettings settings;
  FakeChooser chooser({"/opt/crystal"});
  int set_ups = 0;
  QStringList shown_during_set_up;
  std::string properties_during_set_up;
  WindowScript script;
  script.when_shown(title, [](QWidget& window) {
    click(button(window, QStringLiteral("Properties path")));
    click(button(window, QStringLiteral("NO")));
  });
  // The callback records what it sees while it runs, since the order could not be told afterwards:
  // the window is already gone and the chosen path is already stored.
  Initial_GUI start(settings, chooser, [&] {
    ++set_ups;
    shown_during_set_up = shown_window_titles();
    properties_during_set_up = settings.path_properties.get("test");
  });
  EXPECT_EQ(set_ups, 1);
  EXPECT_TRUE(shown_during_set_up.isEmpty()) << shown_during_set_up.join(", ").toStdString();
  EXPECT_EQ(properties_during_set_up, "/opt/crystal");
  EXPECT_EQ(shown_window(title), nullptr);
}

TEST(InitialGui, AFailingSetUpPathIsReportedAndTheRunGoesOn) {
  // A failure about an input file, a standard exception, and a thrown int. The int carries no
  // message, so the report can say no more than "unknown".
  const std::function<void()> failures[] = {
      [] { throw InputFailure("/calc/fort.9", 0, "no such file"); },
      [] { throw std::runtime_error("cannot create /calc/trho"); },
      [] { throw 42; },
  };
  // Matched with the failures by index. The 0 given to InputFailure does not show up in its
  // report.
  const char* const reports[] = {"/calc/fort.9: no such file", "cannot create /calc/trho", "unknown"};
  for (std::size_t i = 0; i < std::size(failures); ++i) {
    // Fresh objects for each failure, so the output of one cannot satisfy the check of the next.
    RunSettings settings;
    FakeChooser chooser;
    std::ostringstream errors;
    WindowScript script;
    script.when_shown(title, [](QWidget& window) { click(button(window, QStringLiteral("NO"))); });
    EXPECT_NO_THROW({ Initial_GUI start(settings, chooser, failures[i], errors); });
    EXPECT_NE(errors.str().find(reports[i]), std::string::npos) << errors.str();
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(settings.path_properties.is_set());
  }
}

TEST(InitialGui, LooksAsDesigned) {
  RunSettings settings;
  FakeChooser chooser({"/opt/crystal/bin"});
  WindowScript script;
  // Sizes and colours are measured inside the step, because the window no longer exists once the
  // constructor returns.
  script.when_shown(title, [&](QWidget& window) {
    click(button(window, QStringLiteral("Properties path")));
    // Taken after the click, so the picture shows the display with a path in it.
    const QImage shot = screenshot(window, "initial_gui");

    EXPECT_GE(window.width(), 400);
    EXPECT_GE(window.height(), 400);
    // Equal limits mean a fixed size.
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the user can resize the window";
    EXPECT_TRUE(near_colour(shot.pixelColor(window.width() - 2, window.height() - 2), "#999999"));

    QLabel& heading = label_with_text(window, QStringLiteral(" Nerovix Viewer "));
    // The text has to match to the blank, including the two blanks before the line feed after
    // "find the".
    QLabel& message = label_with_text(window, QStringLiteral(" \n The good working of Nerovix Viewer depends \n"
                                                             "on a pre-defined structure of folders and files, \n"
                                                             "as presented in the manual. \n \n"
                                                             "If you already have this structure, click YES, \n"
                                                             "otherwise inform the path where to find the  \n"
                                                             "PROPERTIES executable and then click NO. \n"));
    QAbstractButton& yes = button(window, QStringLiteral("YES"));
    QAbstractButton& properties = button(window, QStringLiteral("Properties path"));
    QLabel& path = path_display(window);
    QAbstractButton& no = button(window, QStringLiteral("NO"));

    // Stacked top to bottom in this order, each centred.
    const QWidget* order[] = {&heading, &message, &yes, &properties, &no};
    for (std::size_t i = 1; i < std::size(order); ++i) {
      // bottom() is the last pixel row inside a widget, so a larger top means that the two share
      // no row.
      EXPECT_GT(rect_in(window, *order[i]).top(), rect_in(window, *order[i - 1]).bottom()) << i;
    }
    // "Properties path" shares its row with the display, so the row is centred and not the button.
    // One pixel of tolerance allows for the rounding of whole-pixel centres.
    const QWidget* centred[] = {&heading, &message, &yes, &no, properties.parentWidget()};
    for (const QWidget* widget : centred) {
      EXPECT_LE(std::abs(rect_in(window, *widget).center().x() - window.rect().center().x()), 1)
          << widget->metaObject()->className();
    }
    EXPECT_EQ(rect_in(window, heading).top(), 10);
    EXPECT_LT(rect_in(window, properties).right(), rect_in(window, path).left());
    EXPECT_EQ(path.text(), QStringLiteral("/opt/crystal/bin"));

    // The width of "0" serves as the unit for widths in characters. The message must hold 43 of
    // them and stay below 44 plus 12 pixels for its border.
    const int zero = QFontMetrics(message.font()).horizontalAdvance(u'0');
    EXPECT_GE(message.width(), 43 * zero);
    EXPECT_LT(message.width(), 44 * zero + 12);
    EXPECT_GE(path.width(), 30 * QFontMetrics(path.font()).horizontalAdvance(u'0'));
    const QFont answer_font = yes.font();
    EXPECT_EQ(answer_font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(answer_font.pointSize(), 14);
    EXPECT_TRUE(answer_font.bold());
    EXPECT_GE(yes.width(), 10 * QFontMetrics(answer_font).horizontalAdvance(u'0'));
    EXPECT_EQ(yes.size(), no.size());
    EXPECT_EQ(heading.font().pointSize(), 20);

    // Highlight ring, then the heading's own colours; the message inside its ridge.
    EXPECT_TRUE(near_colour(colour_at(shot, window, heading, QPoint(4, 4)), "#4F4F4F"));
    EXPECT_TRUE(near_colour(colour_at(shot, window, message, QPoint(4, 4)), "#E6BA00"));
    EXPECT_TRUE(near_colour(colour_at(shot, window, path, QPoint(3, 3)), "#D3D3D3"));
    // Points are relative to the widget. These two lie in the middle of the top edge and of the
    // left edge, clear of the caption.
    EXPECT_TRUE(near_colour(colour_at(shot, window, yes, QPoint(yes.width() / 2, 4)), "#E6BA00"));
    EXPECT_TRUE(near_colour(colour_at(shot, window, no, QPoint(6, no.height() / 2)), "#E6BA00"));
    // Ends the window's loop; the constructor below would not return without it.
    close_by_window_manager(window);
  });
  Initial_GUI start(settings, chooser, [] {});
  EXPECT_TRUE(script.finished());
}
