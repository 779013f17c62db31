#pragma once
// Driving the windows in tests the way a person does: wait for a window to
// be shown while its form serves its own loop, then click and type in it.
// Collaborators of the windows (chooser, question) are answered by fakes.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "forms/directory_chooser.h"
#include "forms/question_dialog.h"

namespace nerovix::testing {

// Answers in order; an answer past the end is a cancel (empty text).
class FakeChooser : public DirectoryChooser {
 public:
  explicit FakeChooser(std::vector<std::string> answers = {});
  std::string choose(const std::string& title, const std::string& start_directory) override;

  struct Call {
    std::string title;
    std::string start_directory;
  };
  std::vector<Call> calls;

 private:
  std::deque<std::string> answers_;
};

// Answers in order; an answer past the end is a cancel. Records the titles of
// the windows on the screen at each question.
class FakeQuestion : public QuestionDialog {
 public:
  explicit FakeQuestion(std::vector<Answer> answers = {});
  Answer ask(const std::string& title, const std::string& message) override;

  struct Call {
    std::string title;
    std::string message;
    QStringList shown_windows;
  };
  std::vector<Call> calls;

 private:
  std::deque<Answer> answers_;
};

// Steps run one after another, each once a window with its title is shown.
// A step that throws, or a window that does not come within ten seconds,
// fails the test and closes every window so the forms' loops end.
class WindowScript {
 public:
  WindowScript();
  ~WindowScript();
  WindowScript(const WindowScript&) = delete;
  WindowScript& operator=(const WindowScript&) = delete;

  void when_shown(const QString& title, std::function<void(QWidget& window)> step);
  bool finished() const { return steps_.empty() && !running_; }

 private:
  struct Step {
    QString title;
    std::function<void(QWidget&)> act;
  };
  void poll();

  QObject context_;
  QTimer poll_timer_;
  QElapsedTimer waiting_;
  std::deque<Step> steps_;
  bool running_ = false;
};

QStringList shown_window_titles();
QWidget* shown_window(const QString& title);
void close_every_window();

// The one button with exactly this text; throws when there is none or more.
QAbstractButton& button(QWidget& window, const QString& text);
// The one widget of this kind with this object name; throws otherwise.
template <class Widget>
Widget& child(QWidget& window, const char* object_name);

void click(QAbstractButton& button);
void type_into(QLineEdit& entry, const QString& text);
void close_by_window_manager(QWidget& window);

// The window as drawn, also saved as screenshots/<name>.png in the build tree.
QImage screenshot(QWidget& window, const std::string& name);
QRect rect_in(QWidget& window, const QWidget& widget);
QColor colour_at(const QImage& shot, QWidget& window, const QWidget& widget, QPoint offset);
// Channel by channel within `tolerance`.
bool near_colour(const QColor& actual, const char* expected, int tolerance = 0);

}  // namespace nerovix::testing

#include "support/forms/window_driver_impl.h"
