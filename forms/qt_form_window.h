#pragma once
// The top-level window of one form, with the form's own event loop: serve()
// returns when the window is closed (a button or the window manager) or when
// the form leaves its loop with the window still shown.

#include <QColor>
#include <QEventLoop>
#include <QSize>
#include <QString>
#include <QWidget>

#include "forms/qt_pack_layout.h"

namespace nerovix {

class FormWindow : public QWidget {
 public:
  FormWindow(const QString& title, const QColor& background);

  PackLayout* packer() const { return packer_; }
  // Sizes the window to its content, at least `minimum`, and keeps the user
  // from resizing it.
  void fix_size(QSize minimum);
  void serve();
  void leave();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  PackLayout* packer_;
  QEventLoop loop_;
};

}  // namespace nerovix
