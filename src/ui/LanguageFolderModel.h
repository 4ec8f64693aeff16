#pragma once

#include <QCollator>
#include <QHash>
#include <QSortFilterProxyModel>

class QFileSystemModel;

namespace tavlin {

/// The language chooser's folder tree as the user sees it, over the file system's folders:
/// each language folder by the language's own name (LanguageChooser::shownName: "Deutsch",
/// "Русский", "العربية" rather than Deutsch, Russkiy, Arabic), every other folder by its name,
/// and the folders of each level sorted by those names in the user's locale's order. What it
/// reads of a folder (its shown name, whether it holds folders) is read once; the chooser's
/// Refresh builds a new model.
///
/// Typing the first letters of a name in the tree selects the folder (QTreeView's
/// keyboardSearch): a folder answers to the name it shows and to its folder's name, so that
/// a language in another script is found from any keyboard ("Arab" finds "العربية").
class LanguageFolderModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit LanguageFolderModel(QFileSystemModel* folders, QObject* parent = nullptr);

    QFileSystemModel* folders() const { return m_folders; }
    /// The folder at `index` of this model.
    QString filePath(const QModelIndex& index) const;
    /// The index of the folder `path` in this model; invalid when the tree has no such folder.
    QModelIndex index(const QString& path) const;
    using QSortFilterProxyModel::index;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /// A folder has children only when it holds folders: a language folder, which holds files
    /// alone, shows no expander that would open onto nothing.
    bool hasChildren(const QModelIndex& parent = {}) const override;
    /// Qt::DisplayRole with Qt::MatchStartsWith also matches the folder's name; the hits come
    /// in the order of the rows from `start` on, as the view expects.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith |
                                                                Qt::MatchWrap)) const override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    /// The shown name of the folder at `source` (an index of the file system model), read
    /// once per folder.
    QString shownName(const QModelIndex& source) const;

    QFileSystemModel* m_folders;
    QCollator m_collator;
    mutable QHash<QString, QString> m_names;     ///< shown names by folder path
    mutable QHash<QString, bool> m_holdsFolders; ///< by folder path
};

} // namespace tavlin
