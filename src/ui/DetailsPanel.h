#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QProgressBar;

namespace tavlin {

class GuardWatch;
class HolderWatch;
class LanguageTable;
class LevelWatcher;
class MemorySampler;

/// The contents of the memory details panel: the statistics rows `lblMemStat` 0 to 7 with
/// their captions `lblCaption` 0 to 7, the free-memory bar `ProgressBar2` with its caption
/// `lblCaption(8)`, and the hidden refresh-interval field `txtRefresh`. From the top it shows
/// row 1, row 0 with its "%" (`Label12`), the free-memory bar, rows 2 and 3; rows 4 to 7 and
/// the refresh interval are hidden. It shows the memory figures: the sampler's last sample and
/// granularity as the statistics rows' texts, its refresh interval, and the level watcher's
/// free-memory percentage. Below row 3 the memory pressure (`lblPressure`, captioned by
/// `lblCaption(9)` with the language's line 199), only while the last sample reports one:
/// Linux with pressure stall information, never Windows. Below the figures, where the system
/// offers the list, the five largest holders of memory (`lblHolders` with line 210 over
/// `lblHolderName(0..4)` and `lblHolderSize(0..4)`), kept fresh while the panel is on screen.
/// Above them, once the panel follows a GuardWatch, the nearest out-of-memory guard and the
/// machine's distance to it (`lblGuard` with line 215, `lblGuardValue`).
class DetailsPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int RowCount = 8;
    /// What a row holds before its first value: no number.
    static constexpr const char* Placeholder = "Label1";

    DetailsPanel(MemorySampler& sampler, LevelWatcher& watcher, HolderWatch& holders,
                 const LanguageTable& language, QWidget* parent = nullptr);

    /// The text of statistics row `row` (0 to 7) for the sampler as it stands: the figure with
    /// the mask, followed by " Bytes" on rows 1 to 7; row 0, the load, has no suffix (a load of
    /// 0 % gives an empty text). Rows 0 to 6 hold the placeholder before the first sample, row
    /// 7 until the granularity is shown.
    static QString rowText(const MemorySampler& sampler, int row);
    /// The memory pressure of the sampler's last sample as the panel shows it ("3.25 %"); empty
    /// before the first sample and where the system reports none.
    static QString pressureRowText(const MemorySampler& sampler);

    /// Shows the nearest out-of-memory guard of `guards` from now on, at each of its samples.
    void followGuard(const GuardWatch& guards);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    /// Shows every row as the sampler stands now.
    void showRows();
    /// Shows the holders' last list; the rows go when there is none.
    void showHolders();
    /// Shows the nearest guard of the followed GuardWatch, in the language as it is now.
    void showGuard();
    /// The figures at the far side from their captions, as the window reads: at the right,
    /// or at the left in a right-to-left language, like the load and its "%". A label would
    /// otherwise align a figure by the figure's own direction, always left to right.
    void alignFigures();

    MemorySampler& m_sampler;
    HolderWatch& m_holders;
    const LanguageTable& m_language;
    std::array<QLabel*, 10> m_caption{};
    std::array<QLabel*, 8> m_memStat{};
    QLabel* m_pressure = nullptr;
    QProgressBar* m_progressBar2 = nullptr;
    QLineEdit* m_txtRefresh = nullptr;
    QLabel* m_holderCaption = nullptr;
    std::array<QLabel*, 5> m_holderName{};
    std::array<QLabel*, 5> m_holderSize{};
    const GuardWatch* m_guards = nullptr;
    QLabel* m_guardCaption = nullptr;
    QLabel* m_guardValue = nullptr;
};

} // namespace tavlin
