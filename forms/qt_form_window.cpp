#include "forms/qt_form_window.h"

#include <QCloseEvent>

#include "forms/qt_look.h"

namespace nerovix {

FormWindow::FormWindow(const QString& title, const QColor& background) : packer_(new PackLayout(this)) {
  setWindowTitle(title);
  look::set_background(this, background);
  // The run goes on after each window; closing one must not end the program.
  setAttribute(Qt::WA_QuitOnClose, false);
}

void FormWindow::fix_size(QSize minimum) {
  packer_->activate();
  setFixedSize(packer_->sizeHint().expandedTo(minimum));
}

void FormWindow::serve() {
  show();
  loop_.exec();
}

void FormWindow::leave() { loop_.quit(); }

void FormWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  loop_.quit();
}

}  // namespace nerovix
