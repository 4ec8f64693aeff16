/*
 * Builds the memory details panel and keeps its labels in step with four sources. The sampler's
 * samples and granularity redraw every statistics row through showRows, and the holder watch's
 * list fills the holder rows. The level watcher's percentage moves the free-memory bar, and a
 * GuardWatch fills the guard row once followGuard is called. The refresh field and the sampler
 * pass the interval to each other by signals, the show and hide events tell the holder watch
 * whether the panel is on screen, and a change of layout direction realigns the figures.
 */
#include "DetailsPanel.h"

#include "GuardText.h"
#include "GuardWatch.h"
#include "HolderText.h"
#include "HolderWatch.h"
#include "LanguageTable.h"
#include "LevelWatcher.h"
#include "MemorySampler.h"
#include "NamedControls.h"
#include "Numbers.h"
#include "PressureText.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

namespace tavlin {

DetailsPanel::DetailsPanel(MemorySampler& sampler, LevelWatcher& watcher, HolderWatch& holders,
                           const LanguageTable& language, QWidget* parent)
    : QWidget(parent), m_sampler(sampler), m_holders(holders), m_language(language) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(1);
    grid->setColumnStretch(1, 1);

    // Every caption, 0 to 9, starts with the placeholder text; caption 8 gets its text just below
    // and caption 7 gets its own in showRows.
    for (int row = 0; row < int(m_caption.size()); ++row)
        m_caption[row] =
            namedLabel(QStringLiteral("lblCaption(%1)").arg(row), QStringLiteral("Label1"), this);
    m_caption[8]->setText(QStringLiteral("Available memory"));
    for (int row = 0; row < 8; ++row) {
        m_memStat[row] = namedLabel(QStringLiteral("lblMemStat(%1)").arg(row), QString(), this);
        // A "&" in a caption marks an access key; the value beside it is its partner.
        m_caption[row]->setBuddy(m_memStat[row]);
    }

    m_pressure = namedLabel(QStringLiteral("lblPressure"), QString(), this);
    m_holderCaption = namedLabel(QStringLiteral("lblHolders"), QString(), this);
    // Five name and size pairs, one per holder row, each name the buddy of its size.
    for (std::size_t i = 0; i < m_holderName.size(); ++i) {
        m_holderName[i] = namedLabel(QStringLiteral("lblHolderName(%1)").arg(i), QString(), this);
        m_holderSize[i] = namedLabel(QStringLiteral("lblHolderSize(%1)").arg(i), QString(), this);
        // A name from a desktop file is shown as the characters it holds.
        m_holderName[i]->setTextFormat(Qt::PlainText);
        m_holderName[i]->setBuddy(m_holderSize[i]);
    }
    m_caption[9]->setBuddy(m_pressure);
    m_guardCaption = namedLabel(QStringLiteral("lblGuard"), QString(), this);
    m_guardValue = namedLabel(QStringLiteral("lblGuardValue"), QString(), this);
    m_guardCaption->setBuddy(m_guardValue);
    // The guard row stays hidden until followGuard shows it; without a GuardWatch showGuard would
    // have nothing to read.
    m_guardCaption->hide();
    m_guardValue->hide();
    // Called only once every figure label exists, since alignFigures reaches all of them.
    alignFigures();

    m_progressBar2 = new QProgressBar(this);
    m_progressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    m_progressBar2->setRange(0, 100);
    m_progressBar2->setTextVisible(false);
    m_progressBar2->setFixedHeight(14);
    m_caption[8]->setBuddy(m_progressBar2);

    // Row 0 and its "%" stand together at the right, under the byte figures.
    auto* loadRow = new QHBoxLayout;
    loadRow->setSpacing(3);
    // The stretch pushes the load and its "%" to the far end of the column.
    loadRow->addStretch();
    loadRow->addWidget(m_memStat[0]);
    loadRow->addWidget(namedLabel(QStringLiteral("Label12"), QStringLiteral("%"), this));

    // From the top: row 1, row 0, the free-memory bar, rows 2 and 3, the pressure where there is
    // one; the hidden rows below.
    grid->addWidget(m_caption[1], 0, 0);
    grid->addWidget(m_memStat[1], 0, 1);
    grid->addWidget(m_caption[0], 1, 0);
    grid->addLayout(loadRow, 1, 1);
    grid->addWidget(m_caption[8], 2, 0);
    grid->addWidget(m_progressBar2, 2, 1);
    grid->addWidget(m_caption[2], 3, 0);
    grid->addWidget(m_memStat[2], 3, 1);
    grid->addWidget(m_caption[3], 4, 0);
    grid->addWidget(m_memStat[3], 4, 1);
    grid->addWidget(m_caption[9], 5, 0);
    grid->addWidget(m_pressure, 5, 1);
    // Rows 4 to 7 sit at grid rows 6 to 9, after the pressure row at 5, and stay hidden.
    for (int row = 4; row < 8; ++row) {
        grid->addWidget(m_caption[row], row + 2, 0);
        grid->addWidget(m_memStat[row], row + 2, 1);
        m_caption[row]->hide();
        m_memStat[row]->hide();
    }

    auto* refreshLabel = namedLabel(QStringLiteral("Label1"),
                                    QStringLiteral("&Display Refresh interval (msec)"), this);
    m_txtRefresh = new QLineEdit(this);
    m_txtRefresh->setObjectName(QStringLiteral("txtRefresh"));
    refreshLabel->setBuddy(m_txtRefresh);
    grid->addWidget(refreshLabel, 10, 0);
    grid->addWidget(m_txtRefresh, 10, 1);
    refreshLabel->hide();
    m_txtRefresh->hide();
    // The nearest guard and the largest holders under the figures, with a little room above
    // them.
    grid->setRowMinimumHeight(11, 4);
    grid->addWidget(m_guardCaption, 12, 0);
    grid->addWidget(m_guardValue, 12, 1);
    grid->addWidget(m_holderCaption, 13, 0, 1, 2);
    // Holder i goes to grid row 14 + i, so rows 14 to 18; the stretch on row 19 keeps the block at
    // the top.
    for (int i = 0; i < int(m_holderName.size()); ++i) {
        grid->addWidget(m_holderName[i], 14 + i, 0);
        grid->addWidget(m_holderSize[i], 14 + i, 1);
    }
    grid->setRowStretch(19, 1);

    // The figures of the sampler's newest sample: a listener before this one may have taken a
    // nested sample, whose figures then stand.
    connect(&m_sampler, &MemorySampler::sampled, this, &DetailsPanel::showRows);
    // A new granularity redraws every row too, since row 7 and caption 7 depend on it.
    connect(&m_sampler, &MemorySampler::granularityAnnounced, this, &DetailsPanel::showRows);
    showRows();

    // The sampler holds the interval's one copy; the hidden field shows it and hands on what
    // is typed into it.
    m_txtRefresh->setText(m_sampler.txtRefresh());
    connect(&m_sampler, &MemorySampler::txtRefreshChanged, m_txtRefresh,
            [this](const QString& text) {
                // The text typed comes back here; setting it again would move the cursor.
                if (m_txtRefresh->text() != text)
                    m_txtRefresh->setText(text);
            });
    // textEdited fires only on the user's typing, not on setText, so the echo through
    // txtRefreshChanged does not loop.
    connect(m_txtRefresh, &QLineEdit::textEdited, &m_sampler, &MemorySampler::setTxtRefresh);

    connect(&m_holders, &HolderWatch::changed, this, &DetailsPanel::showHolders);
    showHolders();

    connect(&watcher, &LevelWatcher::freePercentChanged, m_progressBar2, &QProgressBar::setValue);
    // The bar starts at the watcher's current value instead of waiting for its next change.
    m_progressBar2->setValue(watcher.ProgressBar2());
}

void DetailsPanel::alignFigures() {
    // AlignAbsolute makes Left and Right mean the screen's sides instead of being swapped in a
    // right-to-left layout, so the side is chosen here by the direction.
    const Qt::Alignment side = isRightToLeft() ? Qt::AlignLeft : Qt::AlignRight;
    for (QLabel* figure : m_memStat)
        figure->setAlignment(side | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_pressure->setAlignment(side | Qt::AlignAbsolute | Qt::AlignVCenter);
    for (QLabel* size : m_holderSize)
        size->setAlignment(side | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_guardValue->setAlignment(side | Qt::AlignAbsolute | Qt::AlignVCenter);
}

void DetailsPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        alignFigures();
}

void DetailsPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Together with hideEvent this tells the holder watch whether the panel is on screen.
    m_holders.setShown(true);
}

void DetailsPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_holders.setShown(false);
}

void DetailsPanel::showHolders() {
    // Rows beyond the list's length are emptied and hidden: with 3 holders, rows 0 to 2 show and
    // rows 3 and 4 go; the caption goes with an empty list.
    const auto& largest = m_holders.list().largest;
    m_holderCaption->setVisible(!largest.empty());
    for (std::size_t i = 0; i < m_holderName.size(); ++i) {
        const bool shown = i < largest.size();
        m_holderName[i]->setText(shown ? HolderText::name(largest[i]) : QString());
        m_holderSize[i]->setText(shown ? HolderText::size(largest[i], m_language) : QString());
        m_holderName[i]->setVisible(shown);
        m_holderSize[i]->setVisible(shown);
    }
}

void DetailsPanel::followGuard(const GuardWatch& guards) {
    m_guards = &guards;
    connect(m_guards, &GuardWatch::changed, this, &DetailsPanel::showGuard);
    showGuard();
    m_guardCaption->show();
    m_guardValue->show();
}

void DetailsPanel::showGuard() {
    // Set at each sample, so that a language chosen since shows at the next.
    m_guardCaption->setText(m_language.lines().value(GuardText::CaptionLine));
    m_guardValue->setText(GuardText::row(m_guards->nearest(), m_language));
}

QString DetailsPanel::rowText(const MemorySampler& sampler, int row) {
    const QString bytes = QStringLiteral(" Bytes");
    // Row 7 depends only on whether the granularity is shown, so it can hold a value before the
    // first sample.
    if (row == 7) {
        return sampler.granularityShown() ? formatMask(sampler.granularity()) + bytes
                                          : QString::fromLatin1(Placeholder);
    }
    if (!sampler.hasSample())
        return QString::fromLatin1(Placeholder);
    const MemoryStatus& status = sampler.status();
    // Rows 0 to 6 map to these seven figures in order: row 0 the load, row 1 total physical, row 2
    // available physical and so on; at() rejects a row outside 0 to 6.
    const std::array<std::int64_t, 7> figures{
        status.dwMemoryLoad,    status.dwTotalPhys,    status.dwAvailPhys,   status.dwTotalPageFile,
        status.dwAvailPageFile, status.dwTotalVirtual, status.dwAvailVirtual};
    const QString text = formatMask(figures.at(row));
    // Only the load, row 0, is a percentage, so only it lacks the " Bytes" suffix; its "%" is the
    // separate label beside it.
    return row == 0 ? text : text + bytes;
}

QString DetailsPanel::pressureRowText(const MemorySampler& sampler) {
    const auto& pressure = sampler.status().memoryPressure;
    return sampler.hasSample() && pressure ? pressureText(*pressure) : QString();
}

void DetailsPanel::showRows() {
    for (int row = 0; row < RowCount; ++row)
        m_memStat.at(row)->setText(rowText(m_sampler, row));
    const QString pressure = pressureRowText(m_sampler);
    m_pressure->setText(pressure);
    m_pressure->setVisible(!pressure.isEmpty());
    // Caption 9 appears and disappears with the pressure value, so a sample without pressure shows
    // neither.
    m_caption.at(9)->setVisible(!pressure.isEmpty());
    // Caption 7 shows its name only together with its figure; before that both hold the
    // placeholder.
    m_caption.at(7)->setText(m_sampler.granularityShown() ? QStringLiteral("Allocation granularity")
                                                          : QString::fromLatin1(Placeholder));
}

} // namespace tavlin
