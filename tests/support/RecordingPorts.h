/*
 * Test doubles for the desktop ports: each override records what it was asked instead of acting on
 * the desktop. The message boxes, process and window can each be given a pointer to one shared
 * QStringList journal, so that a test reads their calls interleaved in a single order. The tray
 * keeps its own call list. endNow throws ProcessEnded, so a test catches the spot where the
 * program would have stopped.
 */
#pragma once

#include "Ports.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tavlin::test {

/// Thrown by RecordingProcess::endNow so that a test can see that the process would end.
struct ProcessEnded {};

/// Ports that record what the logic asks of the desktop, into one shared journal.
struct RecordingMessages final : MessageBoxes {
    struct Box {
        MessageIcon icon;
        QString text;
    };
    std::vector<Box> boxes;
    // Null by default; once set, each box also adds "MessageBox" there, after its icon and text
    // are kept in boxes.
    QStringList* journal = nullptr;
    void show(MessageIcon icon, const QString& text) override {
        boxes.push_back({icon, text});
        if (journal)
            journal->append(QStringLiteral("MessageBox"));
    }
};

struct RecordingProcess final : ProcessControl {
    QStringList* journal = nullptr;
    // "End" is noted before the throw, so the journal shows that the end came after earlier calls;
    // throwing keeps the noreturn promise without ending the test program.
    [[noreturn]] void endNow() override {
        if (journal)
            journal->append(QStringLiteral("End"));
        throw ProcessEnded{};
    }
};

struct RecordingTray final : TrayPort {
    QStringList calls;
    std::vector<TrayPicture> pictures;
    // shows counts every ShowIcon call, while shown holds only the state left by the last show or
    // remove.
    int shows = 0;
    bool shown = false;
    void IconPicture(TrayPicture picture) override {
        pictures.push_back(picture);
        calls.append(QStringLiteral("IconPicture"));
    }
    void ShowIcon() override {
        ++shows;
        shown = true;
        calls.append(QStringLiteral("ShowIcon"));
    }
    void RemoveIcon() override {
        shown = false;
        calls.append(QStringLiteral("RemoveIcon"));
    }
};

struct RecordingNotifications final : NotificationPort {
    struct Notice {
        QString title;
        QString text;
        bool warning = false;
    };
    std::vector<Notice> notices;
    void notify(const QString& title, const QString& text, bool warning) override {
        notices.push_back({title, text, warning});
    }
};

struct RecordingWindow final : MainWindowPort {
    QStringList* journal = nullptr;
    bool shown = false;
    bool minimised = false;
    bool busy = false;
    // busyChanges counts every call, even one that sets the value the pointer already had.
    int busyChanges = 0;
    void note(const char* what) {
        if (journal)
            journal->append(QString::fromLatin1(what));
    }
    void show() override {
        shown = true;
        note("Show");
    }
    void hide() override {
        shown = false;
        note("Hide");
    }
    void setNormalState() override {
        minimised = false;
        note("Normal");
    }
    void minimise() override {
        minimised = true;
        note("Minimise");
    }
    void hideToTray() override {
        // shown is cleared but minimised keeps its last value.
        shown = false;
        note("HideToTray");
    }
    bool isShown() const override { return shown; }
    void setBusyPointer(bool b) override {
        busy = b;
        ++busyChanges;
        note(b ? "Busy" : "Default pointer");
    }
    void repaintNow() override { note("Repaint"); }
};

} // namespace tavlin::test
