/*
 * Drives the PL2D data entry form through its real widgets and checks what reaches RunSettings,
 * what the window shows and how the form ends. Each test registers a handler with a WindowScript
 * and then constructs the form. The constructor runs the form to its close, so the handler has to
 * be in place first and the assertions after it read the final state. Scripted choosers and
 * questions hand out their answers in order, and record their calls for checking. Later tests
 * reach the same form through QtSliceForm and through the set-up in File_Management, where a
 * failure must leave the directories as they were.
 */
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <gtest/gtest.h>

#include <sstream>

#include "base/failure.h"
#include "forms/pl2d_gui.h"
#include "forms/qt_slice_form.h"
#include "run/file_management.h"
#include "setup/posix_process_launcher.h"
#include "support/temp_dir.h"
#include "support/forms/window_driver.h"

using namespace nerovix;
using namespace nerovix::testing;

namespace {

const QString title = QStringLiteral("PL2D GUI");
const std::string picture = NEROVIX_SOURCE_DIR "/assets/GUI_PL2D_3.png";

// Pairs a box with the switch it must store. The member pointer lets one loop read the switch from
// any settings object, as in settings.*box.field.
struct MapBox {
  const char* text;
  Setting<bool> RunSettings::*field;
};
// The padding spaces belong to the label texts, since these strings are what the button lookup is
// given. A new box in the form needs a row here, or the loops over this table pass without
// checking it.
const MapBox map_boxes[] = {
    {"   All files   ", &RunSettings::all_plt},    {"   SURFRHOO    ", &RunSettings::rhoo_plt},
    {"    SURFSPDE    ", &RunSettings::spde_plt},  {"    SURFLAPP    ", &RunSettings::lapp_plt},
    {"   SURFLAPM    ", &RunSettings::lapm_plt},   {"   SURFGRHO    ", &RunSettings::grho_plt},
    {"    SURFKKIN    ", &RunSettings::kkin_plt},  {"    SURFGKIN    ", &RunSettings::gkin_plt},
    {"     SURFVIRI    ", &RunSettings::viri_plt}, {"    SURFELFB    ", &RunSettings::elfb_plt},
    {"    TRAJGRAD    ", &RunSettings::trajg_plt}, {"   MOLGRAPH   ", &RunSettings::molg_plt},
    {"    TRAJMOLG    ", &RunSettings::trajm_plt},
};

// Ties the object name of a line edit to the setting that "Go" fills from it.
struct RangeEntry {
  const char* name;
  Setting<std::string> RunSettings::*field;
  // The text the entry shows before anyone types. It is also the text stored when "Go" is pressed
  // on an untouched entry.
  const char* first_text;
};
// The slice count starts as "0" while the coordinates start as "0.0". The settings hold strings,
// so the two are compared as different texts.
const RangeEntry range_entries[] = {
    {"x_min_dinamic", &RunSettings::x_min, "0.0"},     {"x_max_dinamic", &RunSettings::x_max, "0.0"},
    {"x_inc_dinamic", &RunSettings::x_inc, "0.0"},     {"y_min_dinamic", &RunSettings::y_min, "0.0"},
    {"y_max_dinamic", &RunSettings::y_max, "0.0"},     {"y_inc_dinamic", &RunSettings::y_inc, "0.0"},
    {"z_min_dinamic", &RunSettings::zmin, "0.0"},      {"z_max_dinamic", &RunSettings::zmax, "0.0"},
    {"n_slices_dinamic", &RunSettings::n_slices, "0"},
};

// Finds the label that shows the chosen directory by going from the path button to its parent
// frame and searching there. Exactly one label may sit in that frame; with none or several the
// helper throws, so a test cannot read the wrong one by accident.
QLabel& path_display(QWidget& window) {
  QWidget* row = button(window, QStringLiteral("  fort.9 path:  ")).parentWidget();
  const QList<QLabel*> labels = row->findChildren<QLabel*>();
  if (labels.size() != 1) throw std::runtime_error("the directory row holds no single display");
  return *labels.front();
}

}  // namespace

// The handler presses "Go" and nothing else, so each stored value must come from the initial texts
// and boxes. The single scripted ok answers the confirmation, after which the form closes.
TEST(Pl2dGui, GoWithUntouchedEntriesStoresWhatTheyShowAndOkCloses) {
  RunSettings settings;
  set_defaults(settings);
  FakeChooser chooser;
  FakeQuestion question({Answer::ok});
  WindowScript script;
  script.when_shown(title, [](QWidget& window) { click(button(window, QStringLiteral("Go"))); });
  PL2D_GUI form(settings, chooser, question, picture);

  EXPECT_TRUE(script.finished());
  EXPECT_EQ(shown_window(title), nullptr);
  ASSERT_EQ(question.calls.size(), 1u);
  EXPECT_EQ(question.calls[0].title, "Continue");
  EXPECT_EQ(question.calls[0].message, "Properties calculations\n    will be released.");
  // The question records which windows were visible when it was asked. Finding the form there
  // shows that it closes after the answer, not before the question.
  EXPECT_EQ(question.calls[0].shown_windows, QStringList{title});
  for (const RangeEntry& entry : range_entries) {
    EXPECT_EQ((settings.*entry.field).get("test"), entry.first_text) << entry.name;
  }
  for (const MapBox& box : map_boxes) EXPECT_FALSE((settings.*box.field).get("test")) << box.text;
  EXPECT_EQ(settings.proj_name.get("test"), "");
  // No directory was chosen, and "Go" must not invent one: the setting stays unset, which is
  // different from holding an empty text.
  EXPECT_FALSE(settings.local.is_set());
}

// Entries are stored as typed, with no trimming, number parsing or correction: " 5" keeps its
// space, "0,1" its comma, and "twenty" is accepted as a slice count. An emptied entry gives "" and
// does not fall back to "0.0". Judging the values is left to the code that uses them later.
TEST(Pl2dGui, GoStoresTheTypedTextsExactlyAndTheBoxesAsShown) {
  RunSettings settings;
  set_defaults(settings);
  FakeChooser chooser({"/home/ana/calc"});
  FakeQuestion question({Answer::ok});
  WindowScript script;
  script.when_shown(title, [](QWidget& window) {
    click(button(window, QStringLiteral("  fort.9 path:  ")));
    type_into(child<QLineEdit>(window, "proj_name_dinamic"), QStringLiteral(" Si bulk "));
    type_into(child<QLineEdit>(window, "x_min_dinamic"), QStringLiteral("-5.0"));
    type_into(child<QLineEdit>(window, "x_max_dinamic"), QStringLiteral(" 5"));
    type_into(child<QLineEdit>(window, "x_inc_dinamic"), QStringLiteral("0,1"));
    type_into(child<QLineEdit>(window, "y_min_dinamic"), QString());
    type_into(child<QLineEdit>(window, "z_max_dinamic"), QStringLiteral("3.5 "));
    type_into(child<QLineEdit>(window, "n_slices_dinamic"), QStringLiteral("twenty"));
    click(button(window, QStringLiteral("    SURFLAPP    ")));
    click(button(window, QStringLiteral("   MOLGRAPH   ")));
    click(button(window, QStringLiteral("Go")));
  });
  PL2D_GUI form(settings, chooser, question, picture);

  EXPECT_EQ(settings.local.get("test"), "/home/ana/calc");
  EXPECT_EQ(settings.proj_name.get("test"), " Si bulk ");
  EXPECT_EQ(settings.x_min.get("test"), "-5.0");
  EXPECT_EQ(settings.x_max.get("test"), " 5");
  EXPECT_EQ(settings.x_inc.get("test"), "0,1");
  EXPECT_EQ(settings.y_min.get("test"), "");
  EXPECT_EQ(settings.y_max.get("test"), "0.0");
  EXPECT_EQ(settings.zmin.get("test"), "0.0");
  EXPECT_EQ(settings.zmax.get("test"), "3.5 ");
  EXPECT_EQ(settings.n_slices.get("test"), "twenty");
  EXPECT_TRUE(settings.lapp_plt.get("test"));
  EXPECT_TRUE(settings.molg_plt.get("test"));
  EXPECT_FALSE(settings.rhoo_plt.get("test"));
  EXPECT_FALSE(settings.all_plt.get("test"));
}

// "Go" stores the entries before it asks, so a refused confirmation does not undo them. The
// handler stores "1" and "20", is refused, then types "2" and "late" and quits; x_min stays "1"
// and the project name stays empty because "Quit" does not read the entries.
TEST(Pl2dGui, CancelKeepsTheWindowAndWhatGoStoredAndQuitStoresNothingMore) {
  RunSettings settings;
  set_defaults(settings);
  FakeChooser chooser;
  FakeQuestion question({Answer::cancel});
  bool shown_after_cancel = false;
  WindowScript script;
  script.when_shown(title, [&](QWidget& window) {
    type_into(child<QLineEdit>(window, "x_min_dinamic"), QStringLiteral("1"));
    type_into(child<QLineEdit>(window, "n_slices_dinamic"), QStringLiteral("20"));
    click(button(window, QStringLiteral("Go")));
    // Taken inside the handler, straight after the refused question, because the window is gone by
    // the time the constructor returns.
    shown_after_cancel = window.isVisible();
    type_into(child<QLineEdit>(window, "x_min_dinamic"), QStringLiteral("2"));
    type_into(child<QLineEdit>(window, "proj_name_dinamic"), QStringLiteral("late"));
    click(button(window, QStringLiteral("   SURFRHOO    ")));
    click(button(window, QStringLiteral("Quit")));
  });
  PL2D_GUI form(settings, chooser, question, picture);

  EXPECT_TRUE(shown_after_cancel);
  EXPECT_EQ(question.calls.size(), 1u);
  EXPECT_EQ(shown_window(title), nullptr);
  EXPECT_EQ(settings.x_min.get("test"), "1");
  EXPECT_EQ(settings.n_slices.get("test"), "20");
  EXPECT_EQ(settings.proj_name.get("test"), "");
  // A box stores its switch the moment it is toggled.
  EXPECT_TRUE(settings.rhoo_plt.get("test"));
}

// Runs a new form for each row of the table. Settings start without set_defaults here, so is_set()
// on the other switches reveals a write made by the wrong box.
TEST(Pl2dGui, EachBoxStoresItsOwnSwitchAtOnceAndAllFilesTicksNoOtherBox) {
  for (const MapBox& box : map_boxes) {
    RunSettings settings;
    FakeChooser chooser;
    FakeQuestion question;
    // Both flags start at the value that fails the test, so a handler that never runs cannot pass
    // unnoticed.
    bool after_tick = false;
    bool after_untick = true;
    int others_set = 0;
    int others_ticked = 0;
    WindowScript script;
    script.when_shown(title, [&](QWidget& window) {
      QAbstractButton& target = button(window, QString::fromLatin1(box.text));
      click(target);
      after_tick = (settings.*box.field).get("test");
      for (const MapBox& other : map_boxes) {
        // Member pointers identify the box under test, so the remaining 12 of the 13 rows are
        // counted as others. The bool results add up as 0 or 1, and both sums must stay 0, also
        // for "All files", which ticks no box but its own.
        if (other.field == box.field) continue;
        others_set += (settings.*other.field).is_set();
        others_ticked += button(window, QString::fromLatin1(other.text)).isChecked();
      }
      click(target);
      after_untick = (settings.*box.field).get("test");
      // Closes the window without "Go" or "Quit". The slice count must then still be unset, as
      // this way out stores no entries.
      close_by_window_manager(window);
    });
    PL2D_GUI form(settings, chooser, question, picture);
    EXPECT_TRUE(after_tick) << box.text;
    EXPECT_FALSE(after_untick) << box.text;
    EXPECT_EQ(others_set, 0) << box.text;
    EXPECT_EQ(others_ticked, 0) << box.text;
    EXPECT_FALSE(settings.n_slices.is_set());
  }
}

// The second scripted answer is an empty path, which is how a cancelled choice arrives. It
// replaces the earlier directory in both the setting and the label, so cancelling is not the same
// as keeping the old choice.
TEST(Pl2dGui, TheDirectoryChooserStoresAndShowsAndACancelEmptiesBoth) {
  RunSettings settings;
  FakeChooser chooser({"/home/ana/calc", ""});
  FakeQuestion question;
  QString shown_first;
  QString shown_second;
  std::string stored_first;
  WindowScript script;
  script.when_shown(title, [&](QWidget& window) {
    // Text and setting are copied after the first click, since the second click overwrites both.
    click(button(window, QStringLiteral("  fort.9 path:  ")));
    shown_first = path_display(window).text();
    stored_first = settings.local.get("test");
    click(button(window, QStringLiteral("  fort.9 path:  ")));
    shown_second = path_display(window).text();
    click(button(window, QStringLiteral("Quit")));
  });
  PL2D_GUI form(settings, chooser, question, picture);
  EXPECT_EQ(stored_first, "/home/ana/calc");
  EXPECT_EQ(shown_first, QStringLiteral("/home/ana/calc"));
  EXPECT_EQ(settings.local.get("test"), "");
  EXPECT_EQ(shown_second, QString());
  ASSERT_EQ(chooser.calls.size(), 2u);
  EXPECT_EQ(chooser.calls[0].title, "Choose a directory");
  EXPECT_EQ(chooser.calls[0].start_directory, "/home");
  EXPECT_FALSE(settings.n_slices.is_set());
}

// Covers three ways a picture can be unreadable: no file, a file of plain text, and a real picture
// cut short. The failure must name the file, and it must come before a window appears or a setting
// is written.
TEST(Pl2dGui, APictureThatCannotBeReadFailsTheFormBeforeAnythingIsShownOrStored) {
  TempDir dir;
  const std::string not_there = dir.path() + "/GUI_PL2D_3.png";
  const std::string text = dir.write("text/GUI_PL2D_3.png", "not a picture\n");
  // The first 33 bytes of a PNG are its signature and header chunk, so a cut at 60 bytes leaves a
  // believable start without the complete image. A check of the signature alone would accept it.
  const std::string cut = dir.write("cut/GUI_PL2D_3.png", read_file(picture).substr(0, 60));
  for (const std::string& file : {not_there, text, cut}) {
    RunSettings settings;
    FakeChooser chooser;
    FakeQuestion question;
    WindowScript script;
    try {
      PL2D_GUI form(settings, chooser, question, file);
      // Reached only if the constructor returns normally. ADD_FAILURE records the error without
      // ending the test, so the remaining files are still tried.
      ADD_FAILURE() << "no failure for " << file;
    } catch (const InputFailure& failure) {
      EXPECT_EQ(failure.file(), file);
      EXPECT_NE(std::string(failure.what()).find(file), std::string::npos);
    }
    EXPECT_TRUE(shown_window_titles().isEmpty());
    EXPECT_FALSE(settings.local.is_set());
    EXPECT_FALSE(settings.n_slices.is_set());
  }
}

// One QtSliceForm must be usable repeatedly with the same settings. The entries begin from their
// fixed texts on each show and not from the stored values: after "50" was stored, the second form
// shows "0", and pressing "Go" stores "0" over it.
TEST(Pl2dGui, TheSliceFormServesTheFormOnEachShow) {
  RunSettings settings;
  FakeChooser chooser;
  FakeQuestion question({Answer::ok, Answer::ok});
  QtSliceForm slice_form(chooser, question, picture);
  WindowScript script;
  script.when_shown(title, [](QWidget& window) {
    type_into(child<QLineEdit>(window, "n_slices_dinamic"), QStringLiteral("50"));
    click(button(window, QStringLiteral("Go")));
  });
  slice_form.show(settings);
  EXPECT_EQ(settings.n_slices.get("test"), "50");
  // A further handler can be added once the first has run; it serves the second window of the same
  // title.
  script.when_shown(title, [](QWidget& window) {
    EXPECT_EQ(child<QLineEdit>(window, "n_slices_dinamic").text(), QStringLiteral("0"));
    click(button(window, QStringLiteral("Go")));
  });
  slice_form.show(settings);
  EXPECT_EQ(settings.n_slices.get("test"), "0");
  EXPECT_TRUE(script.finished());
}

// All measurements happen inside the handler, while the window is laid out and visible. The path
// and project name are filled in before the screenshot, so the picture shows a form in use.
TEST(Pl2dGui, LooksAsDesigned) {
  RunSettings settings;
  FakeChooser chooser({"/home/ana/calculations/silicon_bulk"});
  FakeQuestion question;
  WindowScript script;
  script.when_shown(title, [&](QWidget& window) {
    click(button(window, QStringLiteral("  fort.9 path:  ")));
    type_into(child<QLineEdit>(window, "proj_name_dinamic"), QStringLiteral("Si bulk"));
    const QImage shot = screenshot(window, "pl2d_gui");

    EXPECT_EQ(window.size(), QSize(900, 650));
    // Equal minimum and maximum sizes are what fix the size of a Qt window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the user can resize the window";

    // The picture lies beneath everything from the top-left corner.
    QLabel& background = child<QLabel>(window, "background_picture");
    EXPECT_EQ(background.geometry(), QRect(0, 0, 900, 650));
    QObject* lowest = nullptr;
    // Qt keeps child widgets in stacking order, lowest first, so the first widget among the
    // children is the one beneath the rest. Children that are not widgets, such as layouts, are
    // skipped because they take no part in the stacking.
    for (QObject* object : window.children()) {
      if (object->isWidgetType()) {
        lowest = object;
        break;
      }
    }
    EXPECT_EQ(lowest, &background) << "the picture is not beneath every other widget";

    QLabel* heading = nullptr;
    for (QLabel* label : window.findChildren<QLabel*>()) {
      if (label->text() == QStringLiteral(" Data entry for PL2D calculation ")) heading = label;
    }
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(rect_in(window, *heading).top(), 10);
    // 450 is half the window width. QRect::center() rounds down, so a 300 pixel heading at x = 300
    // ends at 599 and reports 449; one pixel of tolerance allows for that.
    EXPECT_LE(std::abs(rect_in(window, *heading).center().x() - 450), 1);
    EXPECT_TRUE(near_colour(colour_at(shot, window, *heading, QPoint(4, 4)), "#4F4F4F"));

    // The eight frames at their fixed corners, inside the window, apart.
    struct Frame {
      QWidget* frame;
      QPoint corner;
      const char* background;
    };
    // Each frame is reached through a widget known to sit in it. The corners are in window
    // coordinates, and moving a widget to another frame breaks its row here.
    const Frame frames[] = {
        {button(window, QStringLiteral("  fort.9 path:  ")).parentWidget(), {60, 70}, "#999999"},
        {child<QLineEdit>(window, "proj_name_dinamic").parentWidget(), {60, 120}, "#999999"},
        {button(window, QStringLiteral("   All files   ")).parentWidget(), {60, 200}, "#D3D3D3"},
        {child<QLineEdit>(window, "x_min_dinamic").parentWidget(), {480, 200}, "#999999"},
        {child<QLineEdit>(window, "y_min_dinamic").parentWidget(), {260, 300}, "#999999"},
        {child<QLineEdit>(window, "z_min_dinamic").parentWidget(), {735, 280}, "#999999"},
        {child<QLineEdit>(window, "n_slices_dinamic").parentWidget(), {735, 370}, "#999999"},
        {button(window, QStringLiteral("Go")).parentWidget(), {250, 605}, "#999999"},
    };
    for (std::size_t i = 0; i < std::size(frames); ++i) {
      const QRect placed = rect_in(window, *frames[i].frame);
      EXPECT_EQ(placed.topLeft(), frames[i].corner) << i;
      EXPECT_TRUE(window.rect().contains(placed)) << i;
      EXPECT_EQ(frames[i].frame->palette().color(QPalette::Window), QColor(QString::fromLatin1(frames[i].background)))
          << i;
      // Comparing only with earlier frames tests each pair once, 28 pairs for the eight frames.
      for (std::size_t j = 0; j < i; ++j) {
        EXPECT_FALSE(placed.intersects(rect_in(window, *frames[j].frame))) << i << " and " << j;
      }
    }

    // The map boxes from top to bottom, against the frame's left edge.
    int previous_bottom = -1;
    for (const MapBox& box : map_boxes) {
      QAbstractButton& check = button(window, QString::fromLatin1(box.text));
      EXPECT_GT(rect_in(window, check).top(), previous_bottom) << box.text;
      previous_bottom = rect_in(window, check).bottom();
      // "All files" is exempt from the left edge rule; the others must start at x = 0 of their
      // frame.
      if (box.field != &RunSettings::all_plt) {
        EXPECT_EQ(check.x(), 0) << box.text;
      }
      // Widths are measured in "0" characters of the widget's own font, so the check holds
      // whatever font the platform supplies.
      EXPECT_GE(check.width(), 15 * QFontMetrics(check.font()).horizontalAdvance(u'0')) << box.text;
      EXPECT_FALSE(check.isChecked());
    }

    for (const RangeEntry& entry : range_entries) {
      QLineEdit& line = child<QLineEdit>(window, entry.name);
      EXPECT_EQ(line.text(), QString::fromLatin1(entry.first_text));
      EXPECT_GE(line.width(), 11 * QFontMetrics(line.font()).horizontalAdvance(u'0'));
    }
    EXPECT_EQ(path_display(window).text(), QStringLiteral("/home/ana/calculations/silicon_bulk"));
    EXPECT_TRUE(near_colour(colour_at(shot, window, path_display(window), QPoint(3, 3)), "#cccccc"));
    const QAbstractButton& go = button(window, QStringLiteral("Go"));
    const QAbstractButton& quit = button(window, QStringLiteral("Quit"));
    EXPECT_LT(quit.x(), go.x());
    EXPECT_EQ(quit.x(), 50);
    // QRect::right() is the last column inside the button, hence the extra 1. In a frame 400 wide,
    // a button whose last column is 369 leaves 400 - 369 - 1 = 30 free columns.
    EXPECT_EQ(go.parentWidget()->width() - go.geometry().right() - 1, 30);
    EXPECT_TRUE(near_colour(colour_at(shot, window, go, QPoint(4, 4)), "#E6BA00"));
    click(button(window, QStringLiteral("Quit")));
  });
  PL2D_GUI form(settings, chooser, question, picture);
  EXPECT_TRUE(script.finished());
}

// A person types a slice count or a project name the set-up cannot honour
// and presses "Go": the set-up fails at once, listing what works, before the
// topology run, the counter or any directory.
TEST(Pl2dGui, GoWithACountOrNameTheSetUpCannotHonourFailsItBeforeAnythingIsWritten) {
  // A count must be a positive divisor of 100. 30 leaves a remainder, -5 divides evenly but is
  // negative, and 101 is more than the 100 steps there are. The last case pairs an acceptable
  // count, 20, with a name holding path separators, so only the name can cause its failure.
  struct Case {
    const char* slices;
    const char* name;
    std::string message;
  };
  // The first row checks the wording in full, including the list of working counts; the others
  // match just the part that differs.
  const Case cases[] = {
      {"30", "p", "set-up of the calculation: the slice count `n_slices` is 30, which does not cut slices 000 to 100 "
                  "into equal steps; the set-up makes 1, 2, 4, 5, 10, 20, 25, 50 or 100 slices"},
      {"-5", "p", "the slice count `n_slices` is -5, which does not cut"},
      {"101", "p", "the slice count `n_slices` is 101, which does not cut"},
      {"20", "x/../../e", "the project name \"x/../../e\" is not a plain name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slices + std::string(" ") + c.name);
    TempDir dir;
    dir.write("calc/fort.9", "wavefunction\n");
    RunSettings settings;
    set_defaults(settings);
    settings.path_properties = dir.path() + "/bin";
    FakeChooser chooser({dir.path() + "/calc"});
    FakeQuestion question({Answer::ok});
    QtSliceForm slice_form(chooser, question, picture);
    WindowScript script;
    script.when_shown(title, [&](QWidget& window) {
      click(button(window, QStringLiteral("  fort.9 path:  ")));
      type_into(child<QLineEdit>(window, "proj_name_dinamic"), QString::fromUtf8(c.name));
      // The untouched limits are both "0.0". Typing -1 and 1 gives a real range, leaving the count
      // or name as the thing to object to.
      type_into(child<QLineEdit>(window, "z_min_dinamic"), QStringLiteral("-1"));
      type_into(child<QLineEdit>(window, "z_max_dinamic"), QStringLiteral("1"));
      type_into(child<QLineEdit>(window, "n_slices_dinamic"), QString::fromUtf8(c.slices));
      click(button(window, QStringLiteral("Go")));
    });
    std::ostringstream errors;
    PosixProcessLauncher launcher(errors);
    // Stays in place if nothing is thrown, so the search below fails and prints it.
    std::string message = "no failure";
    try {
      // The constructor does the whole set-up: it shows the form, which the handler fills in, and
      // then throws on the bad value.
      File_Management set_up(settings, slice_form, launcher);
    } catch (const Failure& failure) {
      message = failure.what();
    }
    EXPECT_TRUE(script.finished());
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    // The exact listings prove that nothing was created beside fort.9 or beside calc. The "bin"
    // directory named in the settings does not exist either, and must not appear.
    EXPECT_EQ(names_in(dir.path() + "/calc"), std::vector<std::string>{"fort.9"});
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"calc"});
    EXPECT_EQ(errors.str(), "");
  }
}
