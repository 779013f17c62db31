/*
 * Makes Qt widgets that look and measure like Tk ones, with widths given in characters. Labels and
 * push buttons paint themselves, while check boxes, radio buttons and entries keep the Qt style
 * and get their colours through the palette. A label's size and its painting both work from the
 * same stored look, so a change to borders or padding must reach both. Containers from frame()
 * carry the PackLayout that packer() later hands back.
 */
#include "forms/qt_look.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace nerovix::look {

namespace {

// Tk's button padding: 3 mm and 1 mm at 96 dots per inch, a one pixel border
// and a one pixel highlight ring on each side.
constexpr int button_padx = 11;
constexpr int button_pady = 4;
constexpr int button_frame = 2;
// Tk's label padding, one pixel on each side.
constexpr int label_pad = 1;

// Measures line by line, so a text with line breaks is as wide as its longest line; an empty text
// gives 0.
int text_advance(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& line : text.split(u'\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// Room for the text: at least `width_chars` characters, more when the text is wider.
int widened(QWidget* widget, const QString& text, int width_chars) {
  const int hint = widget->sizeHint().width();
  if (width_chars <= 0) return hint;
  // What the hint holds beyond the text is the indicator and margins, which must be kept. With a
  // hint of 90, a text of 60 and 15 characters of 8 pixels, 30 is added to 120 and the result is
  // 150.
  const int around_text = hint - text_advance(widget->font(), text);
  return std::max(hint, chars_width(widget->font(), width_chars) + around_text);
}

// A push button painted the Tk way: its own colour, flat, raised, sunken
// while pressed; the style would shade the colour into a gradient.
class TkButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor background = palette().color(QPalette::Button);
    // A palette built from one colour derives the lighter and darker shades that the panel's edges
    // need.
    const QPalette shades(background);
    qDrawShadePanel(&painter, rect(), shades, isDown(), button_frame, &shades.brush(QPalette::Button));
    if (hasFocus()) {
      painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
      // drawRect() with a one pixel pen reaches one pixel past the rectangle's right and bottom,
      // hence the larger inset there. On a button 100 wide the line runs from pixel 3 to 96,
      // leaving three on each side.
      painter.drawRect(rect().adjusted(button_frame + 1, button_frame + 1, -button_frame - 2, -button_frame - 2));
    }
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setFont(font());
    // The caption moves one pixel right and down with the sunken panel.
    const QPoint pressed = isDown() ? QPoint(1, 1) : QPoint(0, 0);
    painter.drawText(rect().translated(pressed), Qt::AlignCenter, text());
  }
};

}  // namespace

QColor default_background() { return QApplication::style()->standardPalette().color(QPalette::Window); }

QFont arial(int points, bool bold) {
  QFont font(QStringLiteral("Arial"), points);
  font.setBold(bold);
  return font;
}

// The digit 0 is the unit of width, as in Tk, so in a proportional font the number of letters that
// fit varies.
int chars_width(const QFont& font, int chars) { return QFontMetrics(font).horizontalAdvance(u'0') * chars; }

TkLabel::TkLabel(const QString& text, const LabelLook& look, QWidget* parent) : QLabel(text, parent), look_(look) {
  if (look_.font) setFont(*look_.font);
  // An invalid colour means "not given". Replacing it here lets the painting use both colours
  // without checking.
  if (!look_.background.isValid()) look_.background = default_background();
  if (!look_.foreground.isValid()) look_.foreground = QApplication::palette().color(QPalette::WindowText);
  setAlignment(Qt::AlignCenter);
}

// Thickness of one side: a highlight of 1 and a border of 2 with the one pixel of padding make 4,
// so sizeHint() adds 8 in each direction.
int TkLabel::frame_thickness() const { return look_.highlight + look_.border + label_pad; }

QSize TkLabel::content_size() const {
  const QFontMetrics metrics(font());
  const int line_count = static_cast<int>(text().count(u'\n')) + 1;
  const int lines = look_.height_lines > 0 ? look_.height_lines : line_count;
  int width = chars_width(font(), look_.width_chars);
  // An ordinary label grows to fit its text; a display label keeps the width asked for, and
  // painting clips the rest.
  if (!look_.display && width < text_advance(font(), text())) width = text_advance(font(), text());
  return QSize(width, lines * metrics.lineSpacing());
}

QSize TkLabel::sizeHint() const {
  const int around = 2 * frame_thickness();
  return content_size() + QSize(around, around);
}

// Giving the full hint as the minimum tells layouts not to squeeze the label.
QSize TkLabel::minimumSizeHint() const { return sizeHint(); }

void TkLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect area = rect();
  if (look_.highlight > 0) {
    // The highlight ring takes the default window colour, not the label's own.
    painter.fillRect(area, default_background());
    area = area.marginsRemoved(QMargins(look_.highlight, look_.highlight, look_.highlight, look_.highlight));
  }
  painter.fillRect(area, look_.background);
  if (look_.ridge && look_.border > 0) {
    // A ridge: a raised line outside a sunken one, in shades of the background.
    const QPalette shades(look_.background);
    // Each of the two lines gets half the border but at least one pixel: a border of 2 gives 1 and
    // 1.
    const int half = std::max(1, look_.border / 2);
    qDrawShadeRect(&painter, area, shades, false, half, 0);
    qDrawShadeRect(&painter, area.marginsRemoved(QMargins(half, half, half, half)), shades, true, half, 0);
  }
  // The highlight is already cut from the area, so it is left out here; the total still matches
  // frame_thickness().
  const int inset = look_.border + label_pad;
  const QRect text_area = area.marginsRemoved(QMargins(inset, inset, inset, inset));
  painter.setClipRect(text_area);
  painter.setPen(look_.foreground);
  painter.setFont(font());
  painter.drawText(text_area, Qt::AlignCenter, text());
}

void set_background(QWidget* widget, const QColor& background) {
  // Buttons fill with their Button role, other widgets with Window.
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, background);
  palette.setColor(widget->backgroundRole(), background);
  widget->setPalette(palette);
  // Without this a plain child widget would show its parent through instead of the colour.
  widget->setAutoFillBackground(true);
}

QPushButton* push_button(const QString& text, const QColor& background, QWidget* parent) {
  // A width of 0 makes the button fit its caption.
  return push_button(text, background, QApplication::font(), 0, parent);
}

QPushButton* push_button(const QString& text, const QColor& background, const QFont& font, int width_chars,
                         QWidget* parent) {
  auto* button = new TkButton(text, parent);
  button->setFont(font);
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, background);
  button->setPalette(palette);
  // A given width replaces the caption's own, so it must be large enough for the text.
  const int text_width = width_chars > 0 ? chars_width(font, width_chars) : text_advance(font, text);
  const QFontMetrics metrics(font);
  button->setFixedSize(text_width + 2 * (button_padx + button_frame),
                       metrics.lineSpacing() + 2 * (button_pady + button_frame));
  return button;
}

QCheckBox* check_button(const QString& text, int width_chars, const QColor& background, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  // Callers pass an invalid colour to get the default background.
  set_background(box, background.isValid() ? background : default_background());
  box->setMinimumWidth(widened(box, text, width_chars));
  return box;
}

QRadioButton* radio_button(const QString& text, const QColor& background, QWidget* parent) {
  auto* radio = new QRadioButton(text, parent);
  set_background(radio, background.isValid() ? background : default_background());
  return radio;
}

QLineEdit* entry(int width_chars, const QColor& background, bool centred, QWidget* parent) {
  auto* line = new QLineEdit(parent);
  QPalette palette = line->palette();
  // Line edits fill their text area with the Base role, not Window.
  palette.setColor(QPalette::Base, background);
  line->setPalette(palette);
  if (centred) line->setAlignment(Qt::AlignCenter);
  // The frame and the text margins of the style around the characters.
  const int around = 2 * line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, line) + 4;
  line->setFixedWidth(chars_width(line->font(), width_chars) + around);
  return line;
}

QWidget* frame(const QColor& background, QWidget* parent) {
  auto* container = new QWidget(parent);
  set_background(container, background);
  // Constructed with the container as parent, the layout installs itself there and is owned by it,
  // so the pointer need not be kept.
  new PackLayout(container);
  return container;
}

// The cast is unchecked: pass only containers whose layout is a PackLayout, such as those from
// frame(). A widget without a layout gives null.
PackLayout* packer(QWidget* container) { return static_cast<PackLayout*>(container->layout()); }

}  // namespace nerovix::look
