// Every shipped language in the real main window, with made-up memory figures: each panel
// and the log overlay is saved as a PNG for a look by eye, and the layout is checked for
// texts that do not fit their controls and for controls that overlap.

#include "CaptionBinding.h"
#include "GraphPanel.h"
#include "LoadGraph.h"
#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tavlin;
using namespace tavlin::test;

namespace {

const QString kScreenshotDir = QStringLiteral(TAVLIN_SCREENSHOT_DIR);

/// A machine with 64 GiB, 57 % in use and a paging file, so that the figures are long.
MemoryStatus bigMachine() {
    MemoryStatus s;
    s.dwMemoryLoad = 57;
    s.dwTotalPhys = 68719476736;
    s.dwAvailPhys = 29549374464;
    s.dwTotalPageFile = 85899345920;
    s.dwAvailPageFile = 46729543680;
    s.dwTotalVirtual = 140737488289792;
    s.dwAvailVirtual = 140737000000000;
    return s;
}

bool coveredByLog(const QWidget* widget, const QWidget* log) {
    if (!log->isVisible())
        return false;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == log)
            return false;
        if (w->objectName().startsWith(QStringLiteral("Frame")))
            return true;
    }
    return false;
}

/// The named controls that a person sees in the window's current state.
QList<QWidget*> seenControls(QWidget* window) {
    const QWidget* log = window->findChild<QWidget*>(QStringLiteral("Frame_Log"));
    QList<QWidget*> seen;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Named controls of the window; Qt names the inner parts of its own widgets "qt_...".
        if (widget->objectName().isEmpty() ||
            widget->objectName().startsWith(QStringLiteral("qt_")) || !widget->isVisible())
            continue;
        const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
        // The fields of the last run lie below the client area on purpose.
        if (!window->rect().intersects(inWindow))
            continue;
        if (coveredByLog(widget, log))
            continue;
        seen.append(widget);
    }
    return seen;
}

QString describe(const QWidget* widget, const QString& problem) {
    return widget->objectName() + QStringLiteral(": ") + problem;
}

/// Problems a person would see: cut texts, squeezed panels, controls that overlap or stick
/// out of their panel.
QStringList layoutProblems(QWidget* window) {
    QStringList problems;
    const QList<QWidget*> seen = seenControls(window);
    const QWidget* graphHost = window->findChild<QWidget*>(QStringLiteral("graphHost"));
    QList<QPair<QWidget*, QRect>> leaves;
    for (QWidget* widget : seen) {
        const QSize hint = widget->sizeHint();
        if (!widget->parentWidget()->rect().contains(widget->geometry()))
            problems << describe(widget, QStringLiteral("sticks out of its parent"));
        if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            const QSize min = box->minimumSizeHint();
            if (min.width() > box->width() || min.height() > box->height())
                problems << describe(widget, QStringLiteral("needs %1x%2, has %3x%4")
                                                 .arg(min.width())
                                                 .arg(min.height())
                                                 .arg(box->width())
                                                 .arg(box->height()));
            continue;
        }
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        const bool hasText =
            (label && !label->text().isEmpty()) || (button && !qobject_cast<QToolButton*>(widget));
        if (hasText && (hint.width() > widget->width() || hint.height() > widget->height()))
            problems << describe(widget, QStringLiteral("text needs %1x%2, has %3x%4")
                                             .arg(hint.width())
                                             .arg(hint.height())
                                             .arg(widget->width())
                                             .arg(widget->height()));
        if (const auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // Room for as many digits as the user may type, inside the frame's margins.
            const int digits =
                edit->fontMetrics().horizontalAdvance(QString(edit->maxLength(), QLatin1Char('8')));
            if (digits + 8 > edit->width())
                problems << describe(widget, QStringLiteral("too narrow for its digits"));
        }
        const QString name = widget->objectName();
        if (name == QStringLiteral("Shape1") || name == QStringLiteral("Shape2") ||
            name == QStringLiteral("Shape5") || name == QStringLiteral("graphHost"))
            continue; // backgrounds and containers
        if (graphHost->isAncestorOf(widget))
            continue; // the graph's guide lines lie over its surface on purpose
        leaves.append({widget, QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())});
    }
    for (int i = 0; i < leaves.size(); ++i)
        for (int j = i + 1; j < leaves.size(); ++j)
            if (leaves[i].second.intersects(leaves[j].second))
                problems << leaves[i].first->objectName() + QStringLiteral(" overlaps ") +
                                leaves[j].first->objectName();
    return problems;
}

} // namespace

class TestScreenshots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(QDir().mkpath(kScreenshotDir)); }

    void languages_data() {
        QTest::addColumn<QString>("drv");
        const QDir lang(sourceDir() + QStringLiteral("/lang"));
        const QStringList folders = lang.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QVERIFY2(!folders.isEmpty(), qPrintable(lang.path()));
        for (const QString& name : folders)
            QTest::newRow(qPrintable(name))
                << lang.filePath(name + QLatin1Char('/') + name + QStringLiteral(".drv"));
    }

    void languages() {
        QFETCH(QString, drv);
        const QString name = QFileInfo(drv).completeBaseName();
        MainWindowFixture f;
        f.loadLanguage(readFile(drv));
        QVERIFY2(f.language.lines().size() > 193, qPrintable(drv));

        // The graph as the program shows it, with a minute of varying load behind it.
        LoadGraph graph(f.sampler);
        auto* graphLayout = new QVBoxLayout(f.window->graphHost());
        graphLayout->setContentsMargins(0, 0, 0, 0);
        graphLayout->addWidget(new GraphPanel(graph));
        MemoryStatus status = bigMachine();
        f.sampler.readGranularity();
        f.sampler.showGranularity();
        for (int tick = 0; tick < 60; ++tick) {
            status.dwMemoryLoad = 40 + (tick * 7) % 45;
            f.memory.setStatus(status);
            f.sampler.RefreshMemStat();
            graph.Timer_Graph_Timer();
        }
        f.memory.setStatus(bigMachine());
        f.sampler.RefreshMemStat();
        f.runPanel.setCombo1(QStringList{QStringLiteral("8"), QStringLiteral("16"),
                                         QStringLiteral("32"), QStringLiteral("64"),
                                         QStringLiteral("1024"), QStringLiteral("65536")});
        f.runPanel.setLblCantFree(f.language.LineText(91));
        f.runPanel.setLblCantFreeVisible(true);
        f.runPanel.setProgressVisible(true);
        f.runPanel.setProgressValue(40);
        f.state.setTxtMB(QStringLiteral("123456"));
        f.log.clearAndWriteHeader();
        f.log.append(ActivityLog::blankEntry());
        f.log.append(f.language.LineText(64) + QLatin1Char(' ') + ActivityLog::timestamp());
        f.log.append(ActivityLog::blankEntry());
        f.log.append(f.language.LineText(62) + QLatin1Char(' ') + ActivityLog::timestamp());
        f.log.append(f.language.LineText(60) + QLatin1Char(' ') + f.sampler.row(0) +
                     QStringLiteral(" %"));
        f.log.append(f.language.LineText(30) + QLatin1Char(' ') + f.sampler.row(2));
        f.log.append(f.language.LineText(91));
        CaptionBinding::Get_Language_Main(f.language, *f.window);

        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));

        const struct {
            const char* panel;
            const char* button; // clicked to get there
        } states[] = {{"details", nullptr}, {"config", "CoolButton2"}, {"log", "CoolButton4"}};
        for (const auto& state : states) {
            if (state.button)
                f.find<QAbstractButton>(state.button)->click();
            const QString file = QStringLiteral("%1/main-%2-%3.png")
                                     .arg(kScreenshotDir, name, QLatin1String(state.panel));
            QVERIFY2(f.window->grab().save(file), qPrintable(file));
            const QStringList problems = layoutProblems(f.window.get());
            QVERIFY2(problems.isEmpty(),
                     qPrintable(QLatin1String(state.panel) + QStringLiteral(": ") +
                                problems.join(QStringLiteral("; "))));
        }
    }
};

QTEST_MAIN(TestScreenshots)
#include "test_screenshots.moc"
