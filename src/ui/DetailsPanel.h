#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QProgressBar;

namespace tavlin {

class LevelWatcher;
class MemorySampler;

/// The contents of the memory details panel: the statistics rows `lblMemStat` 0 to 7 with
/// their captions `lblCaption` 0 to 7, the free-memory bar `ProgressBar2` with its caption
/// `lblCaption(8)`, and the hidden refresh-interval field `txtRefresh`. From the top it shows
/// row 1, row 0 with its "%" (`Label12`), the free-memory bar, rows 2 and 3; rows 4 to 7 and
/// the refresh interval are hidden. It shows the memory figures: the sampler's rows and
/// refresh interval, and the level watcher's free-memory percentage.
class DetailsPanel : public QWidget {
    Q_OBJECT
public:
    DetailsPanel(MemorySampler& sampler, LevelWatcher& watcher, QWidget* parent = nullptr);

private:
    void showRow(int row);

    MemorySampler& m_sampler;
    std::array<QLabel*, 9> m_caption{};
    std::array<QLabel*, 8> m_memStat{};
    QProgressBar* m_progressBar2 = nullptr;
    QLineEdit* m_txtRefresh = nullptr;
};

} // namespace tavlin
