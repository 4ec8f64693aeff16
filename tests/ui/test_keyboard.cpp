// The windows with the keyboard alone: the Tab key goes through the controls in reading
// order and each shows that it has the focus; the access keys of the captions work in every
// shipped language; Space and Enter press the picture buttons, Enter in the size field asks
// for a run, and Escape leaves the About window and the language chooser.

#include "CaptionBinding.h"
#include "MainWindowFixture.h"
#include "ShippedInstallation.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// Shows `window` and makes it the active window, as the window manager does when it opens.
bool activate(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

QString focusName() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

/// The main window in a language, shown and active, with one of its panels shown.
struct ActiveMainWindow : MainWindowFixture {
    explicit ActiveMainWindow(const QByteArray& languageBytes = numberedLines(194),
                              const QString& panel = QStringLiteral("details")) {
        loadLanguage(languageBytes);
        CaptionBinding::Get_Language_Main(language, *window);
        log.clearAndWriteHeader(); // as at every start
        if (panel == QLatin1String("config"))
            find<QToolButton>("CoolButton2")->click();
        else if (panel == QLatin1String("log"))
            find<QToolButton>("CoolButton4")->click();
        activate(*window);
    }
};

/// One of the program's windows, open and active: "main <panel>", "About", "chooser" (normal
/// mode, a language folder open so that OK is available) or "chooser first run".
struct AnyWindow {
    std::unique_ptr<ActiveMainWindow> main;
    std::unique_ptr<ShippedInstallation> installation;
    QPointer<QWidget> dialog; // deletes itself when it closes
    QWidget* window = nullptr;

    AnyWindow(const QString& kind, const QString& language = QStringLiteral("English")) {
        if (kind.startsWith(QLatin1String("main "))) {
            main = std::make_unique<ActiveMainWindow>(readFile(shippedLanguageFile(language)),
                                                      kind.mid(5));
            window = main->window.get();
            return;
        }
        installation = std::make_unique<ShippedInstallation>(language, kind.endsWith("first run"));
        if (kind == QLatin1String("About"))
            dialog = installation->openAbout().release();
        else
            dialog = installation->openChooser(QStringLiteral("English")).release();
        window = dialog.data();
        activate(*window);
    }
    ~AnyWindow() { delete dialog.data(); }
};

/// The names of the controls that the Tab key reaches, one turn round the window from the
/// control after `start`.
QStringList tabTurn(QWidget& window, const QString& start, int count) {
    window.findChild<QWidget*>(start)->setFocus(Qt::TabFocusReason);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        names << focusName();
    }
    return names;
}

/// The shown controls of `window` whose caption marks an access key, with that key:
/// buttons and check boxes, and labels that lead to another control.
QList<QPair<QWidget*, QKeySequence>> accessKeys(QWidget& window) {
    QList<QPair<QWidget*, QKeySequence>> keys;
    for (auto* button : window.findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() &&
            !QKeySequence::mnemonic(button->text()).isEmpty())
            keys.append({button, QKeySequence::mnemonic(button->text())});
    for (auto* label : window.findChildren<QLabel*>())
        if (label->isVisible() && label->buddy() &&
            !QKeySequence::mnemonic(label->text()).isEmpty())
            keys.append({label, QKeySequence::mnemonic(label->text())});
    return keys;
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void tabOrder_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("order");
        const QStringList top = {"Image2", "CoolButton1", "CoolButton2", "CoolButton3",
                                 "CoolButton4"};
        QTest::newRow("main window, details")
            << "main details" << top + QStringList{"txtMB", "cbFree", "Combo1", "Command1"};
        QTest::newRow("main window, configuration")
            << "main config"
            << top + QStringList{"txt_Level1",       "txt_Level3", "Check1",        "Text1",
                                 "Check2",           "Check3",     "chkLoadInIcon", "chkQuiet",
                                 "chkKernelReclaim", "txtHotkey",  "Command2",      "Command1"};
        QTest::newRow("main window, log")
            << "main log" << top + QStringList{"lst_Log", "Command4", "Command1"};
        QTest::newRow("About") << "About"
                               << QStringList{"Command3", "WebLink2", "WebLink1", "Command1"};
        QTest::newRow("chooser") << "chooser"
                                 << QStringList{"Dir1", "Command1", "cmd_Refresh", "Command2"};
        QTest::newRow("chooser, first run")
            << "chooser first run" << QStringList{"Dir1", "Command1", "cmd_Refresh", "Command3"};
    }

    // Tab goes left to right and top to bottom, through the shown controls only, and comes
    // round to the first again.
    void tabOrder() {
        QFETCH(QString, kind);
        QFETCH(QStringList, order);
        AnyWindow w(kind);
        QVERIFY(w.window->isActiveWindow());
        QCOMPARE(tabTurn(*w.window, order.last(), static_cast<int>(order.size())), order);
        // Shift+Tab goes the other way.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focusName(), order.at(order.size() - 2));
    }

    void focusIsVisible_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"main details", "main config", "main log", "About", "chooser"})
            QTest::newRow(kind) << kind;
    }

    // Every control looks different while it has the focus that the Tab key gave it.
    void focusIsVisible() {
        QFETCH(QString, kind);
        AnyWindow w(kind);
        QWidget* first = QApplication::focusWidget();
        QVERIFY(first);
        // Round the window once, from the control after the one that has the focus.
        QWidget* control = first->nextInFocusChain();
        QStringList seen;
        do {
            while (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisible() ||
                   !control->isEnabled())
                control = control->nextInFocusChain();
            const QImage without = control->grab().toImage();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), control);
            QVERIFY2(control->grab().toImage() != without, qPrintable(control->objectName()));
            seen << control->objectName();
            control = control->nextInFocusChain();
        } while (QApplication::focusWidget() != first && seen.size() < 30);
        QVERIFY(seen.size() >= 4);
    }

    void accessKeysWork_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("language");
        for (const QString& language : shippedLanguages())
            for (const char* kind : {"main details", "main config", "main log", "About", "chooser"})
                QTest::addRow("%s %s", qPrintable(language), kind) << kind << language;
    }

    // Alt and the marked letter presses the button, or takes the focus to the control that
    // the label leads to. Each key is tried in a window of its own: some buttons close it.
    void accessKeysWork() {
        QFETCH(QString, kind);
        QFETCH(QString, language);
        QList<QPair<QString, QKeySequence>> keys;
        {
            AnyWindow w(kind, language);
            for (const auto& [control, key] : accessKeys(*w.window))
                keys.append({control->objectName(), key});
        }
        QVERIFY(!keys.isEmpty());
        for (const auto& [name, key] : keys) {
            AnyWindow w(kind, language);
            QWidget* control = w.window->findChild<QWidget*>(name);
            auto* button = qobject_cast<QAbstractButton*>(control);
            int clicks = 0;
            if (button)
                connect(button, &QAbstractButton::clicked, this, [&clicks] { ++clicks; });
            // The key with its text, as a keyboard of that language sends it.
            const QKeyCombination combination = key[0];
            const QString text = QString(QChar(combination.key())).toLower();
            QTest::sendKeyEvent(QTest::Press, w.window, combination.key(), text,
                                combination.keyboardModifiers());
            QTest::sendKeyEvent(QTest::Release, w.window, combination.key(), text,
                                combination.keyboardModifiers());
            if (button)
                QTRY_COMPARE_WITH_TIMEOUT(clicks, 1, 1000);
            else
                QCOMPARE(QApplication::focusWidget(), qobject_cast<QLabel*>(control)->buddy());
        }
    }

    void picturesAndFieldTakeKeys_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("effect");
        QTest::newRow("configuration button, Space")
            << "CoolButton2" << int(Qt::Key_Space) << "config";
        QTest::newRow("configuration button, Return")
            << "CoolButton2" << int(Qt::Key_Return) << "config";
        QTest::newRow("configuration button, Enter")
            << "CoolButton2" << int(Qt::Key_Enter) << "config";
        QTest::newRow("log button, Space") << "CoolButton4" << int(Qt::Key_Space) << "log";
        QTest::newRow("log button, Return") << "CoolButton4" << int(Qt::Key_Return) << "log";
        QTest::newRow("language button, Return")
            << "CoolButton3" << int(Qt::Key_Return) << "language";
        QTest::newRow("About picture, Space") << "Image2" << int(Qt::Key_Space) << "about";
        QTest::newRow("About picture, Return") << "Image2" << int(Qt::Key_Return) << "about";
        QTest::newRow("About picture, Enter") << "Image2" << int(Qt::Key_Enter) << "about";
        QTest::newRow("size field, Return") << "txtMB" << int(Qt::Key_Return) << "go";
        QTest::newRow("size field, Enter") << "txtMB" << int(Qt::Key_Enter) << "go";
        QTest::newRow("Go, Return") << "cbFree" << int(Qt::Key_Return) << "go";
        QTest::newRow("Go, Space") << "cbFree" << int(Qt::Key_Space) << "go";
        QTest::newRow("Close, Return") << "Command1" << int(Qt::Key_Return) << "close";
        QTest::newRow("size list, Return") << "Combo1" << int(Qt::Key_Return) << "";
        QTest::newRow("size field, Space") << "txtMB" << int(Qt::Key_Space) << "";
    }

    // The picture buttons are pressed as buttons are; Enter in the size field asks for the run
    // as Go does; other keys ask for nothing.
    void picturesAndFieldTakeKeys() {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(QString, effect);
        ActiveMainWindow f;
        QSignalSpy go(f.window.get(), &MainWindow::goClicked);
        QSignalSpy about(f.window.get(), &MainWindow::aboutRequested);
        QSignalSpy language(f.window.get(), &MainWindow::languageRequested);
        QSignalSpy close(f.window.get(), &MainWindow::closeRequested);
        QWidget* target = f.window->findChild<QWidget*>(control);
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, static_cast<Qt::Key>(key));
        const auto shown = [&](const char* frame) { return !f.find(frame)->isHidden(); };
        if (effect == QLatin1String("config"))
            QTRY_VERIFY_WITH_TIMEOUT(shown("Frame3") && !shown("Frame1"), 1000);
        else if (effect == QLatin1String("log"))
            QTRY_VERIFY_WITH_TIMEOUT(shown("Frame_Log"), 1000);
        QTRY_COMPARE_WITH_TIMEOUT(about.count(), effect == QLatin1String("about") ? 1 : 0, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(language.count(), effect == QLatin1String("language") ? 1 : 0,
                                  1000);
        QTRY_COMPARE_WITH_TIMEOUT(go.count(), effect == QLatin1String("go") ? 1 : 0, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(close.count(), effect == QLatin1String("close") ? 1 : 0, 1000);
        if (effect.isEmpty() || effect == QLatin1String("go") || effect == QLatin1String("close"))
            QVERIFY(shown("Frame1") && !shown("Frame3") && !shown("Frame_Log"));
    }

    // Enter runs with the size typed, as Go would.
    void enterRunsWithTheTypedSize() {
        ActiveMainWindow f;
        QString sizeAtGo;
        connect(f.window.get(), &MainWindow::goClicked, this, [&] { sizeAtGo = f.state.txtMB(); });
        auto* field = f.find("txtMB");
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("2500"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(sizeAtGo, QStringLiteral("2500"));
    }

    void escapeLeavesTheDialog_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("About") << "About";
        QTest::newRow("chooser") << "chooser";
    }

    // Escape does what the dialog's close or cancel button does: the dialog goes and the
    // main window comes back; a chooser in normal mode installs nothing.
    void escapeLeavesTheDialog() {
        QFETCH(QString, kind);
        AnyWindow w(kind);
        const QByteArray before = readFile(w.installation->path("LANGUAGE.DRV"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(w.installation->main.shown);
        QTRY_VERIFY(w.dialog.isNull());
        QCOMPARE(readFile(w.installation->path("LANGUAGE.DRV")), before);
    }

    // On a first run the cancel button the user sees is the one that ends the program; Escape
    // presses that one, not the normal cancel that lies disabled behind it (a press there does
    // nothing). The program's end would leave the test as an exception through Qt's own
    // frames, so the buttons' handlers are cut and only their presses are counted.
    void escapeOnAFirstRunPressesTheVisibleCancel() {
        AnyWindow w(QStringLiteral("chooser first run"));
        auto* firstRunCancel = w.window->findChild<QPushButton*>(QStringLiteral("Command3"));
        auto* normalCancel = w.window->findChild<QPushButton*>(QStringLiteral("Command2"));
        QVERIFY(firstRunCancel->isVisible());
        QVERIFY(!normalCancel->isEnabled());
        QObject::disconnect(firstRunCancel, &QPushButton::clicked, w.window, nullptr);
        QObject::disconnect(normalCancel, &QPushButton::clicked, w.window, nullptr);
        QSignalSpy ends(firstRunCancel, &QPushButton::clicked);
        QSignalSpy cancels(normalCancel, &QPushButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(ends.count(), 1);
        QCOMPARE(cancels.count(), 0);
    }

    // In the tree, the arrow keys move to a folder and Enter opens it, as a double-click does.
    void enterOpensTheFolderInTheTree() {
        ShippedInstallation in(QStringLiteral("English"), false);
        const auto window = in.openChooser();
        QVERIFY(activate(*window));
        auto* tree = window->findChild<QTreeView*>(QStringLiteral("Dir1"));
        // Sorting folders in may move the tree's rows: the index is asked for each time.
        LanguageFolderModel* model = window->shownFolders();
        const QString lang = in.path(QStringLiteral("lang"));
        QTRY_COMPARE(model->rowCount(model->index(lang)), shippedLanguages().size());
        QCOMPARE(model->filePath(tree->currentIndex()), QFileInfo(lang).canonicalFilePath());
        QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
        tree->setFocus(Qt::TabFocusReason);
        // From "lang" down to English, wherever it stands among the folders shown, then Enter.
        const QModelIndex folders = model->index(lang);
        int english = 0;
        while (english < model->rowCount(folders) &&
               QDir(model->filePath(model->index(english, 0, folders))).dirName() !=
                   QLatin1String("English"))
            ++english;
        QVERIFY(english < model->rowCount(folders));
        for (int row = 0; row <= english; ++row)
            QTest::keyClick(tree, Qt::Key_Down);
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(QDir(window->chooser().path()).dirName(), QStringLiteral("English"));
        QVERIFY(window->findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
    }

    // A language file of the user's own may give two buttons one access key: the key then
    // presses neither and takes the focus from one to the other, where Enter presses it.
    void clashingAccessKeysKeepTheWindowWorking() {
        QByteArray bytes = MainWindowFixture::numberedLines(194);
        bytes.replace("L38\r\n", "&Xgo\r\n");
        bytes.replace("L50\r\n", "&Xclose\r\n");
        ActiveMainWindow f(bytes);
        QSignalSpy go(f.window.get(), &MainWindow::goClicked);
        QSignalSpy close(f.window.get(), &MainWindow::closeRequested);
        QTest::keyClick(f.window.get(), Qt::Key_X, Qt::AltModifier);
        const QString firstFocus = focusName();
        QVERIFY(firstFocus == QLatin1String("cbFree") || firstFocus == QLatin1String("Command1"));
        QTest::keyClick(f.window.get(), Qt::Key_X, Qt::AltModifier);
        QVERIFY(focusName() != firstFocus);
        QVERIFY(focusName() == QLatin1String("cbFree") || focusName() == QLatin1String("Command1"));
        QCOMPARE(go.count() + close.count(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(go.count() + close.count(), 1);
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
