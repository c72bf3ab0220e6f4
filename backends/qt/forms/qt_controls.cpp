#include "backends/qt/forms/qt_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "backends/qt/forms/form_widget.h"
#include "backends/qt/forms/input_state.h"
#include "backends/qt/forms/qt_window.h"
#include "platform/error.h"
#include "platform/twips.h"

namespace vortamis {
namespace {

// The focus chain is rebuilt from this property of a form's controls.
constexpr const char* kTabIndexProperty = "vortamis_tab_index";
// Set on the controls that take the form's dialog font.
constexpr const char* kDialogFontProperty = "vortamis_dialog_font";

QColor ColorOf(std::int32_t color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Texts of the contract are UTF-8 and their positions count bytes; Qt counts UTF-16 units.
int Utf16Position(const QString& text, std::int32_t utf8_position) {
  const QByteArray utf8 = text.toUtf8();
  const auto bytes = std::clamp<qsizetype>(utf8_position, 0, utf8.size());
  return static_cast<int>(QString::fromUtf8(utf8.left(bytes)).size());
}

std::int32_t Utf8Position(const QString& text, int utf16_position) {
  return static_cast<std::int32_t>(text.left(utf16_position).toUtf8().size());
}

// Draws a picture at its own size from the top-left corner of the contents, never scaled.
class PictureFrame : public QFrame {
 public:
  PictureFrame(QWidget* parent, QImage picture) : QFrame(parent), picture_(std::move(picture)) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    painter.drawImage(contentsRect().topLeft(), picture_);
  }

 private:
  QImage picture_;
};

constexpr double kDialogPoints = 8.0;  // what the boxes were laid out for
constexpr double kSmallestPoints = 6.0;

// The largest size from `points` down, in half points to kSmallestPoints, at which `fits`.
template <typename Fits>
double LargestFitting(double points, Fits&& fits) {
  while (points > kSmallestPoints && !fits(points)) {
    points = std::max(kSmallestPoints, points - 0.5);
  }
  return points;
}

// A label that reports its clicks and every move of the pointer over it, and keeps those
// moves from reaching the form underneath.
class EventLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> on_click;
  std::function<void(QMouseEvent&)> on_move;

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        on_click) {
      on_click();
    }
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    event->accept();
    if (on_move) on_move(*event);
  }
  // A text changed after the form's font was fitted may be too wide for its box: it is
  // drawn smaller, down to a point size still easy to read, not cut off.
  void paintEvent(QPaintEvent* event) override {
    const QRect box = contentsRect();
    QFont font = this->font();
    font.setPointSizeF(LargestFitting(font.pointSizeF(), [&](double points) {
      QFont trial = font;
      trial.setPointSizeF(points);
      return wordWrap() || QFontMetrics(trial).horizontalAdvance(text()) <= box.width();
    }));
    if (font == this->font()) {
      QLabel::paintEvent(event);
      return;
    }
    QPainter painter(this);
    painter.setFont(font);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(box, static_cast<int>(alignment()), text());
  }
};


// Whether a control's text fits its box in the control's font, where the box is drawn too.
bool TextFits(const QWidget& control) {
  const QFontMetrics metrics(control.font());
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    const QRect box = label->contentsRect();
    return label->wordWrap() || (metrics.horizontalAdvance(label->text()) <= box.width() &&
                                 metrics.height() <= box.height());
  }
  if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
    return box->sizeHint().width() <= box->width() && metrics.height() <= box->height();
  }
  if (const auto* line = qobject_cast<const QLineEdit*>(&control)) {
    constexpr int kTextMargins = 2 * 2;  // Qt's on either side of the text
    const int frame = line->hasFrame() ? 2 * line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    return metrics.horizontalAdvance(line->text()) + kTextMargins + frame <= line->width() &&
           metrics.height() + frame <= line->height();
  }
  return true;
}

// The boxes were laid out for an 8-point dialog font, narrower than most desktops' faces.
// The controls that take the dialog font share the largest size, up to 8 points, at which
// each of their texts fits its box: none is cut, and none drawn smaller than its neighbours.
void FitDialogFont(QWidget& form) {
  std::vector<QWidget*> controls;
  for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->property(kDialogFontProperty).toBool()) controls.push_back(child);
  }
  if (controls.empty()) return;
  QFont font = form.font();
  const double desktop_points = font.pointSizeF() > 0 ? font.pointSizeF() : kDialogPoints;
  const auto use = [&](double points) {
    font.setPointSizeF(points);
    for (QWidget* control : controls) control->setFont(font);
  };
  const double points = LargestFitting(std::min(desktop_points, kDialogPoints), [&](double size) {
    use(size);
    return std::all_of(controls.begin(), controls.end(),
                       [](const QWidget* control) { return TextFits(*control); });
  });
  use(points);
}

// The controls of a form in the order of their tab indices, Qt's focus chain the same.
void OrderFocusChain(QWidget& form) {
  std::multimap<int, QWidget*> by_index;
  for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QVariant index = child->property(kTabIndexProperty);
    if (index.isValid() && child->focusPolicy() != Qt::NoFocus) {
      by_index.emplace(index.toInt(), child);
    }
  }
  QWidget* previous = nullptr;
  for (const auto& [index, widget] : by_index) {
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
  // The first one has the focus when the window opens.
  if (!by_index.empty()) by_index.begin()->second->setFocus(Qt::OtherFocusReason);
}

class QtControl : public NativeControl {
 public:
  QtControl(FormWindows& windows, QWidget* widget, const ControlSpec& layout, ControlEvents& events,
            std::int32_t twips_per_pixel_x, std::int32_t twips_per_pixel_y)
      : windows_(windows),
        widget_(widget),
        events_(events),
        twips_per_pixel_x_(twips_per_pixel_x > 0 ? twips_per_pixel_x : 15),
        twips_per_pixel_y_(twips_per_pixel_y > 0 ? twips_per_pixel_y : 15),
        form_(dynamic_cast<FormWidget*>(widget->parentWidget())) {
    widget_->setObjectName(QString::fromStdString(layout.name));
    Move(layout.left_twips, layout.top_twips, layout.width_twips, layout.height_twips);
    if (!layout.tool_tip.empty()) widget_->setToolTip(QString::fromStdString(layout.tool_tip));
    if (layout.font) {
      QFont font(QString::fromStdString(layout.font->name));
      font.setPointSizeF(layout.font->size_points);
      font.setWeight(static_cast<QFont::Weight>(std::clamp(layout.font->weight, 1, 1000)));
      font.setItalic(layout.font->italic);
      font.setUnderline(layout.font->underline);
      font.setStrikeOut(layout.font->strikeout);
      widget_->setFont(font);
    } else {
      widget_->setProperty(kDialogFontProperty, true);
    }
    if (layout.tab_index < 0) widget_->setFocusPolicy(Qt::NoFocus);
    widget_->setProperty(kTabIndexProperty, layout.tab_index);
    widget_->show();
    if (QWidget* form = widget_->parentWidget()) {
      OrderFocusChain(*form);
      FitDialogFont(*form);
    }
  }

  ~QtControl() override {
    *alive_ = false;
    if (!widget_) return;
    widget_->disconnect();
    if (auto* label = dynamic_cast<EventLabel*>(widget_.data())) {
      label->on_click = nullptr;
      label->on_move = nullptr;
    }
    if (delivering_ > 0) {
      // Gone from inside its own event: out of the form now, so the form's end cannot
      // take it along, and deleted once Qt has finished with that event.
      widget_->hide();
      widget_->setParent(nullptr);
      widget_->deleteLater();
    } else {
      delete widget_.data();
    }
  }

  void SetText(const std::string& text) override {
    const QString value = QString::fromStdString(text);
    if (auto* line = qobject_cast<QLineEdit*>(widget_)) {
      line->setText(value);
    } else if (auto* label = qobject_cast<QLabel*>(widget_)) {
      label->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget_)) {
      if (button->icon().isNull()) button->setText(value);
    }
  }

  std::string Text() const override {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget_)) return line->text().toStdString();
    if (const auto* label = qobject_cast<const QLabel*>(widget_)) return label->text().toStdString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget_)) {
      return button->text().toStdString();
    }
    return {};
  }

  void SetValue(std::int32_t value) override {
    if (auto* box = qobject_cast<QCheckBox*>(widget_)) {
      // Only the user's changes are reported: clicked is not raised by this.
      box->setChecked(value == 1);
    }
  }

  std::int32_t Value() const override {
    const auto* box = qobject_cast<const QCheckBox*>(widget_);
    return box && box->isChecked() ? 1 : 0;
  }

  void SetForeColor(std::int32_t color) override {
    if (!widget_) return;
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::WindowText, ColorOf(color));
    palette.setColor(QPalette::ButtonText, ColorOf(color));
    palette.setColor(QPalette::Text, ColorOf(color));
    widget_->setPalette(palette);
  }

  void SetSelStart(std::int32_t position) override {
    if (auto* line = qobject_cast<QLineEdit*>(widget_)) {
      line->deselect();
      line->setCursorPosition(Utf16Position(line->text(), position));
    }
  }

  std::int32_t SelStart() const override {
    const auto* line = qobject_cast<const QLineEdit*>(widget_);
    if (!line) return 0;
    const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    return Utf8Position(line->text(), start);
  }

  void Move(std::int32_t left_twips, std::int32_t top_twips, std::int32_t width_twips,
            std::int32_t height_twips) override {
    if (!widget_) return;
    widget_->setGeometry(TwipsToPixels(left_twips, twips_per_pixel_x_),
                         TwipsToPixels(top_twips, twips_per_pixel_y_),
                         TwipsToPixels(width_twips, twips_per_pixel_x_),
                         TwipsToPixels(height_twips, twips_per_pixel_y_));
  }

  // Only the picture box has a window of its own.
  WindowHandle Handle() const override { return 0; }

  // Runs a handler of the form; what it raises ends the program once Qt has returned.
  // The handler may unload the form, and so end this control and the form's window.
  template <typename Handler>
  void Deliver(Handler&& handler) {
    const std::shared_ptr<bool> alive = alive_;
    const QPointer<FormWidget> form = form_;
    FormWindows& windows = windows_;
    ++delivering_;
    if (form) form->BeginControlEvent();
    if (!windows.Errors().Run([&] { handler(events_); })) QCoreApplication::exit(1);
    if (form) form->EndControlEvent();
    if (*alive) --delivering_;
  }

  void DeliverMove(const QMouseEvent& event) {
    const QPointF position = event.position();
    const float x = static_cast<float>(std::floor(position.x()) * twips_per_pixel_x_);
    const float y = static_cast<float>(std::floor(position.y()) * twips_per_pixel_y_);
    const std::int16_t button = ButtonState(event.buttons());
    const std::int16_t shift = ShiftState(event.modifiers());
    Deliver([&](ControlEvents& events) { events.OnControlMouseMove(button, shift, x, y); });
  }

 private:
  FormWindows& windows_;
  QPointer<QWidget> widget_;
  ControlEvents& events_;
  std::int32_t twips_per_pixel_x_;
  std::int32_t twips_per_pixel_y_;
  std::int32_t delivering_ = 0;
  QPointer<FormWidget> form_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

QWidget& FormWidgetOf(NativeWindow& parent) {
  auto* window = dynamic_cast<QtWindow*>(&parent);
  if (!window || !window->Widget()) {
    throw PlatformError(error_number::kUnavailable, "No window for the control");
  }
  return *window->Widget();
}

QWidget* MakeWidget(QWidget& form, const ControlSpec& layout) {
  const QString caption = QString::fromStdString(layout.caption);
  switch (layout.kind) {
    case ControlKind::kLabel: {
      auto* label = new EventLabel(caption, &form);
      label->setMouseTracking(true);
      label->setFocusPolicy(Qt::NoFocus);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case ControlKind::kTextBox: {
      auto* line = new QLineEdit(caption, &form);
      line->setReadOnly(layout.read_only);
      return line;
    }
    case ControlKind::kCheckBox:
      return new QCheckBox(caption, &form);
    case ControlKind::kCommandButton: {
      auto* button = new QPushButton(&form);
      if (layout.picture) {
        const QImage image = ToQImage(*layout.picture);
        button->setIcon(QIcon(QPixmap::fromImage(image)));
        button->setIconSize(image.size());
      } else {
        button->setText(caption);
      }
      // Enter presses the button that has the focus; none is the form's default.
      button->setAutoDefault(true);
      return button;
    }
    case ControlKind::kImage: {
      auto* frame = new PictureFrame(&form, layout.picture ? ToQImage(*layout.picture) : QImage());
      frame->setFrameStyle(layout.border ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
      frame->setLineWidth(1);
      frame->setFocusPolicy(Qt::NoFocus);
      return frame;
    }
    case ControlKind::kPictureBox:
      break;
  }
  throw PlatformError(error_number::kUnavailable, "No such control on this platform");
}

}  // namespace

QImage ToQImage(const RgbPicture& picture) {
  const bool has_alpha = !picture.alpha.empty();
  QImage image(picture.width, picture.height,
               has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::size_t index = static_cast<std::size_t>(y) * picture.width + x;
      const int alpha = has_alpha ? picture.alpha[index] : 255;
      image.setPixel(x, y, qRgba(picture.rgb[index * 3], picture.rgb[index * 3 + 1],
                                 picture.rgb[index * 3 + 2], alpha));
    }
  }
  return image;
}

std::unique_ptr<NativeControl> CreateQtControl(FormWindows& windows, NativeWindow& parent,
                                               const ControlSpec& layout, ControlEvents& events,
                                               std::int32_t twips_per_pixel_x,
                                               std::int32_t twips_per_pixel_y) {
  QWidget* widget = MakeWidget(FormWidgetOf(parent), layout);
  auto control = std::make_unique<QtControl>(windows, widget, layout, events, twips_per_pixel_x,
                                             twips_per_pixel_y);
  QtControl* raw = control.get();
  if (auto* label = dynamic_cast<EventLabel*>(widget)) {
    label->on_click = [raw] { raw->Deliver([](ControlEvents& e) { e.OnControlClick(); }); };
    label->on_move = [raw](QMouseEvent& event) { raw->DeliverMove(event); };
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    QObject::connect(button, &QAbstractButton::clicked, [raw] {
      raw->Deliver([](ControlEvents& e) { e.OnControlClick(); });
    });
  }
  return control;
}

Qt::WindowFlags FormWindowFlags(const WindowSpec& layout) {
  Qt::WindowFlags flags = Qt::Window;
  if (!layout.border) flags |= Qt::FramelessWindowHint;
  if (layout.tool_window) {
    flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  }
  return flags;
}

bool HasDialogLook(const WindowSpec& layout) { return layout.tool_window; }

void ApplyFormLook(QWidget& form, const WindowSpec& layout) {
  if (layout.icon) form.setWindowIcon(QIcon(QPixmap::fromImage(ToQImage(*layout.icon))));
  if (HasDialogLook(layout)) form.setPalette(QApplication::palette(&form));
}

}  // namespace vortamis
