/*
 * Shows the file system model's folders in tree order under readable names, sorted by those names.
 * `data` gives each folder in column 0 the name from LanguageChooser::shownName, and `lessThan`
 * orders siblings by that name with a case-insensitive, numeric collator. `hasChildren` and
 * `shownName` each read a folder once and cache the answer by path; nothing clears these caches.
 * `match` adds hits on the folder's own name to the usual ones and puts them in search order.
 */
#include "LanguageFolderModel.h"

#include "LanguageChooser.h"

#include <QDir>
#include <QFileSystemModel>

#include <algorithm>

namespace tavlin {

LanguageFolderModel::LanguageFolderModel(QFileSystemModel* folders, QObject* parent)
    : QSortFilterProxyModel(parent), m_folders(folders) {
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode puts "Folder2" before "Folder10".
    m_collator.setNumericMode(true);
    setSourceModel(folders);
    // Folders that the file system model finds later are sorted in as they come.
    setDynamicSortFilter(true);
    // Sorting starts only after this call; dynamic sorting re-sorts only a model that is already
    // sorted.
    sort(0, Qt::AscendingOrder);
}

QString LanguageFolderModel::filePath(const QModelIndex& index) const {
    return m_folders->filePath(mapToSource(index));
}

QModelIndex LanguageFolderModel::index(const QString& path) const {
    return mapFromSource(m_folders->index(path));
}

QString LanguageFolderModel::shownName(const QModelIndex& source) const {
    const QString path = m_folders->filePath(source);
    // The hashes are mutable so that const Qt overrides can fill them on first use.
    auto known = m_names.constFind(path);
    if (known == m_names.constEnd())
        known = m_names.insert(path, LanguageChooser::shownName(path));
    return *known;
}

QVariant LanguageFolderModel::data(const QModelIndex& index, int role) const {
    // The name is looked up by the source index, which is what `lessThan` also receives.
    if (role == Qt::DisplayRole && index.column() == 0 && m_folders->isDir(mapToSource(index)))
        return shownName(mapToSource(index));
    return QSortFilterProxyModel::data(index, role);
}

bool LanguageFolderModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid())
        return QSortFilterProxyModel::hasChildren(parent);
    const QString path = filePath(parent);
    auto known = m_holdsFolders.constFind(path);
    if (known == m_holdsFolders.constEnd())
        known = m_holdsFolders.insert(
            path, !QDir(path).entryList(QDir::AllDirs | QDir::NoDotAndDotDot).isEmpty());
    // The row count covers folders the model has already loaded but the cached read missed.
    return *known || QSortFilterProxyModel::rowCount(parent) > 0;
}

bool LanguageFolderModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int order = m_collator.compare(shownName(left), shownName(right));
    if (order != 0)
        return order < 0;
    // Two folders shown by the same name keep the order of their folders' names.
    return m_folders->fileName(left) < m_folders->fileName(right);
}

QModelIndexList LanguageFolderModel::match(const QModelIndex& start, int role,
                                           const QVariant& value, int hits,
                                           Qt::MatchFlags flags) const {
    const QModelIndexList shown = QSortFilterProxyModel::match(start, role, value, hits, flags);
    const Qt::MatchFlags kind = flags & Qt::MatchTypeMask;
    // Other roles, other match kinds and an invalid start are searched as usual.
    if (role != Qt::DisplayRole || kind != Qt::MatchStartsWith || !start.isValid())
        return shown;
    QModelIndexList found = shown;
    for (const QModelIndex& hit :
         QSortFilterProxyModel::match(start, QFileSystemModel::FileNameRole, value, hits, flags))
        if (!found.contains(hit))
            found.append(hit);
    // The rows from `start` on, then (when the search wraps) the rows before it.
    const int rows = rowCount(start.parent());
    // With 5 rows and `start` at row 3, row 1 has distance (1-3+5)%5 = 3, so it comes after rows 3
    // and 4.
    const auto distance = [&start, rows](const QModelIndex& hit) {
        return (hit.row() - start.row() + rows) % rows;
    };
    // A stable sort keeps shown-name hits before folder-name hits on the same distance.
    std::stable_sort(found.begin(), found.end(),
                     [&distance](const QModelIndex& a, const QModelIndex& b) {
                         return distance(a) < distance(b);
                     });
    // A negative `hits` keeps every hit.
    if (hits >= 0 && found.size() > hits)
        found.resize(hits);
    return found;
}

} // namespace tavlin
