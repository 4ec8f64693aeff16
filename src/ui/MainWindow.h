#pragma once

#include <QWidget>

#include <array>

class QLabel;

namespace tavlin {

class MemorySampler;

/// The main window `Main`: the memory figures, and the panels that later work fills in.
/// It is created hidden, hides itself when minimised, and its title-bar close only hides it
/// to the tray.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 362;
    static constexpr int ClientHeight = 465;

    explicit MainWindow(MemorySampler& sampler, QWidget* parent = nullptr);

    QLabel* memStat(int row) const { return m_memStat.at(row); }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showRow(int row);

    MemorySampler& m_sampler;
    std::array<QLabel*, 8> m_caption{};
    std::array<QLabel*, 8> m_memStat{};
};

} // namespace tavlin
