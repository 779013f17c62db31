/*
 * Works the main form through its own widgets and checks what arrives in RunSettings and in the
 * form's displays. The constructor of Nerovix_GUI shows the window and runs its loop, so the
 * clicks are registered in a WindowScript step beforehand and happen before the constructor
 * returns. Go leaves the loop with the window still shown until the form object is destroyed,
 * while Quit and a close remove it. Two tables tie button captions to the settings they must
 * change, and several tests loop over them.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <stdexcept>

#include "forms/nerovix_gui.h"
#include "support/forms/window_driver.h"

using namespace nerovix;
using namespace nerovix::testing;

namespace {

const QString title = QStringLiteral("Nerovix GUI");

// Looks the display up by its object name, since its text is what changes. The text is returned by
// value, so an earlier reading survives later clicks.
QString text_of(QWidget& window, const char* label) { return child<QLabel>(window, label).text(); }

// The pointer to member names a switch without naming an object, so one constant table serves the
// separate RunSettings of different tests.
struct Check {
  const char* text;  // UTF-8
  Setting<bool> RunSettings::*field;
};
// Captions are matched with their padding, so a change of spacing in the form needs the same
// change here. Two literals are split after \x87 because the digit 2 would otherwise join the
// escape. Tests pick rows by position: 2 is the BCPs, 4 the CCPs and 11 the HTML export, so a new
// row belongs at the end.
const Check checks[] = {
    {" True Atoms", &RunSettings::atom_plt},
    {" Bond Paths", &RunSettings::bpath_plt},
    {"    BCPs       ", &RunSettings::bcp_plt},
    {"    RCPs       ", &RunSettings::rcp_plt},
    {"    CCPs       ", &RunSettings::ccp_plt},
    {"   Change background color to dark   ", &RunSettings::bcg_color},
    {"       Report of critical points       ", &RunSettings::report_prt},
    {"     BCPs evaluation set charts    ", &RunSettings::fig1_plt},
    {"    \xE2\x88\x87"
     "2\xCF\x81 (a.u.) x H/\xCF\x81 (a.u.) chart    ",
     &RunSettings::fig2_plt},
    {"   |V|/G (a.u.) x H/\xCF\x81 (a.u.) chart    ", &RunSettings::fig3_plt},
    {"  |V|/G (a.u.) x \xE2\x88\x87"
     "2\xCF\x81 (a.u.) chart    ",
     &RunSettings::fig4_plt},
    {"         Export HTML project           ", &RunSettings::html_sav},
};

// The caption finds the button, and the keyword is the text that the button must store and show.
struct Field {
  const char* text;  // UTF-8
  const char* keyword;
};
// Rows 0, 5 and 6 are picked by position: SURFELFB, SURFLAPP and SURFRHOO. The order is also
// alphabetical.
const Field fields[] = {
    {"SURFELFB - ELF (Becke electron localization function)", "SURFELFB"},
    {"SURFGKIN - Lagrangian Kinetic energy density", "SURFGKIN"},
    {"SURFGRHO - Magnitude of the gradient of \xCF\x81", "SURFGRHO"},
    {"SURFKKIN - Hamiltonian Kinetic energy density", "SURFKKIN"},
    {"SURFLAPM - Negative of the Laplacian of the electron density", "SURFLAPM"},
    {"SURFLAPP - Laplacian of the electron density", "SURFLAPP"},
    {"SURFRHOO - Electron density", "SURFRHOO"},
    {"SURFSPDE - Spin density", "SURFSPDE"},
    {"SURFVIRI - Virial field density", "SURFVIRI"},
};

}  // namespace

TEST(NerovixGui, GoLeavesTheLoopWithTheWindowShownWhileQuitAndACloseRemoveIt) {
  enum class End { go, quit, close };
  // One form for each way out. It is destroyed at the end of its round, so the next round starts
  // without a window of this title.
  for (const End end : {End::go, End::quit, End::close}) {
    RunSettings settings;
    FakeChooser chooser;
    WindowScript script;
    script.when_shown(title, [end](QWidget& window) {
      if (end == End::go) click(button(window, QStringLiteral("Go")));
      if (end == End::quit) click(button(window, QStringLiteral("Quit")));
      if (end == End::close) close_by_window_manager(window);
    });
    Nerovix_GUI form(settings, chooser);
    EXPECT_TRUE(script.finished());
    // Checked while the form is still in scope, because destroying it would remove the window
    // after Go as well.
    EXPECT_EQ(shown_window(title) != nullptr, end == End::go) << static_cast<int>(end);
  }
  // The forms are gone here, including the one whose window Go had left open.
  EXPECT_EQ(shown_window(title), nullptr) << "the window outlives its form";
}

TEST(NerovixGui, TheLastSliceCountClickedIsStoredAndShown) {
  RunSettings settings;
  FakeChooser chooser;
  QString shown_before;
  // Starts as true, the opposite of what is expected, so a step that did not run cannot pass for
  // an unset count.
  bool stored_before = true;
  QString shown_after_50;
  WindowScript script;
  script.when_shown(title, [&](QWidget& window) {
    shown_before = text_of(window, "label_np_choosed");
    stored_before = settings.numpl.is_set();
    click(button(window, QStringLiteral("50 Slices")));
    shown_after_50 = text_of(window, "label_np_choosed");
    // A second count replaces the first in the display and in the checked state of the buttons.
    click(button(window, QStringLiteral("20 Slices")));
    EXPECT_EQ(text_of(window, "label_np_choosed"), QStringLiteral("20"));
    EXPECT_TRUE(button(window, QStringLiteral("20 Slices")).isChecked());
    EXPECT_FALSE(button(window, QStringLiteral("50 Slices")).isChecked());
    click(button(window, QStringLiteral("100 Slices")));
    // 20 is clicked again after 100, so the stored count has to follow the latest click even when
    // it returns to an earlier choice.
    click(button(window, QStringLiteral("20 Slices")));
    click(button(window, QStringLiteral("Go")));
  });
  Nerovix_GUI form(settings, chooser);
  // The "0" shown at the start is a display text and not a stored count, as the setting is still
  // unset.
  EXPECT_EQ(shown_before, QStringLiteral("0"));
  EXPECT_FALSE(stored_before);
  EXPECT_EQ(shown_after_50, QStringLiteral("50"));
  EXPECT_EQ(settings.numpl.get("test"), "20");
}

TEST(NerovixGui, EachFieldButtonStoresAndShowsItsKeywordAndTheFieldsExcludeEachOther) {
  RunSettings settings;
  FakeChooser chooser;
  WindowScript script;
  script.when_shown(title, [&](QWidget& window) {
    EXPECT_EQ(text_of(window, "label_iso_choosed"), QString());
    for (const Field& field : fields) {
      click(button(window, QString::fromUtf8(field.text)));
      // Checked inside the step, right after the click, because the next round overwrites the same
      // setting.
      EXPECT_EQ(settings.typiso.get("test"), field.keyword);
      EXPECT_EQ(text_of(window, "label_iso_choosed"), QString::fromLatin1(field.keyword));
      int checked = 0;
      // Adds up the checked states over the whole table. Exactly 1 means that the click checked a
      // button and released the one before.
      for (const Field& other : fields) checked += button(window, QString::fromUtf8(other.text)).isChecked();
      EXPECT_EQ(checked, 1) << field.keyword;
    }
    // The loop ended on SURFVIRI, so going back to row 6 shows that the latest click counts and
    // that Quit keeps what was stored.
    click(button(window, QString::fromUtf8(fields[6].text)));
    click(button(window, QStringLiteral("Quit")));
  });
  Nerovix_GUI form(settings, chooser);
  EXPECT_EQ(settings.typiso.get("test"), "SURFRHOO");
}

TEST(NerovixGui, EntriesAreStoredOnlyByTheirDoneButtonsExactlyAsTyped) {
  RunSettings settings;
  FakeChooser chooser;
  WindowScript script;
  script.when_shown(title, [&](QWidget& window) {
    EXPECT_EQ(text_of(window, "label_opac_choosed"), QStringLiteral("0.0"));
    type_into(child<QLineEdit>(window, "entry_opacity"), QStringLiteral("0.5"));
    type_into(child<QLineEdit>(window, "entry_miniso"), QStringLiteral("0.01"));
    type_into(child<QLineEdit>(window, "entry_maxiso"), QStringLiteral("0.3"));
    // The blanks around the 7 are there on purpose: the entry must be stored untrimmed.
    type_into(child<QLineEdit>(window, "entry_numiso"), QStringLiteral(" 7 "));
    // Typed, not confirmed: nothing stored, nothing shown.
    EXPECT_FALSE(settings.opac.is_set());
    EXPECT_FALSE(settings.mindin.is_set());
    EXPECT_FALSE(settings.num.is_set());
    EXPECT_EQ(text_of(window, "label_opac_choosed"), QStringLiteral("0.0"));

    // One Done button stores both ends of the range, and another the number of isosurfaces. The
    // opacity's own button is not clicked, so its 0.5 must stay unstored through both of them and
    // through Go.
    click(child<QAbstractButton>(window, "button_minmax"));
    click(child<QAbstractButton>(window, "button_numiso"));
    EXPECT_FALSE(settings.opac.is_set()) << "another Done stored the opacity";
    click(button(window, QStringLiteral("Go")));
  });
  Nerovix_GUI form(settings, chooser);
  // After Go the window stays up as long as the form lives, so its displays can still be read
  // outside the step.
  QWidget* window = shown_window(title);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(settings.opac.is_set()) << "Go read the opacity entry";
  EXPECT_EQ(settings.mindin.get("test"), "0.01");
  EXPECT_EQ(settings.maxdin.get("test"), "0.3");
  EXPECT_EQ(settings.num.get("test"), " 7 ");
  EXPECT_EQ(text_of(*window, "label_minmax_choosed"),
            QStringLiteral("The isosurfaces will be plotted between 0.01 and 0.3"));
  // The caption ends in a blank and the stored text begins with one, hence two blanks before the
  // 7.
  EXPECT_EQ(text_of(*window, "label_numiso_choosed"), QStringLiteral("Number of isosurf. selected:  7 "));
}

TEST(NerovixGui, DoneShowsWhatWasStoredEvenWhenItIsNoNumber) {
  RunSettings settings;
  FakeChooser chooser;
  WindowScript script;
  script.when_shown(title, [&](QWidget& window) {
    // Nothing checks the entry on the way in: text that is no number is stored and shown as it was
    // typed.
    type_into(child<QLineEdit>(window, "entry_opacity"), QStringLiteral("abc"));
    click(child<QAbstractButton>(window, "button_opacity"));
    EXPECT_EQ(text_of(window, "label_opac_choosed"), QStringLiteral("abc"));
    // An emptied entry is stored as the empty text, and the caption then ends right after its
    // colon and blank.
    type_into(child<QLineEdit>(window, "entry_numiso"), QString());
    click(child<QAbstractButton>(window, "button_numiso"));
    EXPECT_EQ(text_of(window, "label_numiso_choosed"), QStringLiteral("Number of isosurf. selected: "));
    // A decimal comma and a letter outside ASCII must come through as UTF-8. The maximum is left
    // untouched, so the shared Done button stores it as empty.
    type_into(child<QLineEdit>(window, "entry_miniso"), QString::fromUtf8("0,01 \xCF\x81"));
    click(child<QAbstractButton>(window, "button_minmax"));
    click(button(window, QStringLiteral("Quit")));
  });
  Nerovix_GUI form(settings, chooser);
  EXPECT_EQ(settings.opac.get("test"), "abc");
  EXPECT_EQ(settings.num.get("test"), "");
  EXPECT_EQ(settings.mindin.get("test"), "0,01 \xCF\x81");
  EXPECT_EQ(settings.maxdin.get("test"), "");
}

TEST(NerovixGui, EachCheckButtonStoresItsOwnSwitchAtEveryTickAndUntick) {
  RunSettings settings;
  // Gives the switches a value before the form opens. The loops below read them all, including
  // those not clicked yet.
  set_defaults(settings);
  FakeChooser chooser;
  WindowScript script;
  script.when_shown(title, [&](QWidget& window) {
    for (const Check& check : checks) {
      QAbstractButton& box = button(window, QString::fromUtf8(check.text));
      // The box must start unticked, or the first click would turn it off and the checks that
      // follow would be reversed.
      EXPECT_FALSE(box.isChecked()) << check.text;
      click(box);
      EXPECT_TRUE((settings.*check.field).get("test")) << check.text;
      // Counts the switches that are on across the table. Earlier boxes were unticked again, so a
      // count other than 1 means that this button changed a switch that is not its own.
      int others_on = 0;
      for (const Check& other : checks) others_on += (settings.*other.field).get("test");
      EXPECT_EQ(others_on, 1) << check.text;
      click(box);
      EXPECT_FALSE((settings.*check.field).get("test")) << check.text;
    }
    // Left on for the end of the form.
    click(button(window, QString::fromUtf8(checks[2].text)));
    // Row 11, the HTML export, stays on together with the BCPs of row 2. No other switch may be on
    // after the form has ended.
    click(button(window, QString::fromUtf8(checks[11].text)));
    click(button(window, QStringLiteral("Go")));
  });
  Nerovix_GUI form(settings, chooser);
  for (const Check& check : checks) {
    // Pointers to members can be compared, so the two expected switches are named by field and not
    // by row number.
    const bool expected = check.field == &RunSettings::bcp_plt || check.field == &RunSettings::html_sav;
    EXPECT_EQ((settings.*check.field).get("test"), expected) << check.text;
  }
}

// Screen readers and other assistive technology change a button's state
// through its accessibility actions, with no mouse click: the state change
// stores, as a click does, and a switch ticked then unticked is false.
TEST(NerovixGui, ButtonsWorkedThroughTheirAccessibilityActionsStore) {
  RunSettings settings;
  set_defaults(settings);
  FakeChooser chooser;
  WindowScript script;
  // Performs a named accessibility action on the button with this caption. doAction returns
  // nothing, so the action is first looked up in the button's own list, and a missing one is
  // thrown as an error that names the button.
  const auto act = [](QWidget& window, const char* text, const QString& action) {
    // Qt owns the interface it returns, so it is not deleted here.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button(window, QString::fromUtf8(text)));
    if (accessible == nullptr || accessible->actionInterface() == nullptr) {
      throw std::runtime_error(std::string("no accessibility actions for ") + text);
    }
    if (!accessible->actionInterface()->actionNames().contains(action)) {
      throw std::runtime_error(std::string("no action ") + action.toStdString() + " for " + text);
    }
    accessible->actionInterface()->doAction(action);
  };
  // Checkable buttons are worked by toggling and a plain push button such as Go by pressing.
  const QString toggle = QAccessibleActionInterface::toggleAction();
  script.when_shown(title, [&](QWidget& window) {
    act(window, fields[0].text, toggle);
    // Row 5 after row 0: the second field must replace the first although no mouse event takes
    // place.
    act(window, fields[5].text, toggle);
    EXPECT_EQ(settings.typiso.get("test"), "SURFLAPP");
    act(window, "100 Slices", toggle);
    // The same for the slice counts: 50 must replace 100 in the setting and in the display.
    act(window, "50 Slices", toggle);
    EXPECT_EQ(settings.numpl.get("test"), "50");
    EXPECT_EQ(text_of(window, "label_np_choosed"), QStringLiteral("50"));
    for (const Check& check : checks) {
      act(window, check.text, toggle);
      EXPECT_TRUE((settings.*check.field).get("test")) << check.text;
      // The second action unticks the box. Storing true at every change of state would pass the
      // check above but fail the next one.
      act(window, check.text, toggle);
      EXPECT_FALSE((settings.*check.field).get("test")) << check.text;
    }
    act(window, checks[4].text, toggle);  // CCPs left on
    act(window, "Go", QAccessibleActionInterface::pressAction());
  });
  Nerovix_GUI form(settings, chooser);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(settings.typiso.get("test"), "SURFLAPP");
  EXPECT_EQ(settings.numpl.get("test"), "50");
  for (const Check& check : checks) {
    // The switch of row 4 is the one left on, so it alone may read true here.
    EXPECT_EQ((settings.*check.field).get("test"), check.field == &RunSettings::ccp_plt) << check.text;
  }
}

TEST(NerovixGui, TheDirectoryChooserStoresAndShowsAndACancelEmptiesBoth) {
  RunSettings settings;
  settings.local = "/home/ana/calc";  // left by a set-up in this run
  // The first click gets a directory, the second the empty text of a cancelled dialog.
  FakeChooser chooser({"/home/ana/pl2d_20_1_Si", ""});
  WindowScript script;
  script.when_shown(title, [&](QWidget& window) {
    // The display starts empty although a directory is already stored: it shows choices made in
    // this form.
    EXPECT_EQ(text_of(window, "label_path"), QString());
    click(child<QAbstractButton>(window, "button_dialog"));
    // Read before the second click, which overwrites the setting.
    EXPECT_EQ(settings.local.get("test"), "/home/ana/pl2d_20_1_Si");
    EXPECT_EQ(text_of(window, "label_path"), QStringLiteral("/home/ana/pl2d_20_1_Si"));
    click(child<QAbstractButton>(window, "button_dialog"));
    EXPECT_EQ(text_of(window, "label_path"), QString());
    click(button(window, QStringLiteral("Quit")));
  });
  Nerovix_GUI form(settings, chooser);
  // The cancel leaves neither the choice made here nor the directory stored before the form
  // opened.
  EXPECT_EQ(settings.local.get("test"), "");
  ASSERT_EQ(chooser.calls.size(), 2u);
  EXPECT_EQ(chooser.calls[0].title, "Choose a directory");
  // This form starts its dialog in /home.
  EXPECT_EQ(chooser.calls[0].start_directory, "/home");
}

TEST(NerovixGui, ANewFormLeavesWhatWasStoredBeforeIt) {
  RunSettings settings;
  set_defaults(settings);
  settings.local = "/home/ana/calc";
  FakeChooser chooser;
  WindowScript script;
  // Go is the sole click, so a change in the settings could come from nothing but opening and
  // leaving the form.
  script.when_shown(title, [](QWidget& window) { click(button(window, QStringLiteral("Go"))); });
  Nerovix_GUI form(settings, chooser);
  EXPECT_EQ(settings.local.get("test"), "/home/ana/calc");
  // Values that had not been set stay unset: the texts first shown in the displays, such as "0"
  // for the slices, are not stored.
  EXPECT_FALSE(settings.typiso.is_set());
  EXPECT_FALSE(settings.numpl.is_set());
  EXPECT_FALSE(settings.opac.is_set());
  EXPECT_FALSE(settings.atom_plt.get("test"));
}

TEST(NerovixGui, LooksAsDesigned) {
  RunSettings settings;
  FakeChooser chooser({"/home/ana/calculations/pl2d_20_3_silicon"});
  WindowScript script;
  script.when_shown(title, [&](QWidget& window) {
    // The form is filled in first, so that the sizes, the positions and the picture are those of a
    // window with content in its displays.
    click(child<QAbstractButton>(window, "button_dialog"));
    click(button(window, QStringLiteral("SURFRHOO - Electron density")));
    click(button(window, QStringLiteral("50 Slices")));
    type_into(child<QLineEdit>(window, "entry_numiso"), QStringLiteral("5"));
    click(child<QAbstractButton>(window, "button_numiso"));
    type_into(child<QLineEdit>(window, "entry_opacity"), QStringLiteral("0.5"));
    click(child<QAbstractButton>(window, "button_opacity"));
    type_into(child<QLineEdit>(window, "entry_miniso"), QStringLiteral("0.01"));
    type_into(child<QLineEdit>(window, "entry_maxiso"), QStringLiteral("0.3"));
    click(child<QAbstractButton>(window, "button_minmax"));
    click(button(window, QStringLiteral(" True Atoms")));
    const QImage shot = screenshot(window, "nerovix_gui");

    EXPECT_GE(window.width(), 750);
    EXPECT_GE(window.height(), 700);
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the user can resize the window";

    // Nothing sticks out of the window.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
      // Hidden widgets are skipped, as they take up no place in the window.
      if (widget->isVisible()) {
        EXPECT_TRUE(window.rect().contains(rect_in(window, *widget))) << widget->objectName().toStdString();
      }
    }

    // The rows from top to bottom, each centred.
    const char* rows[] = {"lable_title",  "frame_directory", "frame_interm0", "frame_interm1",
                          "frame_minmax", "frame_interm2",   "frame_interm3", "frame_botao_final"};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
      // Rows are found by object name, with "lable_title" spelled as the form spells it.
      const QRect row = rect_in(window, child<QWidget>(window, rows[i]));
      EXPECT_LE(std::abs(row.center().x() - window.rect().center().x()), 1) << rows[i];
      if (i > 0) {
        EXPECT_GT(row.top(), rect_in(window, child<QWidget>(window, rows[i - 1])).bottom()) << rows[i];
      }
    }
    EXPECT_EQ(rect_in(window, child<QWidget>(window, "lable_title")).top(), 5);

    // Side by side, left to right, centred on one level.
    const auto left_to_right = [&](std::initializer_list<const char*> names) {
      // Null for the first name, which has no neighbour to be compared with.
      const QWidget* previous = nullptr;
      for (const char* name : names) {
        QWidget& column = child<QWidget>(window, name);
        if (previous) {
          EXPECT_GT(rect_in(window, column).left(), rect_in(window, *previous).right()) << name;
          // Centres are whole pixels, so widgets of odd and even height may differ by one.
          EXPECT_LE(std::abs(rect_in(window, column).center().y() - rect_in(window, *previous).center().y()), 1)
              << name;
        }
        previous = &column;
      }
    };
    left_to_right({"frame_isosurface1", "frame_isosurface2"});
    left_to_right({"frame_num_planes", "frame_numiso", "frame_opacity"});
    left_to_right({"frame_atom_bcp", "frame_report"});
    left_to_right({"button_dialog", "label_directory", "label_path"});

    // "Minimum isosurface:", its entry, the maximum entry, then "Maximun isosurface:" at the right edge.
    const char* range[] = {"label_min", "entry_miniso", "entry_maxiso", "label_max"};
    // Horizontal order alone is tested here, as the widths are checked further down.
    for (std::size_t i = 1; i < std::size(range); ++i) {
      EXPECT_GT(rect_in(window, child<QWidget>(window, range[i])).left(),
                rect_in(window, child<QWidget>(window, range[i - 1])).right())
          << range[i];
    }
    QWidget& label_max = child<QWidget>(window, "label_max");
    // right() is the last pixel column inside the label, hence the extra 1. In a parent 500 wide,
    // a label whose last column is 489 leaves 500 - 489 - 1 = 10 free.
    EXPECT_EQ(label_max.parentWidget()->width() - label_max.geometry().right() - 1, 10);
    EXPECT_EQ(text_of(window, "label_max"), QStringLiteral("Maximun isosurface:"));

    // The field buttons against the left edges of their columns.
    for (const Field& field : fields) {
      const QAbstractButton& radio = button(window, QString::fromUtf8(field.text));
      // The keywords are split alphabetically: SURFLAPP, SURFRHOO, SURFSPDE and SURFVIRI stand in
      // the right column with an indent of 10, and the five before them in the left one at 0. x()
      // is relative to the parent, not to the window.
      const bool right = std::string(field.keyword) >= "SURFLAPP";
      EXPECT_EQ(radio.x(), right ? 10 : 0) << field.keyword;
    }

    // Widths in characters of each widget's font.
    const auto at_least_chars = [&](const char* name, int chars) {
      QWidget& widget = child<QWidget>(window, name);
      // A lower bound, because borders and padding add to the width. The unit is the "0" of the
      // widget's own font, so a larger font asks for more pixels.
      EXPECT_GE(widget.width(), chars * QFontMetrics(widget.font()).horizontalAdvance(u'0')) << name;
    };
    at_least_chars("label_path", 70);
    at_least_chars("label_minmax", 90);
    at_least_chars("label_minmax_choosed", 80);
    at_least_chars("label_num_planes", 30);
    at_least_chars("entry_numiso", 5);
    at_least_chars("entry_miniso", 10);
    at_least_chars("report_dinamic", 30);
    at_least_chars("atom_dinamic", 11);
    EXPECT_EQ(child<QWidget>(window, "label_minmax").font().pointSize(), 12);
    EXPECT_EQ(child<QWidget>(window, "lable_title").font().pointSize(), 20);

    // Colours as set: headings, displays, captions, entries, push buttons.
    const auto colour_of = [&](const char* name, QPoint offset) {
      // The offset counts from the widget's top left corner. Small offsets hit the background
      // beside the text.
      return colour_at(shot, window, child<QWidget>(window, name), offset);
    };
    EXPECT_TRUE(near_colour(colour_of("lable_title", QPoint(4, 4)), "#4F4F4F"));
    EXPECT_TRUE(near_colour(colour_of("label_minmax", QPoint(2, 2)), "#4F4F4F"));
    EXPECT_TRUE(near_colour(colour_of("label_path", QPoint(2, 2)), "#cccccc"));
    EXPECT_TRUE(near_colour(colour_of("label_minmax_choosed", QPoint(2, 2)), "#cccccc"));
    EXPECT_TRUE(near_colour(colour_of("label_np", QPoint(2, 2)), "#999999"));
    QWidget& rhoo = child<QWidget>(window, "surfrhoo");
    // Sampled near the right end, since the indicator and the caption begin at the left.
    EXPECT_TRUE(near_colour(colour_at(shot, window, rhoo, QPoint(rhoo.width() - 2, 2)), "#999999"));
    QWidget& report = child<QWidget>(window, "report_dinamic");
    // This box keeps the default background and not the grey of the window, so the expected colour
    // is asked for at run time instead of being written out.
    EXPECT_TRUE(near_colour(colour_at(shot, window, report, QPoint(report.width() - 2, 2)),
                            look::default_background().name().toLatin1().constData()));
    EXPECT_TRUE(near_colour(colour_of("button_go", QPoint(4, 4)), "#E6BA00"));
    // Read from the palette, which gives the colour that was set whatever is drawn over it.
    EXPECT_EQ(child<QLineEdit>(window, "entry_opacity").palette().color(QPalette::Base), QColor("#D3D3D3"));
    // The alignment also carries vertical flags, so the horizontal one is masked out before the
    // comparison.
    EXPECT_EQ(child<QLineEdit>(window, "entry_opacity").alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    // A point at the lower left edge, for the background of the window itself.
    EXPECT_TRUE(near_colour(shot.pixelColor(1, window.height() - 2), "#999999"));

    // The displays show what was stored.
    EXPECT_EQ(text_of(window, "label_iso_choosed"), QStringLiteral("SURFRHOO"));
    EXPECT_EQ(text_of(window, "label_np_choosed"), QStringLiteral("50"));
    EXPECT_EQ(text_of(window, "label_opac_choosed"), QStringLiteral("0.5"));
    // Ends the loop, so that the constructor below can return.
    click(button(window, QStringLiteral("Quit")));
  });
  Nerovix_GUI form(settings, chooser);
  EXPECT_TRUE(script.finished());
}
