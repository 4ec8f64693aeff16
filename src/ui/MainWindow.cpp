#include "MainWindow.h"

#include "MemorySampler.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>

namespace tavlin {

MainWindow::MainWindow(MemorySampler& sampler, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_sampler(sampler) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Tavlin - (physical memory monitor)"));
    setFixedSize(ClientWidth, ClientHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* layout = new QFormLayout(this);
    for (int row = 0; row < 8; ++row) {
        m_caption[row] = new QLabel(QStringLiteral("Label1"), this);
        m_caption[row]->setObjectName(QStringLiteral("lblCaption(%1)").arg(row));
        m_memStat[row] = new QLabel(m_sampler.row(row), this);
        m_memStat[row]->setObjectName(QStringLiteral("lblMemStat(%1)").arg(row));
        layout->addRow(m_caption[row], m_memStat[row]);
        const bool shown = row <= 3;
        m_caption[row]->setVisible(shown);
        m_memStat[row]->setVisible(shown);
    }
    connect(&m_sampler, &MemorySampler::rowChanged, this, &MainWindow::showRow);
}

void MainWindow::showRow(int row) {
    m_memStat.at(row)->setText(m_sampler.row(row));
    if (row == 7)
        m_caption.at(7)->setText(m_sampler.granularityCaption());
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        hide();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The program lives in the tray: closing the window only hides it.
    event->ignore();
    hide();
}

} // namespace tavlin
