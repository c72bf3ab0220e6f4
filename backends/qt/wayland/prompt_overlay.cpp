#include "backends/qt/wayland/prompt_overlay.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPixmap>

#include "backends/qt/forms/child_watch.h"

namespace vortamis {
namespace {

// Tells when a widget comes onto the exclusive window (the password prompt), shows, hides,
// or may have been painted anew.
std::unique_ptr<QObject> WatchPrompt(QWidget& window, std::function<void(QWidget*)> on_widget,
                                     std::function<void()> on_change) {
  auto on_event = [&window, on_widget = std::move(on_widget),
                   on_change = std::move(on_change)](QObject* watched, QEvent* event) {
    switch (event->type()) {
      case QEvent::ChildAdded:
        if (watched == &window) {
          QObject* child = static_cast<QChildEvent*>(event)->child();
          if (child->isWidgetType()) on_widget(static_cast<QWidget*>(child));
        }
        break;
      case QEvent::UpdateRequest:
      case QEvent::Show:
      case QEvent::Hide:
        on_change();
        break;
      default:
        break;
    }
  };
  return std::make_unique<ChildWatch>(window, std::move(on_event));
}

}  // namespace

PromptOverlay::PromptOverlay(QWidget& window, std::function<void()> changed) {
  // Drawn once Qt has handled what changed it.
  due_.setSingleShot(true);
  due_.setInterval(0);
  QObject::connect(&due_, &QTimer::timeout, std::move(changed));
  watch_ = WatchPrompt(
      window, [this](QWidget* child) { prompt_ = child; }, [this] { due_.start(); });
}

PromptOverlay::~PromptOverlay() = default;

QRect PromptOverlay::Follow(QSize output_px, int scale) {
  const QRect before = rect_;
  if (Shown()) {
    // At the output's scale, as big as the compositor's other windows show on it.
    scale_ = scale;
    QPixmap pixmap(prompt_->size() * scale_);
    pixmap.setDevicePixelRatio(scale_);
    pixmap.fill(Qt::black);  // what the prompt leaves unpainted, as a grab of it showed
    prompt_->render(&pixmap);
    image_ = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    const QSize size = image_.size().boundedTo(output_px);
    rect_ = QRect(QPoint((output_px.width() - size.width()) / 2,
                         (output_px.height() - size.height()) / 2),
                  size);
  } else {
    image_ = QImage();
    rect_ = QRect();
  }
  if (before.isEmpty() && rect_.isEmpty()) return {};
  return before | rect_;
}

void PromptOverlay::Post(QEvent::Type type, QPointF output_px, Qt::MouseButtons buttons) const {
  if (!prompt_) return;
  // The prompt is drawn at the output's scale, from its top-left corner.
  const QPoint on_prompt = (output_px - QPointF(rect_.topLeft())).toPoint() / scale_;
  QWidget* target = prompt_->childAt(on_prompt);
  if (!target) target = prompt_;
  const QPointF at(target->mapFrom(prompt_.data(), on_prompt));
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QCoreApplication::postEvent(target, new QMouseEvent(type, at, at, button, buttons,
                                                      Qt::NoModifier));
}

}  // namespace vortamis
