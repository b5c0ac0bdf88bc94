// Feeds the script builder arbitrary texts. Every list item must be a JavaScript string that
// gives back its entry text exactly, and nothing in the lists may change how a browser's HTML
// parser reads the page's SCRIPT element.
#include "entrydb/engine.h"
#include "generator/searchscript.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int lastscriptentry = 999;

[[noreturn]] void fail(const char* why, const QString& detail)
{
    std::fprintf(stderr, "buildscript: %s\n%s\n", why, detail.left(2000).toUtf8().constData());
    std::abort();
}

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv); // the JavaScript engine wants one
    return 0;
}

// The input is texts split at each 0xFF byte, which no UTF-8 text holds: the header, the
// footer, then the name, description and URL of entries 1, 2, 3 and so on.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QList<QString> texts;
    for (const QByteArray& piece : QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\xFF'))
        texts.append(QString::fromUtf8(piece));
    while (texts.size() < 2)
        texts.append(QString());

    for (int i = 1; i <= lastscriptentry; ++i) {
        engine::entryname[i].clear();
        engine::entrydesc[i].clear();
        engine::entryurl[i].clear();
    }
    engine::header = texts[0].toStdU16String();
    engine::footer = texts[1].toStdU16String();
    QStringList names, descriptions, urls; // of the entries the script ought to list
    for (qsizetype k = 2; k < texts.size() && (k - 2) / 3 < lastscriptentry; k += 3) {
        const int index = int((k - 2) / 3) + 1;
        const QString name = texts[k];
        const QString description = k + 1 < texts.size() ? texts[k + 1] : QString();
        const QString url = k + 2 < texts.size() ? texts[k + 2] : QString();
        engine::entryname[index] = name.toStdU16String();
        engine::entrydesc[index] = description.toStdU16String();
        engine::entryurl[index] = url.toStdU16String();
        if (!name.isEmpty()) {
            names << name;
            descriptions << description;
            urls << url;
        }
    }

    const QString script = QString::fromStdU16String(buildscript());
    const qsizetype begin = script.indexOf(QStringLiteral("var titles = new initArray("));
    const qsizetype end = script.indexOf(QStringLiteral("\r\n\r\nfunction searchf()"), begin);
    if (begin < 0 || end < 0)
        fail("the three list lines are not where they belong", script);
    const QString lists = script.mid(begin, end + 2 - begin);
    if (lists.contains(QStringLiteral("</script"), Qt::CaseInsensitive) || lists.contains(QStringLiteral("<!--")))
        fail("the lists hold a script end or a comment opener", lists);
    // The HTML parser turns a NUL in a script into U+FFFD before the JavaScript engine sees it.
    if (lists.contains(QChar(0)))
        fail("the lists hold a NUL", lists);

    QJSEngine js; // afresh for each input, so what it keeps is freed with it
    const QJSValue got = js.evaluate(
        QStringLiteral("(function() {\nfunction initArray() { this.length = arguments.length;"
                       " for (var i = 0; i < this.length; i++) this[i] = arguments[i]; }\n")
        + lists + QStringLiteral("return [titles, descriptions, links];\n})()"));
    if (got.isError())
        fail("the lists do not run", got.toString() + u'\n' + lists);
    const QStringList* wanted[] = {&names, &descriptions, &urls};
    for (quint32 list = 0; list < 3; ++list) {
        const QJSValue items = got.property(list);
        if (items.property(QStringLiteral("length")).toInt() != wanted[list]->size())
            fail("a list has the wrong number of items", lists);
        for (qsizetype i = 0; i < wanted[list]->size(); ++i) {
            const QJSValue item = items.property(quint32(i));
            if (!item.isString() || item.toString() != wanted[list]->at(i))
                fail("an item does not give back its entry text", item.toString() + u'\n' + lists);
        }
    }
    return 0;
}
