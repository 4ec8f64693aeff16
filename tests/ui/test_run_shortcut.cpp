#include "ActivityLog.h"
#include "AppFixture.h"
#include "AppState.h"
#include "FakePlatform.h"
#include "LanguageFixtures.h"
#include "LanguageTable.h"
#include "RunShortcut.h"
#include "ShortcutEdit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

Q_DECLARE_METATYPE(tavlin::GlobalShortcut::State)

namespace {

/// The test language with the shortcut's lines: "en line <n>", line 230 with its placeholder.
QByteArray languageWithShortcutLines() {
    QByteArray bytes = languageFile("en", "English");
    for (int n = kLanguageLines; n <= RunShortcut::TakenLine; ++n)
        bytes += QStringLiteral("en line %1%2\r\n")
                     .arg(n)
                     .arg(n == RunShortcut::TakenLine ? QStringLiteral(" %1") : QString())
                     .toUtf8();
    return bytes;
}

/// The program in a folder of its own, its desktop answering every bind with `answer`.
struct App : AppInFolder {
    explicit App(GlobalShortcut::State answer = GlobalShortcut::State::Held,
                 const QByteArray& preferences = {}) {
        writeFile(dir.filePath("LANGUAGE.DRV"), languageWithShortcutLines());
        if (!preferences.isEmpty())
            writeFile(dir.filePath("PREFERENCES.INI"), preferences);
        fake.shortcut->setAnswer(answer);
        // 100 MB available of 1024 MB: a tray run of the first quick size asks for 108 MB.
        fake.memory->setBacked(false);
        MemoryStatus status;
        status.dwMemoryLoad = 10;
        status.dwTotalPhys = 1024LL * 1048576;
        status.dwAvailPhys = 100LL * 1048576;
        fake.memory->setStatus(status);
        app->start();
    }
    ShortcutEdit& field() { return *main().findChild<ShortcutEdit*>("txtHotkey"); }
    QString stateLabel() { return main().findChild<QLabel*>("lblHotkeyState")->text(); }
    QStringList logEntries(const QString& start) const {
        QStringList found;
        for (const QString& entry : app->log().entries())
            if (entry.startsWith(start))
                found << entry;
        return found;
    }
};

QKeyCombination combination(const char* text) {
    return QKeySequence::fromString(QString::fromLatin1(text), QKeySequence::PortableText)[0];
}

} // namespace

class TestRunShortcut : public QObject {
    Q_OBJECT
private slots:
    void pressStartsATrayRunOfTheFirstQuickSize() {
        App a;
        a.main().hide();
        QCOMPARE(a.fake.shortcut->binds(), QList<QKeyCombination>{combination("Ctrl+Alt+M")});
        a.fake.shortcut->pressKey();
        // As the tray menu's first quick size: the available memory plus 8 MB, the window shown.
        QCOMPARE(a.app->state().txtMB(), QStringLiteral("108"));
        QVERIFY(a.main().isVisible());
    }

    void savedShortcutIsTheOneHeld() {
        App a(GlobalShortcut::State::Held, "[Hotkey]\nRun=Ctrl+Shift+F9\n");
        QCOMPARE(a.fake.shortcut->binds(), QList<QKeyCombination>{combination("Ctrl+Shift+F9")});
        QCOMPARE(a.field().keySequence(), QKeySequence(QStringLiteral("Ctrl+Shift+F9")));
    }

    // What the panel says beside the field, and what the log keeps, for each answer of the
    // desktop; no text while the shortcut is held or off.
    void stateBesideTheField_data() {
        QTest::addColumn<GlobalShortcut::State>("answer");
        QTest::addColumn<QByteArray>("preferences");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("logged");
        using State = GlobalShortcut::State;
        QTest::newRow("held") << State::Held << QByteArray() << QString() << 0;
        QTest::newRow("taken") << State::Taken << QByteArray()
                               << QStringLiteral("en line 230 Ctrl+Alt+M") << 1;
        QTest::newRow("refused") << State::Refused << QByteArray() << QStringLiteral("en line 229")
                                 << 0;
        QTest::newRow("off") << State::Taken << QByteArray("[Hotkey]\nRun=\n") << QString() << 0;
    }

    void stateBesideTheField() {
        QFETCH(GlobalShortcut::State, answer);
        QFETCH(QByteArray, preferences);
        QFETCH(QString, label);
        QFETCH(int, logged);
        App a(answer, preferences);
        QCOMPARE(a.stateLabel(), label);
        QCOMPARE(a.logEntries(QStringLiteral("en line 230")).size(), logged);
        // Another language shows the same state in its words.
        writeFile(a.dir.filePath("LANGUAGE.DRV"),
                  languageWithShortcutLines().replace("en line", "xx line"));
        a.app->language().Set_Language();
        a.app->applyLanguage();
        QCOMPARE(a.stateLabel(), QString(label).replace("en line", "xx line"));
    }

    void desktopWithoutShortcuts() {
        AppState state;
        ActivityLog log;
        LanguageTable language;
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("LANGUAGE.DRV"), languageWithShortcutLines()));
        language.Set_Language(dir.path());
        RunShortcut shortcut(nullptr, state, log, language);
        shortcut.start();
        QCOMPARE(shortcut.stateText(), QStringLiteral("en line 229"));
        Preferences off = state.preferences();
        off.runShortcut.clear();
        state.setPreferences(off);
        QCOMPARE(shortcut.stateText(), QString());
    }

    // A taken combination is logged once, not at every change of another preference; a new
    // combination is asked for at once, before any save.
    void changesAreAskedForOnce() {
        App a(GlobalShortcut::State::Taken);
        Preferences preferences = a.app->state().preferences();
        preferences.loadInIcon = !preferences.loadInIcon;
        a.app->state().setPreferences(preferences);
        QCOMPARE(a.fake.shortcut->binds().size(), 1);
        QCOMPARE(a.logEntries(QStringLiteral("en line 230")).size(), 1);

        a.fake.shortcut->setAnswer(GlobalShortcut::State::Held);
        preferences.runShortcut = QStringLiteral("Meta+F2");
        a.app->state().setPreferences(preferences);
        QCOMPARE(a.fake.shortcut->binds().last(), combination("Meta+F2"));
        QCOMPARE(a.stateLabel(), QString());
    }

    // The field: a chord typed is the shortcut; Backspace and Delete turn it off; Escape gives
    // back the one held; a sequence of chords keeps its first.
    void fieldEdits_data() {
        QTest::addColumn<QList<QKeyCombination>>("keys"); // pressed in turn
        QTest::addColumn<QString>("shortcut");
        using Keys = QList<QKeyCombination>;
        QTest::newRow("a chord") << Keys{Qt::CTRL | Qt::SHIFT | Qt::Key_K}
                                 << QStringLiteral("Ctrl+Shift+K");
        QTest::newRow("backspace") << Keys{QKeyCombination(Qt::Key_Backspace)} << QString();
        QTest::newRow("delete") << Keys{QKeyCombination(Qt::Key_Delete)} << QString();
        QTest::newRow("escape after a chord")
            << Keys{Qt::CTRL | Qt::Key_J, QKeyCombination(Qt::Key_Escape)}
            << QStringLiteral("Ctrl+Alt+M");
        QTest::newRow("two chords")
            << Keys{Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_B} << QStringLiteral("Ctrl+A");
    }

    void fieldEdits() {
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(QString, shortcut);
        App a;
        a.main().show();
        a.main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&a.main()));
        ShortcutEdit& field = a.field();
        field.setFocus();
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor);
        for (const QKeyCombination key : keys)
            QTest::keyClick(editor, key.key(), key.keyboardModifiers());
        // The recording ends with the focus leaving the field (or its own second later).
        field.clearFocus();
        QCOMPARE(a.app->state().preferences().runShortcut, shortcut);
        QCOMPARE(field.keySequence(), QKeySequence::fromString(shortcut));
        QCOMPARE(a.fake.shortcut->binds().last(),
                 shortcut.isEmpty() ? QKeyCombination() : combination(qPrintable(shortcut)));
    }

    void saveWritesTheShortcut() {
        App a;
        Preferences preferences = a.app->state().preferences();
        preferences.runShortcut = QStringLiteral("Ctrl+Shift+F5");
        a.app->state().setPreferences(preferences);
        a.main().findChild<QPushButton*>("Command2")->click();
        QVERIFY(
            readFile(a.dir.filePath("PREFERENCES.INI")).contains("[Hotkey]\nRun=Ctrl+Shift+F5"));
    }

    void closeGivesTheShortcutUp() {
        App a;
        QVERIFY_THROWS_EXCEPTION(ProcessEnded, a.app->closeCommand());
        QCOMPARE(a.fake.shortcut->binds().last(), QKeyCombination());
        QCOMPARE(a.fake.shortcut->state(), GlobalShortcut::State::Off);
    }
};

QTEST_MAIN(TestRunShortcut)
#include "test_run_shortcut.moc"
