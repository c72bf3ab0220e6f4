#pragma once

#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace vortamis {

// The password prompt that Qt lays out on the exclusive form (which shows nowhere), drawn
// by us over the middle of the picture's output, at that output's scale, and given the
// pointer's events where it lies.
class PromptOverlay {
 public:
  // `changed` runs once Qt has handled what may have changed the prompt.
  PromptOverlay(QWidget& window, std::function<void()> changed);
  ~PromptOverlay();
  PromptOverlay(const PromptOverlay&) = delete;
  PromptOverlay& operator=(const PromptOverlay&) = delete;

  bool Shown() const { return prompt_ && prompt_->isVisible(); }
  // Draws the prompt anew for an output of `output_px` pixels at `scale`; the output's
  // pixels it covered before or covers now (empty when neither).
  QRect Follow(QSize output_px, int scale);
  // In the output's pixels; empty while it does not show.
  const QRect& Rect() const { return rect_; }
  const QImage& Image() const { return image_; }
  // A pointer event at `output_px` to the prompt's widget there.
  void Post(QEvent::Type type, QPointF output_px, Qt::MouseButtons buttons) const;

 private:
  std::unique_ptr<QObject> watch_;
  QPointer<QWidget> prompt_;
  QTimer due_;
  QImage image_;
  QRect rect_;
  int scale_ = 1;  // the output's pixels per pixel of the prompt's widgets
};

}  // namespace vortamis
