/*
 * Puts the forms' directory and confirmation questions to the user through Qt's modal dialogs,
 * each call blocking until it is answered.
 */
#include "forms/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QString>

namespace nerovix {

std::string QtDirectoryChooser::choose(const std::string& title, const std::string& start_directory) {
  // Cancelling the dialog gives an empty string.
  return QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(title),
                                           QString::fromStdString(start_directory))
      .toStdString();
}

Answer QtQuestionDialog::ask(const std::string& title, const std::string& message) {
  QMessageBox box(QMessageBox::Question, QString::fromStdString(title), QString::fromStdString(message),
                  QMessageBox::Ok | QMessageBox::Cancel);
  // Dismissing the box without pressing OK counts as cancel.
  return box.exec() == QMessageBox::Ok ? Answer::ok : Answer::cancel;
}

}  // namespace nerovix
