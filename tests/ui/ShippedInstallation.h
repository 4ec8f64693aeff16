#pragma once

#include "AboutWindow.h"
#include "AppState.h"
#include "LanguageChooser.h"
#include "LanguageTable.h"
#include "LanguageWindow.h"
#include "LayoutCheck.h"
#include "RecordingPorts.h"
#include "TestSupport.h"
#include "WindowDirection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace tavlin::test {

/// A start-up folder (InitDir) holding a copy of every shipped language folder under lang,
/// with one of them active as LANGUAGE.DRV (the windows laid out in its direction), and the
/// About window and the language chooser opened on it with recording ports.
struct ShippedInstallation {
    QTemporaryDir root;
    QString previousDir = QDir::currentPath();
    AppState state;
    LanguageTable table;
    RecordingMessages messages;
    RecordingProcess process;
    RecordingTray tray;
    RecordingWindow main;

    /// `language` is a shipped folder's name; `firstRun` puts the first-run marker down.
    ShippedInstallation(const QString& language, bool firstRun) {
        state.InitDir = root.path();
        const QDir shipped(sourceDir() + QStringLiteral("/lang"));
        for (const QString& name : shippedLanguages()) {
            const QDir from(shipped.filePath(name));
            for (const QString& file : from.entryList(QDir::Files))
                writeFile(path(QStringLiteral("lang/%1/%2").arg(name, file)),
                          readFile(from.filePath(file)));
        }
        writeFile(path(QString::fromLatin1(LanguageTable::FileName)),
                  readFile(shippedLanguageFile(language)));
        if (firstRun)
            writeFile(path(QString::fromLatin1(LanguageChooser::MarkerName)), {});
        QDir::setCurrent(root.path());
        table.Set_Language(root.path());
        applyWindowDirection(table);
    }
    ~ShippedInstallation() { QDir::setCurrent(previousDir); }

    QString path(const QString& relative) const { return QDir(root.path()).filePath(relative); }

    /// The About window, opened as the main window opens it.
    std::unique_ptr<AboutWindow> openAbout() {
        auto window = std::make_unique<AboutWindow>(table, main, messages, root.path());
        window->open();
        return window;
    }

    /// The chooser, opened as the main window or the start-up opens it; `folder`, a language
    /// folder under lang, is then opened in it as a double-click would, to show its picture.
    std::unique_ptr<LanguageWindow> openChooser(const QString& folder = {}) {
        auto window = std::make_unique<LanguageWindow>(
            LanguageChooser::Services{state, table, messages, process, tray, main, [] {}});
        window->open();
        if (!folder.isEmpty())
            window->chooser().setPath(path(QStringLiteral("lang/") + folder));
        return window;
    }
};

} // namespace tavlin::test
