/*
 * Runs the whole stage sequence through its real windows and checks which windows come up, in what
 * order, and what reaches the settings and the error stream. The first window decides the path:
 * YES goes straight to the viewer form, while NO first calls the builder handed to WindowFronts,
 * which is given the slice form to show. The viewing stages follow the viewer form and fail here,
 * because the directory is absent or holds no slices, so a status of 1 is the expected end. The
 * builder is a lambda in each test, which keeps the real set-up out of the run.
 */
#include <sstream>
#include <vector>

#include <QLineEdit>
#include <gtest/gtest.h>

#include "forms/qt_window_fronts.h"
#include "base/failure.h"
#include "support/forms/window_driver.h"

using namespace nerovix;
using namespace nerovix::testing;

namespace {

const std::string picture = NEROVIX_SOURCE_DIR "/assets/GUI_PL2D_3.png";

// Notes requested pages in a list instead of opening them, so a test can check that the viewing
// stages failed before asking for one.
class RecordingBrowser : public BrowserOpener {
 public:
  void open_page(const std::string& page) override { pages.push_back(page); }
  std::vector<std::string> pages;
};

}  // namespace

// The builder only counts its calls, and a count of 0 shows that YES bypasses the set-up. "Quit"
// in the viewer form does not end the sequence: the viewing stages still run, and they report the
// missing `local` setting.
TEST(WindowFronts, YesThenViewerQuitRunsTheViewingStagesWhichFailForWantOfADirectory) {
  RunSettings settings;
  FakeChooser chooser;
  FakeQuestion question;
  int set_ups = 0;
  std::ostringstream errors;
  RecordingBrowser browser;
  ViewingServices services{browser};
  WindowFronts fronts(
      chooser, question, [&](RunSettings&, SliceForm&) { ++set_ups; }, errors, picture);

  WindowScript script;
  script.when_shown(QStringLiteral("Initial GUI"),
                    [](QWidget& window) { click(button(window, QStringLiteral("YES"))); });
  script.when_shown(QStringLiteral("Nerovix GUI"), [](QWidget& window) {
    click(button(window, QStringLiteral("    BCPs       ")));
    click(button(window, QStringLiteral("Quit")));
  });
  const int status = run_stage_sequence(settings, fronts, services, errors);

  EXPECT_TRUE(script.finished());
  EXPECT_EQ(status, 1);
  EXPECT_NE(errors.str().find("`local`"), std::string::npos) << errors.str();
  EXPECT_EQ(set_ups, 0);
  EXPECT_TRUE(settings.bcp_plt.get("test"));
  EXPECT_FALSE(settings.atom_plt.get("test"));
  EXPECT_TRUE(browser.pages.empty());
}

// The two scripted directories are used in click order: the first answers "Properties path" in the
// initial window, the second the path button of the slice form. Swapping the clicks would swap the
// stored settings.
TEST(WindowFronts, NoShowsTheSliceFormAloneThenTheViewerFormWhoseGoLeavesItShown) {
  RunSettings settings;
  FakeChooser chooser({"/opt/crystal", "/home/ana/calc"});
  FakeQuestion question({Answer::ok});
  std::ostringstream errors;
  RecordingBrowser browser;
  ViewingServices services{browser};
  std::string slices_after_form;
  WindowFronts fronts(
      chooser, question,
      [&](RunSettings& s, SliceForm& form) {
        form.show(s);
        slices_after_form = s.n_slices.get("test");
      },
      errors, picture);

  QStringList shown_with_slice_form;
  WindowScript script;
  script.when_shown(QStringLiteral("Initial GUI"), [](QWidget& window) {
    click(button(window, QStringLiteral("Properties path")));
    click(button(window, QStringLiteral("NO")));
  });
  script.when_shown(QStringLiteral("PL2D GUI"), [&](QWidget& window) {
    // Must hold the slice form alone, which means the initial window has already gone.
    shown_with_slice_form = shown_window_titles();
    click(button(window, QStringLiteral("  fort.9 path:  ")));
    type_into(child<QLineEdit>(window, "n_slices_dinamic"), QStringLiteral("20"));
    type_into(child<QLineEdit>(window, "proj_name_dinamic"), QStringLiteral("Si"));
    click(button(window, QStringLiteral("Go")));
  });
  script.when_shown(QStringLiteral("Nerovix GUI"), [](QWidget& window) {
    click(button(window, QStringLiteral("SURFRHOO - Electron density")));
    click(button(window, QStringLiteral("Go")));
  });
  const int status = run_stage_sequence(settings, fronts, services, errors);

  EXPECT_TRUE(script.finished());
  EXPECT_EQ(shown_with_slice_form, QStringList{QStringLiteral("PL2D GUI")});
  EXPECT_EQ(slices_after_form, "20");
  EXPECT_EQ(settings.path_properties.get("test"), "/opt/crystal");
  EXPECT_EQ(settings.proj_name.get("test"), "Si");
  // The setting holds just the leading word of the button's text "SURFRHOO - Electron density".
  EXPECT_EQ(settings.typiso.get("test"), "SURFRHOO");
  // The viewer was left with the calculation directory, which holds no slices.
  EXPECT_EQ(settings.local.get("test"), "/home/ana/calc");
  EXPECT_EQ(status, 1);
  EXPECT_NE(errors.str().find("/home/ana/calc"), std::string::npos) << errors.str();
  EXPECT_NE(shown_window(QStringLiteral("Nerovix GUI")), nullptr) << "the viewer window went with Go";
}

// A failed set-up is reported and does not stop the sequence, so the viewer form still comes up.
// The error stream ends with two reports, one from the set-up and one about `local`, as neither
// case chooses a directory.
TEST(WindowFronts, AFailedSetUpStillBringsUpTheViewerForm) {
  // A missing picture fails the slice form; a failure of the builder after it.
  struct Case {
    std::string picture_file;
    bool builder_fails;
    const char* report;
  };
  const Case cases[] = {
      {"/nonexistent/GUI_PL2D_3.png", false, "/nonexistent/GUI_PL2D_3.png"},
      {picture, true, "slice count"},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    FakeChooser chooser;
    // Used only by the second case, where "Go" is pressed in the slice form. In the first the form
    // fails before it can ask.
    FakeQuestion question({Answer::ok});
    std::ostringstream errors;
    RecordingBrowser browser;
    ViewingServices services{browser};
    WindowFronts fronts(
        chooser, question,
        [&](RunSettings& s, SliceForm& form) {
          form.show(s);
          // Thrown after the form has closed normally, so this failure belongs to the builder and
          // not to the form.
          if (c.builder_fails) throw Failure("slice count: twenty is no whole number");
        },
        errors, c.picture_file);
    bool viewer_came = false;
    WindowScript script;
    script.when_shown(QStringLiteral("Initial GUI"),
                      [](QWidget& window) { click(button(window, QStringLiteral("NO"))); });
    // With an unreadable picture the slice form never appears, so no handler is registered for it.
    // The other case needs one, since its form waits for "Go" before the builder can fail.
    if (!c.builder_fails) {
      script.when_shown(QStringLiteral("Nerovix GUI"), [&](QWidget& window) {
        viewer_came = true;
        click(button(window, QStringLiteral("Quit")));
      });
    } else {
      script.when_shown(QStringLiteral("PL2D GUI"),
                        [](QWidget& window) { click(button(window, QStringLiteral("Go"))); });
      script.when_shown(QStringLiteral("Nerovix GUI"), [&](QWidget& window) {
        viewer_came = true;
        click(button(window, QStringLiteral("Quit")));
      });
    }
    const int status = run_stage_sequence(settings, fronts, services, errors);
    EXPECT_TRUE(viewer_came) << c.report;
    EXPECT_EQ(status, 1);
    EXPECT_NE(errors.str().find(c.report), std::string::npos) << errors.str();
    EXPECT_NE(errors.str().find("`local`"), std::string::npos) << errors.str();
  }
}
