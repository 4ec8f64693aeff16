#pragma once

#include <QWidget>

class QLabel;

namespace tavlin {

class LoadGraph;

/// The contents of the graph panel: the drawing surface `picBarBox`, which shows the load
/// graph's bars, the dotted guide lines at 100 % (`Line2`, just above the surface), 0 %
/// (`Line4`, at its lower edge) and 50 % (`Line3` across the surface above the bars, `Line5`
/// continuing it to the right), and the scale labels `Label8` "100" and `Label11` "0" to the
/// right of the surface. The panel lays itself out for whatever size it is given; the surface
/// takes all of it but the label column, and the graph redraws at the surface's own pixel size
/// so that the bars stay sharp. The surface sets the size of the graph's persistent image, so
/// one graph is shown by one panel.
class GraphPanel : public QWidget {
    Q_OBJECT
public:
    explicit GraphPanel(LoadGraph& graph, QWidget* parent = nullptr);

    /// The drawing surface.
    QWidget* picBarBox() const { return m_picBarBox; }

    /// What assistive tools say of the graph: its name, and the latest load after
    /// `loadCaption` (the memory load row's caption), kept up to date with every tick.
    void setAccessibleTexts(const QString& name, const QString& loadCaption);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut();
    void describeLoad();

    LoadGraph& m_graph;
    QString m_loadCaption;
    QWidget* m_picBarBox = nullptr;
    QWidget* m_line2 = nullptr;
    QWidget* m_line3 = nullptr;
    QWidget* m_line4 = nullptr;
    QWidget* m_line5 = nullptr;
    QLabel* m_label8 = nullptr;
    QLabel* m_label11 = nullptr;
};

} // namespace tavlin
