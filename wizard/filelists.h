#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

// The three lists with which a window browses for a file. Paths are in the platform's own
// form ("C:\data", "/home/me/data"); only the root of a drive ends in a separator. Browsing
// never changes the process's current folder.

// The drives: on Windows the drive letters' roots, elsewhere the one root "/". Starts on the
// drive of the current folder.
class drivelist : public QComboBox {
    Q_OBJECT

public:
    explicit drivelist(QWidget* parent);

    QString drive() const; // the root, as text: "C:\" or "/"
    void refresh();

signals:
    // The user picked another drive than the one shown.
    void changed();

private:
    void fill(const QString& shown);

    QString picked; // the drive shown before the user's pick
};

// The open folder with the folders above it and, indented below it, its subfolders; nothing
// when the folder cannot be read, as on a drive that is not ready. A double click opens a
// folder. Starts at the current folder.
class folderlist : public QTreeWidget {
    Q_OBJECT

public:
    explicit folderlist(QWidget* parent);

    QString path() const;
    void setpath(const QString& path);
    void refresh();

signals:
    // The path changed, by the user or by setpath.
    void changed();

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    QString open;
};

// The names of the files in one folder that match a pattern such as "*.db", hidden ones too;
// one may be selected. Starts at the current folder with nothing selected.
class filelist : public QListWidget {
    Q_OBJECT

public:
    filelist(const QString& pattern, QWidget* parent);

    QString filename() const; // the selected name without a folder, empty when none is
    void setpath(const QString& path);
    void refresh(); // reads the folder again; the selection goes

private:
    QString pattern;
    QString folder;
};
