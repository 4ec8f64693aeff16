#pragma once

#include <QColor>
#include <QWidget>

namespace tavlin {

/// A filled shape of one colour with no border: the orange bands and markers of the main
/// window and its grey separator line. Controls may be laid out on it, as on the footer.
class Shape : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, Circle };

    Shape(Kind kind, const QColor& colour, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    QColor m_colour;
};

} // namespace tavlin
