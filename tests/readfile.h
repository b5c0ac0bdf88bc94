#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The whole file, or a marker that no real content in these tests equals.
inline QByteArray readfile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "unreadable";
    return file.readAll();
}
