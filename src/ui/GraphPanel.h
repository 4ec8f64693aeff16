#pragma once

#include "LoadGraphPicture.h"

#include <QWidget>

class QLabel;

namespace tavlin {

/// The contents of the graph panel: the drawing surface `picBarBox`, which shows the load
/// graph's bars, the dotted guide lines at 100 % (`Line2`, just above the surface), 0 %
/// (`Line4`, at its lower edge) and 50 % (`Line3` across the surface above the bars, `Line5`
/// continuing it to the right), and the scale labels `Label8` "100" and `Label11` "0" to the
/// right of the surface; in a right-to-left language all of it mirrored, the bars too (see
/// LoadGraphPicture). The panel lays itself out for whatever size it is given; the surface
/// takes all of it but the label column. The bars are the panel's own LoadGraphPicture: it is
/// redrawn whenever the graph records a value, and at the surface's own pixel size whenever
/// that changes, so that the bars stay sharp.
class GraphPanel : public QWidget {
    Q_OBJECT
public:
    explicit GraphPanel(LoadGraph& graph, QWidget* parent = nullptr);

    /// The drawing surface.
    QWidget* picBarBox() const { return m_picBarBox; }
    /// What the surface shows: the graph's bars, kept at the surface's size.
    const LoadGraphPicture& graphPicture() const { return m_picture; }

    /// What assistive tools say of the graph: its name, and the latest load after
    /// `loadCaption` (the memory load row's caption), kept up to date with every tick; where
    /// the latest tick has a memory pressure, also that after `pressureCaption`. The surface's
    /// tooltip is then the legend of the two series, with their colours and latest values.
    void setAccessibleTexts(const QString& name, const QString& loadCaption,
                            const QString& pressureCaption = {});

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut();
    /// The graph has recorded a value: the picture, the surface and the description follow.
    void showRecorded();
    void describeLoad();

    LoadGraph& m_graph;
    LoadGraphPicture m_picture;
    QString m_loadCaption;
    QString m_pressureCaption;
    QWidget* m_picBarBox = nullptr;
    QWidget* m_line2 = nullptr;
    QWidget* m_line3 = nullptr;
    QWidget* m_line4 = nullptr;
    QWidget* m_line5 = nullptr;
    QLabel* m_label8 = nullptr;
    QLabel* m_label11 = nullptr;
};

} // namespace tavlin
