/*
 * Operates Qt windows from inside their own event loops and replaces the dialogs they ask with
 * queued answers. WindowScript polls for the window of its oldest step and hands it to that step,
 * which finds widgets and sends them mouse and key events through the free functions here. A step
 * that throws or waits too long is reported to GoogleTest, and the windows are closed so that
 * blocked loops can return. All of it relies on the QApplication that a global test environment
 * creates before the first test.
 */
#include "support/forms/window_driver.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace nerovix::testing {

namespace {

// One offscreen application for every test of the program.
class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Qt reads the platform when the application is constructed, so this comes first. A value
    // already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application_ = std::make_unique<QApplication>(argc_, argv_);
    // Tests close their windows again and again; by default, closing the last one would make the
    // application quit.
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void TearDown() override { application_.reset(); }

 private:
  // QApplication keeps references to argc and argv, so both are members declared before it and
  // outlive it.
  int argc_ = 1;
  char name_[16] = "nerovix-tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};

// Registration happens during static initialisation. GoogleTest takes ownership of the object, so
// nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

constexpr qint64 patience_ms = 10000;

}  // namespace

FakeChooser::FakeChooser(std::vector<std::string> answers) : answers_(answers.begin(), answers.end()) {}

std::string FakeChooser::choose(const std::string& title, const std::string& start_directory) {
  // Recorded before the queue is checked, so calls past the last answer are counted too.
  calls.push_back({title, start_directory});
  if (answers_.empty()) return std::string();
  std::string answer = answers_.front();
  answers_.pop_front();
  return answer;
}

FakeQuestion::FakeQuestion(std::vector<Answer> answers) : answers_(answers.begin(), answers.end()) {}

Answer FakeQuestion::ask(const std::string& title, const std::string& message) {
  calls.push_back({title, message, shown_window_titles()});
  if (answers_.empty()) return Answer::cancel;
  const Answer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

WindowScript::WindowScript() {
  poll_timer_.setInterval(10);
  // With context_ as the receiver, the connection ends with the script and no poll reaches a
  // destroyed one.
  QObject::connect(&poll_timer_, &QTimer::timeout, &context_, [this] { poll(); });
}

WindowScript::~WindowScript() {
  // Catches a test that ended before its window was shown and before the poll ran out of patience.
  for (const Step& step : steps_) ADD_FAILURE() << "no window titled \"" << step.title.toStdString() << "\" came";
}

void WindowScript::when_shown(const QString& title, std::function<void(QWidget&)> step) {
  steps_.push_back({title, std::move(step)});
  // A step added while polling is under way shares the running clock; only an idle script starts a
  // new one.
  if (!poll_timer_.isActive()) {
    waiting_.start();
    poll_timer_.start();
  }
}

void WindowScript::poll() {
  // running_ covers the gap between taking a step and its timer firing, so two steps are never
  // pending at once.
  if (running_ || steps_.empty()) return;
  if (waiting_.elapsed() > patience_ms) {
    ADD_FAILURE() << "no window titled \"" << steps_.front().title.toStdString() << "\" within " << patience_ms / 1000
                  << " s; shown: " << shown_window_titles().join(", ").toStdString();
    // Emptied before the windows close, so the destructor does not report the same steps a second
    // time.
    steps_.clear();
    poll_timer_.stop();
    close_every_window();
    return;
  }
  QWidget* window = shown_window(steps_.front().title);
  if (!window) return;
  Step step = std::move(steps_.front());
  steps_.pop_front();
  running_ = true;
  // The step runs from a timer of its own: it may start a nested form loop,
  // in which this poll must go on for the later steps.
  QTimer::singleShot(0, &context_, [this, step = std::move(step), window] {
    // Cleared before the step acts, since a nested loop inside it has to be able to poll. The
    // clock restarts here as well, so the next window's ten seconds include the time this step
    // takes.
    running_ = false;
    waiting_.start();
    // Qt does not support exceptions passing through its event loop, so a failure is turned into a
    // test failure here.
    try {
      step.act(*window);
    } catch (const std::exception& failure) {
      ADD_FAILURE() << "step in \"" << step.title.toStdString() << "\" failed: " << failure.what();
      steps_.clear();
      close_every_window();
    }
    // The step may have queued others through when_shown, so the timer stops only when nothing is
    // left.
    if (steps_.empty()) poll_timer_.stop();
  });
}

QStringList shown_window_titles() {
  QStringList titles;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible()) titles << widget->windowTitle();
  }
  return titles;
}

QWidget* shown_window(const QString& title) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowTitle() == title) return widget;
  }
  return nullptr;
}

void close_every_window() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible()) widget->close();
  }
}

QAbstractButton& button(QWidget& window, const QString& text) {
  QAbstractButton* match = nullptr;
  int count = 0;
  for (QAbstractButton* candidate : window.findChildren<QAbstractButton*>()) {
    // The text is compared with its mnemonic marker: a button made as "&Save" is not found as
    // "Save".
    if (candidate->text() == text) {
      match = candidate;
      ++count;
    }
  }
  if (count != 1) {
    throw std::runtime_error("expected one button \"" + text.toStdString() + "\", found " + std::to_string(count));
  }
  return *match;
}

void click(QAbstractButton& target) {
  // Where a person clicks: on the indicator and text of a check or radio
  // button, which need not fill the widget.
  QPoint where = target.rect().center();
  if (qobject_cast<QCheckBox*>(&target) || qobject_cast<QRadioButton*>(&target)) {
    QStyleOptionButton option;
    // Copies the widget's rectangle, state and font, from which the style works out the click
    // area.
    option.initFrom(&target);
    option.text = target.text();
    const bool check = qobject_cast<QCheckBox*>(&target) != nullptr;
    where =
        target.style()
            ->subElementRect(check ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &option, &target)
            .center();
  }
  QTest::mouseClick(&target, Qt::LeftButton, Qt::NoModifier, where);
}

void type_into(QLineEdit& entry, const QString& text) {
  // Key events are used rather than setText, because textEdited is emitted only for edits by the
  // user. Empty text just clears the entry.
  entry.selectAll();
  QTest::keyClick(&entry, Qt::Key_Delete);
  for (const QChar character : text) {
    if (character.unicode() < 0x80) {
      QTest::keyClick(&entry, character.toLatin1());
    } else {
      // Beyond ASCII there is no key code; the event carries the text, as an
      // input method delivers it.
      QTest::sendKeyEvent(QTest::Click, &entry, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
  }
}

// The window must have been shown before: windowHandle is null until the widget has a native
// window.
void close_by_window_manager(QWidget& window) {
  // The platform window's close, as a title bar button delivers it.
  window.windowHandle()->close();
}

QImage screenshot(QWidget& window, const std::string& name) {
  const QImage shot = window.grab().toImage();
  const std::filesystem::path directory = std::filesystem::path(NEROVIX_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(directory);
  shot.save(QString::fromStdString((directory / (name + ".png")).string()));
  return shot;
}

QRect rect_in(QWidget& window, const QWidget& widget) {
  return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// The offset is in the widget's own coordinates, and the mapped point indexes the shot's pixels
// directly, which presumes a device pixel ratio of 1.
QColor colour_at(const QImage& shot, QWidget& window, const QWidget& widget, QPoint offset) {
  return shot.pixelColor(widget.mapTo(&window, offset));
}

// The tolerance is inclusive: with 3, a red of 250 matches 253 and 249 does not. Alpha is not
// compared.
bool near_colour(const QColor& actual, const char* expected, int tolerance) {
  const QColor wanted(QString::fromLatin1(expected));
  return std::abs(actual.red() - wanted.red()) <= tolerance && std::abs(actual.green() - wanted.green()) <= tolerance &&
         std::abs(actual.blue() - wanted.blue()) <= tolerance;
}

}  // namespace nerovix::testing
