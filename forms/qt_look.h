#pragma once
// The pieces the three windows are built from, with the looks of a Tk-like
// toolkit: widths counted in characters of the
// widget's font (the advance of '0'), ridge reliefs and highlight rings.

#include <optional>

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

#include "forms/qt_pack_layout.h"

namespace nerovix::look {

// The toolkit's own window colour, for widgets whose colours the forms leave unset.
QColor default_background();
QFont arial(int points, bool bold);
// Pixels taken by `chars` characters of `font`.
int chars_width(const QFont& font, int chars);

struct LabelLook {
  QColor background;          // invalid: the toolkit's default
  QColor foreground;          // invalid: the toolkit's default text colour
  std::optional<QFont> font;  // unset: the toolkit's default
  int width_chars = 0;        // 0: as wide as the text
  int height_lines = 0;       // 0: as many lines as the text
  int border = 1;
  bool ridge = false;
  int highlight = 0;  // ring drawn outside the background
  // A display whose text changes: its size comes from width_chars alone and
  // a longer text is cut at both ends, so the window does not change size.
  bool display = false;
};

// A label painted the Tk way: highlight ring, background, relief, then the
// text, each line centred.
class TkLabel : public QLabel {
 public:
  TkLabel(const QString& text, const LabelLook& look, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSize content_size() const;
  int frame_thickness() const;
  LabelLook look_;
};

QPushButton* push_button(const QString& text, const QColor& background, QWidget* parent);
QPushButton* push_button(const QString& text, const QColor& background, const QFont& font, int width_chars,
                         QWidget* parent);

// Check and radio buttons: an invalid background keeps the toolkit's default.
QCheckBox* check_button(const QString& text, int width_chars, const QColor& background, QWidget* parent);
QRadioButton* radio_button(const QString& text, const QColor& background, QWidget* parent);

QLineEdit* entry(int width_chars, const QColor& background, bool centred, QWidget* parent);

// A plain container with its own background and a PackLayout.
QWidget* frame(const QColor& background, QWidget* parent);
PackLayout* packer(QWidget* container);

// Paints `widget` with `background`: it and, unless they say otherwise, its children.
void set_background(QWidget* widget, const QColor& background);

}  // namespace nerovix::look
