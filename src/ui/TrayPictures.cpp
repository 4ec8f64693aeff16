#include "TrayPictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace tavlin::TrayPictures {

namespace {

struct Colours {
    QColor fill;
    QColor rim;
};

Colours coloursOf(TrayPicture level) {
    switch (level) {
    case TrayPicture::Red:
        return {QColor(0xE0, 0x20, 0x20), QColor(0x7A, 0x0E, 0x0E)};
    case TrayPicture::Yellow:
        return {QColor(0xF2, 0xB8, 0x00), QColor(0x6E, 0x52, 0x00)};
    case TrayPicture::Green:
        break;
    }
    return {QColor(0x22, 0xA8, 0x3A), QColor(0x0E, 0x5A, 0x1C)};
}

/// While a run frees memory: a slate blue that no level uses.
const Colours BusyColours{QColor(0x35, 0x6A, 0xC4), QColor(0x16, 0x30, 0x62)};

QString resourceOf(TrayPicture level) {
    switch (level) {
    case TrayPicture::Red:
        return QStringLiteral(":/assets/tray_red.png");
    case TrayPicture::Yellow:
        return QStringLiteral(":/assets/tray_yellow.png");
    case TrayPicture::Green:
        break;
    }
    return QStringLiteral(":/assets/tray_green.png");
}

QImage blank(int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

/// The disc of the plain pictures, on a design grid of 256 units (the 16 px picture's grid, one
/// pixel = 16 units): a light halo for dark trays, a dark rim for light ones, the coloured
/// disc. The painter is left on that grid.
void drawRound(QPainter& painter, const Colours& colours, int pixels) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / 256.0, pixels / 256.0);
    painter.setPen(Qt::NoPen);
    const QPointF centre(128, 128);
    painter.setBrush(QColor(255, 255, 255, 0xC0));
    painter.drawEllipse(centre, 126, 126);
    painter.setBrush(colours.rim);
    painter.drawEllipse(centre, 114, 114);
    painter.setBrush(colours.fill);
    painter.drawEllipse(centre, 96, 96);
}

/// The level's disc with a white chip on it, two pins on each side.
QImage drawDisc(TrayPicture level, int pixels) {
    QImage image = blank(pixels);
    QPainter painter(&image);
    drawRound(painter, coloursOf(level), pixels);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(80, 64, 96, 128));
    for (const qreal y : {96.0, 144.0}) {
        painter.drawRect(QRectF(64, y, 16, 16));
        painter.drawRect(QRectF(176, y, 16, 16));
    }
    return image;
}

/// A rounded square of `colours`, the shape of the pictures that carry the load.
QRectF drawSquare(QPainter& painter, const Colours& colours, int pixels) {
    // A rim of one pixel per 16 keeps the square apart from light and dark panels alike.
    const qreal rim = std::max(1.0, pixels / 16.0);
    const QRectF outer(0, 0, pixels, pixels);
    const qreal radius = pixels / 6.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.rim);
    painter.drawRoundedRect(outer, radius, radius);
    painter.setBrush(colours.fill);
    const QRectF inner = outer.adjusted(rim, rim, -rim, -rim);
    painter.drawRoundedRect(inner, radius - rim / 2, radius - rim / 2);
    return inner;
}

/// The load written on a rounded square of the level's colour.
QImage drawLoad(TrayPicture level, int load, int pixels) {
    QImage image = blank(pixels);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = drawSquare(painter, coloursOf(level), pixels);

    // The digits as outlines, scaled into the box: the height of the box, and narrower where
    // three digits would not fit otherwise.
    const QString text = QString::number(std::clamp(load, 0, 100));
    // Three digits squeezed into a small square run together: there they are written in the
    // narrow face, and as tall as the square allows.
    const bool tight = text.size() > 2 && pixels <= 24;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Bold);
    font.setStretch(tight ? QFont::Condensed : QFont::Unstretched);
    font.setPixelSize(100);
    QPainterPath digits;
    digits.addText(0, 0, font, text);
    const QRectF shape = digits.boundingRect();
    if (shape.isEmpty())
        return image;
    const qreal side = tight ? 0 : pixels / 32.0;
    const qreal top = tight ? pixels / 16.0 : pixels / 8.0;
    const QRectF box = inner.adjusted(side, top, -side, -top);
    const qreal height = box.height() / shape.height();
    const qreal width = std::min(height, box.width() / shape.width());
    QTransform place;
    place.translate(box.center().x(), box.center().y());
    place.scale(width, height);
    place.translate(-shape.center().x(), -shape.center().y());
    painter.setBrush(digitColour(level));
    painter.drawPath(place.map(digits));
    return image;
}

/// A white arrow turning clockwise round `centre`, three quarters of a turn from the top, its
/// head at the end: the sign of work going on. `radius` reaches the middle of the stroke.
void drawTurningArrow(QPainter& painter, QPointF centre, qreal radius, qreal width) {
    constexpr qreal start = 90;   // degrees counter-clockwise from three o'clock: the top
    constexpr qreal sweep = -270; // clockwise, ending at nine o'clock
    const QRectF round(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(round, start);
    arc.arcTo(round, start, sweep);
    painter.strokePath(arc, QPen(Qt::white, width, Qt::SolidLine, Qt::FlatCap));
    // The head: a triangle across the stroke's end, pointing on along the circle. Screen y grows
    // downward, so the point at angle a is centre + radius·(cos a, −sin a).
    const qreal end = qDegreesToRadians(start + sweep);
    const QPointF outward(std::cos(end), -std::sin(end));
    const QPointF ahead(std::sin(end), std::cos(end));
    const QPointF base = centre + outward * radius;
    const qreal half = width * 1.3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(
        QPolygonF{base + outward * half, base - outward * half, base + ahead * (width * 1.6)});
}

} // namespace

QImage drawBusy(bool loadShown, int pixels) {
    if (pixels <= 0)
        return {};
    QImage image = blank(pixels);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (loadShown) {
        const QRectF inner = drawSquare(painter, BusyColours, pixels);
        drawTurningArrow(painter, inner.center(), inner.width() * 0.27, inner.width() * 0.15);
    } else {
        drawRound(painter, BusyColours, pixels);
        drawTurningArrow(painter, QPointF(128, 128), 52, 30);
    }
    return image;
}

QIcon busyIcon(bool loadShown) {
    QIcon icon;
    for (const int pixels : Sizes)
        icon.addPixmap(QPixmap::fromImage(drawBusy(loadShown, pixels)));
    return icon;
}

QColor digitColour(TrayPicture level) {
    return level == TrayPicture::Yellow ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white);
}

QImage draw(TrayPicture level, std::optional<int> load, int pixels) {
    if (pixels <= 0)
        return {};
    if (load)
        return drawLoad(level, *load, pixels);
    if (pixels == 16) {
        const QImage tuned(resourceOf(level));
        if (!tuned.isNull())
            return tuned.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return drawDisc(level, pixels);
}

QIcon icon(TrayPicture level, std::optional<int> load) {
    QIcon icon;
    for (const int pixels : Sizes)
        icon.addPixmap(QPixmap::fromImage(draw(level, load, pixels)));
    return icon;
}

} // namespace tavlin::TrayPictures
