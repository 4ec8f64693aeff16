/*
 * Turns a memory status, its level, the largest holders and the nearest out-of-memory guard into
 * the JSON object that `--status --json` prints, then that object into one compact line. object()
 * fills the figures from the status fields and adds each optional key only when its source is
 * present. levelWord() and guardWord() supply its fixed English words, and text() serializes the
 * result.
 */
#include "StatusJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavlin::StatusJson {

QString levelWord(AppState::Level level) {
    switch (level) {
    case AppState::Emergency:
        return QStringLiteral("emergency");
    case AppState::Optimal:
        return QStringLiteral("optimal");
    case AppState::Between:
    case AppState::NoLevel:
        break;
    }
    // Between and NoLevel both fall through to here, so a missing level reads as "between".
    return QStringLiteral("between");
}

QString guardWord(GuardKind kind) {
    switch (kind) {
    case GuardKind::Earlyoom:
        return QStringLiteral("earlyoom");
    case GuardKind::OomdSwap:
        return QStringLiteral("systemd-oomd-swap");
    case GuardKind::OomdPressure:
        return QStringLiteral("systemd-oomd-pressure");
    case GuardKind::CommitLimit:
        return QStringLiteral("commit-limit");
    case GuardKind::Kernel:
        break;
    }
    // Kernel falls through to here, as would any value the switch does not name.
    return QStringLiteral("kernel");
}

QJsonObject object(const MemoryStatus& status, AppState::Level level,
                   const std::vector<MemoryHolder>* largest,
                   const std::optional<GuardStanding>& guard) {
    // One key a line: a figure added later is one more line here and one more row in tavlin(1).
    QJsonObject figures;
    figures.insert(QStringLiteral("total_physical_bytes"), qint64(status.dwTotalPhys));
    figures.insert(QStringLiteral("available_physical_bytes"), qint64(status.dwAvailPhys));
    figures.insert(QStringLiteral("commit_limit_bytes"), qint64(status.dwTotalPageFile));
    figures.insert(QStringLiteral("available_commit_bytes"), qint64(status.dwAvailPageFile));
    figures.insert(QStringLiteral("load_percent"), qint64(status.dwMemoryLoad));
    // The free share is the complement of the load: a load of 37 gives 63, so the two add up to
    // 100.
    figures.insert(QStringLiteral("free_percent"), qint64(100 - status.dwMemoryLoad));
    if (status.memoryPressure)
        figures.insert(QStringLiteral("pressure_percent"), *status.memoryPressure);
    figures.insert(QStringLiteral("level"), levelWord(level));
    // A null pointer leaves the key out; a non-null but empty vector still writes an empty array.
    if (largest) {
        QJsonArray holders;
        for (const MemoryHolder& holder : *largest)
            holders.append(
                QJsonObject{{QStringLiteral("name"), QString::fromStdString(holder.name)},
                            {QStringLiteral("bytes"), qint64(holder.bytes)}});
        figures.insert(QStringLiteral("largest"), holders);
    }
    // The guard object is written only when a guard is known.
    if (guard)
        figures.insert(QStringLiteral("guard"),
                       QJsonObject{{QStringLiteral("kind"), guardWord(guard->kind)},
                                   {QStringLiteral("limit_percent"), guard->limit},
                                   {QStringLiteral("now_percent"), guard->now},
                                   {QStringLiteral("distance_points"), guard->distance},
                                   {QStringLiteral("warning"), guard->warning}});
    return figures;
}

QString text(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace tavlin::StatusJson
