#include "RunShortcut.h"

#include "ActivityLog.h"
#include "AppState.h"
#include "GlobalShortcut.h"
#include "LanguageTable.h"

#include <QKeySequence>

#include <cstdio>

namespace tavlin {

RunShortcut::RunShortcut(GlobalShortcut* shortcut, AppState& state, ActivityLog& log,
                         LanguageTable& language, QObject* parent)
    : QObject(parent), m_shortcut(shortcut), m_state(state), m_log(log), m_language(language) {
    if (m_shortcut)
        m_shortcut->setHandlers([this] { emit pressed(); }, [this] { report(); });
}

void RunShortcut::start() {
    if (m_started)
        return;
    m_started = true;
    connect(&m_state, &AppState::preferencesChanged, this, &RunShortcut::bindPreference);
    bindPreference();
}

void RunShortcut::release() {
    m_asked = false;
    m_bound.clear();
    if (m_shortcut)
        m_shortcut->bind(QKeyCombination());
}

void RunShortcut::bindPreference() {
    // Other preferences change too; the shortcut is asked for again only when it changed.
    const QString wanted = m_state.preferences().runShortcut;
    if (m_asked && wanted == m_bound)
        return;
    m_asked = true;
    m_bound = wanted;
    const QKeySequence sequence = QKeySequence::fromString(wanted, QKeySequence::PortableText);
    if (m_shortcut)
        m_shortcut->bind(sequence.isEmpty() ? QKeyCombination() : sequence[0]);
    report();
}

QString RunShortcut::stateText() const {
    if (m_bound.isEmpty())
        return {};
    if (!m_shortcut)
        return m_language.lines().value(NotAllowedLine);
    switch (m_shortcut->state()) {
    case GlobalShortcut::State::Refused:
        return m_language.lines().value(NotAllowedLine);
    case GlobalShortcut::State::Taken:
        return m_language.fill(m_language.lines().value(TakenLine),
                               {QKeySequence::fromString(m_bound, QKeySequence::PortableText)
                                    .toString(QKeySequence::NativeText)});
    default:
        return {};
    }
}

void RunShortcut::report() {
    // Once for each combination that is found taken, however often it is asked for again.
    if (m_shortcut && m_shortcut->state() == GlobalShortcut::State::Taken && m_bound != m_logged) {
        m_logged = m_bound;
        m_log.append(stateText() + QLatin1Char(' ') + ActivityLog::timestamp());
        // Also on stderr, in English, as the program's other diagnostics (Qt's own warnings go
        // to the debugger on Windows).
        std::fprintf(stderr, "tavlin: another program holds the shortcut %s\n",
                     m_bound.toUtf8().constData());
        std::fflush(stderr);
    }
    emit stateChanged();
}

} // namespace tavlin
