#include "GraphPanel.h"

#include "LoadGraph.h"
#include "PressureText.h"

#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace tavlin {

namespace {

const QColor kGuideColour(192, 192, 192);
const QColor kScaleColour(128, 128, 128);
/// Pixels between the surface and the scale labels.
constexpr int kLabelGap = 3;

/// The drawing surface: shows the panel's picture of the load graph, which is kept at the
/// surface's own size in device pixels, so it is copied pixel for pixel.
class BarBox : public QWidget {
public:
    BarBox(LoadGraphPicture& picture, QWidget* parent) : QWidget(parent), m_picture(picture) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        fitSurface();
    }

    void paintEvent(QPaintEvent* event) override {
        // The screen, and with it the device pixel ratio, may have changed since the last
        // resize; fitting again costs nothing when nothing changed.
        fitSurface();
        QPainter painter(this);
        const QImage& picture = m_picture.picture();
        if (picture.isNull())
            painter.fillRect(event->rect(), Qt::white);
        else
            painter.drawImage(rect(), picture);
    }

private:
    void fitSurface() { m_picture.setSurfaceSize(size(), devicePixelRatioF()); }

    LoadGraphPicture& m_picture;
};

/// A horizontal dotted guide line, one pixel high: a dot on every other pixel. The dots keep
/// to the even columns of the window, so two lines at the same height join without a seam.
class GuideLine : public QWidget {
public:
    GuideLine(const QString& name, QWidget* parent) : QWidget(parent) {
        setObjectName(name);
        // It is drawn over the bars and must not take their clicks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int phase = mapTo(window(), QPoint(0, 0)).x() & 1;
        for (int x = phase; x < width(); x += 2)
            painter.fillRect(x, 0, 1, height(), kGuideColour);
    }
};

QLabel* scaleLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kScaleColour);
    label->setPalette(palette);
    return label;
}

} // namespace

GraphPanel::GraphPanel(LoadGraph& graph, QWidget* parent)
    : QWidget(parent), m_graph(graph), m_picture(graph) {
    setObjectName(QStringLiteral("graphPanel"));
    m_picBarBox = new BarBox(m_picture, this);
    m_picBarBox->setObjectName(QStringLiteral("picBarBox"));
    m_line2 = new GuideLine(QStringLiteral("Line2"), this);
    m_line4 = new GuideLine(QStringLiteral("Line4"), this);
    m_line5 = new GuideLine(QStringLiteral("Line5"), this);
    // The mid line lies on the surface, above the bars.
    m_line3 = new GuideLine(QStringLiteral("Line3"), m_picBarBox);
    m_label8 = scaleLabel(QStringLiteral("Label8"), QStringLiteral("100"), this);
    m_label11 = scaleLabel(QStringLiteral("Label11"), QStringLiteral("0"), this);
    layOut();
    connect(&m_graph, &LoadGraph::recorded, this, &GraphPanel::showRecorded);
}

void GraphPanel::showRecorded() {
    m_picture.redraw();
    m_picBarBox->update();
    describeLoad();
}

void GraphPanel::setAccessibleTexts(const QString& name, const QString& loadCaption,
                                    const QString& pressureCaption) {
    m_picBarBox->setAccessibleName(name);
    m_loadCaption = loadCaption;
    m_pressureCaption = pressureCaption;
    describeLoad();
}

void GraphPanel::describeLoad() {
    // The newest tick, as the details rows show it: "Memory load: 42 %", and where the system
    // measures it "Memory pressure: 3.25 %".
    const QString load =
        QStringLiteral("%1 %2 %").arg(m_loadCaption).arg(m_graph.LoadHistory().back()).trimmed();
    const std::optional<double> newest = m_graph.pressureHistory().back();
    const QString pressure =
        newest ? QStringLiteral("%1 %2").arg(m_pressureCaption, pressureText(*newest)).trimmed()
               : QString();
    const QString text = pressure.isEmpty() ? load : load + QStringLiteral(", ") + pressure;
    if (m_picBarBox->accessibleDescription() != text)
        m_picBarBox->setAccessibleDescription(text);

    // Without a pressure the bars need no legend.
    QString legend;
    if (!pressure.isEmpty()) {
        const auto entry = [](const QColor& colour, const QString& text) {
            return QStringLiteral("<span style=\"color:%1\">&#9632;</span> %2")
                .arg(colour.name(), text.toHtmlEscaped());
        };
        legend = entry(LoadGraphPicture::barColour(), load) + QStringLiteral("<br>") +
                 entry(LoadGraphPicture::pressureColour(), pressure);
    }
    if (m_picBarBox->toolTip() != legend)
        m_picBarBox->setToolTip(legend);
}

QSize GraphPanel::sizeHint() const {
    return {330, 110};
}

QSize GraphPanel::minimumSizeHint() const {
    const QSize label = m_label8->sizeHint();
    return {label.width() + kLabelGap + 100, 2 * label.height() + 3};
}

void GraphPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void GraphPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        layOut();
        m_picBarBox->update();
    }
}

void GraphPanel::layOut() {
    // Rows from the top: Line2, the surface, Line4. Columns from the left: the surface, a
    // gap, the labels. Sizes in device-independent pixels. A right-to-left language mirrors
    // the columns and the bars: the labels stand at the left, where the newest bar is.
    const QRect panel = rect();
    const auto place = [this, &panel](QWidget* widget, const QRect& leftToRight) {
        widget->setGeometry(QStyle::visualRect(layoutDirection(), panel, leftToRight));
    };
    m_picture.setMirrored(layoutDirection() == Qt::RightToLeft);
    const QSize label = m_label8->sizeHint().expandedTo(m_label11->sizeHint());
    const int labelColumn = label.width() + kLabelGap;
    const int surfaceWidth = std::max(1, width() - labelColumn);
    const int surfaceHeight = std::max(1, height() - 2);
    const QRect surface(0, 1, surfaceWidth, surfaceHeight);
    place(m_picBarBox, surface);

    place(m_line2, QRect(surface.left(), surface.top() - 1, surface.width(), 1));
    place(m_line4, QRect(surface.left(), surface.bottom() + 1, surface.width(), 1));
    // The row where a bar of 50 ends: y = 50 maps to half the surface's height. The mid line
    // crosses the whole surface, the same in either direction.
    const int middle = surface.height() / 2;
    m_line3->setGeometry(0, middle, surface.width(), 1);
    place(m_line5, QRect(surface.right() + 1, surface.top() + middle,
                         std::max(0, width() - surface.right() - 1), 1));

    const int labelLeft = width() - label.width();
    place(m_label8, QRect(labelLeft, 0, label.width(), label.height()));
    place(m_label11, QRect(labelLeft, height() - label.height(), label.width(), label.height()));
}

} // namespace tavlin
