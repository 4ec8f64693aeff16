#pragma once

#include <QToolButton>

namespace tavlin {

/// A flat button that shows a picture and no caption: the main window's panel buttons and its
/// About picture. Tab reaches it and Space or Enter presses it, as any button. It has no
/// caption to be read out, so assistive tools name it by its tooltip, in whatever language the
/// tooltip is in at the time.
class PictureButton : public QToolButton {
    Q_OBJECT
public:
    /// A button named `name` that shows the image `resource` at `pictureSize` logical pixels,
    /// centred in `size`.
    PictureButton(const QString& name, const QString& resource, const QSize& pictureSize,
                  const QSize& size, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavlin
