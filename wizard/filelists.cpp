/*
 * Provides the drive, folder and file lists of a file picker, reading the disk through QDir. The
 * drive and folder lists emit changed() when their choice moves to another place, and the owner
 * passes the new path on; the file list just shows the folder it is given. Paths in the first two
 * go through nativeform(), so that equal places compare as equal strings.
 */
#include "wizard/filelists.h"

#include <QDir>
#include <QStyle>

namespace {

// Makes the path absolute, resolves "." and ".." and uses the platform's separators:
// "/home/a/../b" becomes "/home/b".
QString nativeform(const QString& path) { return QDir::toNativeSeparators(QDir::cleanPath(QDir(path).absolutePath())); }

// The folder itself first, then each folder above it, the root last.
QStringList foldersup(const QString& path)
{
    // "/home/ann" gives "/home/ann", "/home", "/". The list has at least one item, so last() in
    // the drive list's constructor is valid.
    QDir folder(path);
    QStringList chain{nativeform(folder.path())};
    while (!folder.isRoot() && folder.cdUp())
        chain.append(nativeform(folder.path()));
    return chain;
}

#ifdef Q_OS_WIN
constexpr QDir::Filters namecase = {}; // names that differ in case name one file
#else
constexpr QDir::Filters namecase = QDir::CaseSensitive; // "a.DB" would not open as "a.db"
#endif

// Holds an item's full path, as its text may be just the folder's name.
constexpr int pathrole = Qt::UserRole;

}

drivelist::drivelist(QWidget* parent)
    : QComboBox(parent)
{
    fill(foldersup(QDir::currentPath()).last());
    // activated comes from the user's choice, even of the same entry, so picked filters out
    // repeats. Refilling the list in code does not emit it.
    connect(this, &QComboBox::activated, this, [this] {
        if (drive() == picked)
            return;
        picked = drive();
        emit changed();
    });
}

QString drivelist::drive() const { return currentText(); }

void drivelist::refresh() { fill(drive()); }

void drivelist::fill(const QString& shown)
{
    clear();
    for (const QFileInfo& root : QDir::drives())
        addItem(nativeform(root.absoluteFilePath()));
    // A network share's root is no drive letter, but the current folder may lie on one.
    if (findText(shown) < 0)
        addItem(shown);
    setCurrentIndex(findText(shown));
    picked = shown;
}

folderlist::folderlist(QWidget* parent)
    : QTreeWidget(parent)
    , open(nativeform(QDir::currentPath()))
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(8);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { setpath(item->data(0, pathrole).toString()); });
    refresh();
}

QString folderlist::path() const { return open; }

// A path already open returns early without a signal. Otherwise the list is rebuilt before
// changed(), so a slot sees the new folder in place.
void folderlist::setpath(const QString& path)
{
    const QString wanted = nativeform(path);
    if (wanted == open)
        return;
    open = wanted;
    refresh();
    emit changed();
}

// Every folder shown stays open, so there is nothing to fold and no marks to fold by.
void folderlist::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {}

void folderlist::refresh()
{
    clear();
    // A folder that has gone leaves the list empty, while path() still returns it.
    if (!QDir(open).exists())
        return;
    const QStringList chain = foldersup(open);
    const QIcon opened = style()->standardIcon(QStyle::SP_DirOpenIcon);
    QTreeWidgetItem* parent = nullptr;
    // Runs from the root down, nesting each folder in the one before. Afterwards parent is the
    // open folder, under which its subfolders are added.
    for (auto at = chain.crbegin(); at != chain.crend(); ++at) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, parent ? QDir(*at).dirName() : *at);
        item->setIcon(0, opened);
        item->setData(0, pathrole, *at);
        parent = item;
    }
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QDir here(open);
    for (const QString& name : here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QTreeWidgetItem(parent);
        item->setText(0, name);
        item->setIcon(0, closed);
        item->setData(0, pathrole, nativeform(here.filePath(name)));
    }
    // Comes after the items are added, as it opens those present and the user cannot expand them
    // by hand.
    expandAll();
    setCurrentItem(parent);
    scrollToItem(parent, PositionAtTop);
}

filelist::filelist(const QString& pattern, QWidget* parent)
    : QListWidget(parent)
    , pattern(pattern)
    , folder(QDir::currentPath())
{
    setSelectionMode(SingleSelection);
    refresh();
}

// Empty when nothing is selected, which the picker takes as no file chosen.
QString filelist::filename() const
{
    const QList<QListWidgetItem*> chosen = selectedItems();
    return chosen.isEmpty() ? QString() : chosen.first()->text();
}

void filelist::setpath(const QString& path)
{
    folder = path;
    refresh();
}

// Clearing also drops the selection, so filename() is empty until a file is picked again.
void filelist::refresh()
{
    clear();
    // Hidden files too: a database saved without a name is ".db".
    addItems(QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden | namecase, QDir::Name | QDir::IgnoreCase));
}
