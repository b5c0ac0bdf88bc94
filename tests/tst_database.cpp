/*
 * Runs engine::savedb and engine::loaddb against real files and compares bytes or texts. Save
 * tests set the global arrays and engine::dbname, call savedb and read the file back; load tests
 * write chosen bytes, call loaddb and look at the arrays. The store and the current folder belong
 * to the whole process, so init resets both before each test row and cleanup empties the temporary
 * folder after it. The later tests turn to links, permissions, files that are not regular, and the
 * bytes and memory a load uses.
 */
#include "storefixture.h"
#include "readfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstring>
#include <future>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

// A failed check in here returns from this helper alone; the calling test goes on, already marked
// as failed.
void writefile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Opened without QIODevice::Text, so line ends reach the disk just as the test spells them.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// 3000 lines, field k (from 1) holding "f<k>", each line ended by lineend.
QByteArray numberedfile(const QByteArray& lineend, int lines = 3000)
{
    // A load gives entry i the fields 3i-2, 3i-1 and 3i: f1 to f3 for entry 1, f2998 to f3000 for
    // entry 1000.
    QByteArray bytes;
    for (int k = 1; k <= lines; ++k)
        bytes += "f" + QByteArray::number(k) + lineend;
    return bytes;
}

// 3000 lines of multi-byte characters, about 700 KB: far more than one read, so lines and
// characters run on from one read into the next. Line k (from 1) is "<k> " and 1 + k % 50
// times "é東😀" in UTF-8, ended by CR LF or LF in turn.
QList<QByteArray> largelines()
{
    QList<QByteArray> lines;
    for (int k = 1; k <= 3000; ++k)
        lines += QByteArray::number(k) + ' ' + QByteArray("\xc3\xa9\xe6\x9d\xb1\xf0\x9f\x98\x80").repeated(1 + k % 50);
    return lines;
}

// Goes by the index from 0: the first line ends in CR LF, the second in LF, and the last of 3000,
// at index 2999, in LF.
QByteArray joined(const QList<QByteArray>& lines)
{
    QByteArray bytes;
    for (qsizetype k = 0; k < lines.size(); ++k)
        bytes += lines[k] + (k % 2 ? "\n" : "\r\n");
    return bytes;
}

// head, then empty lines up to 3000.
QByteArray padded(const QByteArray& head)
{
    // Counts line feeds, so each line of head must bring its own: a head of 3 lines gets 2997
    // empty ones.
    return head + QByteArray("\r\n").repeated(3000 - head.count('\n'));
}

// Grows the file by a hole of the given size: no disk is used, and every byte reads as NUL.
void addhole(const QString& path, qint64 size)
{
    QFile file(path);
    QVERIFY(file.resize(file.size() + size));
}

// A figure from a /proc/self file, such as "rchar" from io; -1 where there is none.
qint64 procfigure(const QString& file, const QByteArray& key)
{
    // The colon is part of the match, so a longer key with the same beginning is passed over. A
    // line such as "VmHWM:   1234 kB" is cut after the colon and trimmed, and its first word gives
    // 1234.
    QFile proc(QStringLiteral("/proc/self/") + file);
    if (!proc.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : proc.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The permission bits that the file's mode holds, not the user's own.
QFile::Permissions modebits(const QString& path)
{
    // QFileInfo also reports what the current user may do, which differs between root and others;
    // the mask drops those bits so that comparisons hold for both.
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return QFileInfo(path).permissions() & mode;
}

// Each field gets a text of its own, so a field that lands in the wrong entry or array shows.
// Entry 0 is left alone, as it is not part of a file.
void fillstore()
{
    for (int i = 1; i <= 1000; ++i) {
        engine::entryname[i] = u16(QStringLiteral("name %1").arg(i));
        engine::entrydesc[i] = u16(QStringLiteral("desc %1").arg(i));
        engine::entryurl[i] = u16(QStringLiteral("url%1.html").arg(i));
    }
}

}

// Qt Test runs the private slots in the order written. A slot ending in _data supplies rows to the
// slot of the same name without it, and init and cleanup run around every row.
class tst_database : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    // The folder current before the tests, taken before init first changes it.
    QString startfolder;

    // The name on disk, with ".db". stem gives the same path without it, because loaddb and savedb
    // add the ending themselves.
    QString databasepath(const QString& name) const { return folder.filePath(name + QStringLiteral(".db")); }
    std::u16string stem(const QString& name) const { return u16(folder.filePath(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        startfolder = QDir::currentPath();
    }

    void init()
    {
        // The arrays are global, so texts of the test before would otherwise still be there and
        // could make a load look right.
        clearstore();
        // A relative engine::dbname is resolved against the current folder, so short names such as
        // "locked" land in the temporary one.
        QDir::setCurrent(folder.path());
    }

    void cleanup()
    {
        // Leaves the temporary folder first: some systems refuse to delete a folder that is
        // current.
        QDir::setCurrent(startfolder);
        // Hidden is needed for the file named ".db", System for FIFOs, sockets and links whose
        // target is gone. The list is complete before the first removal, so a link left dangling
        // halfway is still removed.
        const auto entries = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
        for (const QFileInfo& entry : QDir(folder.path()).entryInfoList(entries)) {
            QFile::setPermissions(entry.filePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            // A link to a folder goes to the other branch, which removes the link and not what it
            // names.
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }

    // A save writes all 3000 lines even when there is nothing in them, the last one ended like the
    // rest. At 2 bytes a line that makes 6000.
    void emptyStoreWrites3000EmptyLines()
    {
        engine::dbname = u"empty";
        engine::savedb();
        QByteArray expected;
        for (int k = 0; k < 3000; ++k)
            expected += "\r\n";
        QCOMPARE(readfile(databasepath("empty")), expected);
        QCOMPARE(expected.size(), 6000);
    }

    void emptyNameWritesDotDbInTheCurrentFolder()
    {
        engine::entryname[1] = u"only";
        engine::savedb();
        QVERIFY(readfile(folder.filePath(".db")).startsWith("only\r\n\r\n\r\n\r\n"));
    }

    void linesFollowTheEntries()
    {
        fillstore();
        // A marker in entry 0: were it saved, every line would move and the first comparison would
        // fail.
        engine::entryname[0] = u"never written";
        engine::dbname = u"numbered";
        engine::savedb();
        const QList<QByteArray> lines = readfile(databasepath("numbered")).split('\n');
        // The last line is ended too, so splitting at LF leaves an empty 3001st piece. The CR
        // stays at the end of each other piece.
        QCOMPARE(lines.size(), 3001);
        QCOMPARE(lines[0], QByteArray("name 1\r"));
        QCOMPARE(lines[1], QByteArray("desc 1\r"));
        QCOMPARE(lines[2], QByteArray("url1.html\r"));
        // Entry i begins at index 3i-3, so entry 1000 begins at 2997.
        QCOMPARE(lines[2997], QByteArray("name 1000\r"));
        QCOMPARE(lines[2999], QByteArray("url1000.html\r"));
        QVERIFY(lines[3000].isEmpty());
    }

    // Texts that a format with separators, quotes or typed values would change. A line here is the
    // bare text, so each must come back unit for unit.
    void textsSurviveSaveAndLoad_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("comma") << "a,b";
        QTest::newRow("quoted with comma") << "\"x, y\"";
        QTest::newRow("leading quote") << "\"open";
        QTest::newRow("leading and trailing blanks") << "  spaced  ";
        QTest::newRow("number") << "007";
        QTest::newRow("number sign") << "#TRUE#";
        QTest::newRow("tab") << "a\tb";
        // Only LF, alone or after a CR, ends a line; a CR elsewhere belongs to the text.
        QTest::newRow("lone CR") << "a\rb";
        QTest::newRow("non-Latin") << QString::fromUtf16(u"Zürich – 東京 – Ωμέγα – 😀");
        QTest::newRow("Windows-1252 look-alike") << QString::fromUtf16(u"caf\u00e9 \u20ac5");
        // A lone surrogate has no valid UTF-8 form, and a strict encoder would replace it with
        // U+FFFD.
        QTest::newRow("lone surrogate") << QString::fromUtf16(u"a\xD800z");
        // As the name of entry 1 this text opens the file, where a load could take it for a
        // byte-order mark.
        QTest::newRow("leading U+FEFF") << QChar(0xFEFF) + QStringLiteral("marked");
        QTest::newRow("5000 characters") << QString(5000, QChar(u'w'));
    }

    void textsSurviveSaveAndLoad()
    {
        QFETCH(QString, text);
        fillstore();
        // The text goes into the first line, one in the middle (3 * 500 - 1 = 1499) and the last,
        // so both ends of the file are covered.
        engine::entryname[1] = u16(text);
        engine::entrydesc[500] = u16(text);
        engine::entryurl[1000] = u16(text);
        engine::dbname = u16(folder.filePath("roundtrip"));
        engine::savedb();
        // Cleared so that what is compared below can only come from the file. Entry 0 is then set
        // to show that a load leaves it as it is.
        clearstore();
        engine::entryname[0] = u"zero";
        QVERIFY(engine::loaddb(stem("roundtrip")));
        QCOMPARE(qs(engine::entryname[1]), text);
        QCOMPARE(qs(engine::entrydesc[500]), text);
        QCOMPARE(qs(engine::entryurl[1000]), text);
        QCOMPARE(qs(engine::entrydesc[1]), QStringLiteral("desc 1"));
        QCOMPARE(qs(engine::entryname[2]), QStringLiteral("name 2"));
        QCOMPARE(qs(engine::entryname[1000]), QStringLiteral("name 1000"));
        QCOMPARE(qs(engine::entryname[0]), QStringLiteral("zero"));
    }

    void loadReadsLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF") << numberedfile("\r\n");
        QTest::newRow("LF") << numberedfile("\n");
        // Takes off the final CR LF, so the 3000th line is ended by the end of the file and must
        // still count.
        QTest::newRow("no line end at the last line") << numberedfile("\r\n").chopped(2);
        QTest::newRow("extra lines ignored") << numberedfile("\r\n", 3005) + "not,utf8 \xff\r\n";
    }

    void loadReadsLines()
    {
        QFETCH(QByteArray, bytes);
        writefile(databasepath("lines"), bytes);
        // Differs from the name of the file, to show that a load does not take over the name it
        // was given.
        engine::dbname = u"kept";
        QVERIFY(engine::loaddb(stem("lines")));
        QCOMPARE(qs(engine::entryname[1]), QStringLiteral("f1"));
        QCOMPARE(qs(engine::entrydesc[1]), QStringLiteral("f2"));
        QCOMPARE(qs(engine::entryurl[1]), QStringLiteral("f3"));
        QCOMPARE(qs(engine::entryname[1000]), QStringLiteral("f2998"));
        QCOMPARE(qs(engine::entryurl[1000]), QStringLiteral("f3000"));
        QCOMPARE(qs(engine::dbname), QStringLiteral("kept"));
    }

    // Each line is read as UTF-8 if all of it is valid, and otherwise as Windows-1252 from its
    // first byte on. One bad byte therefore changes its own line and no other.
    void linesDecodeOnTheirOwn_data()
    {
        QTest::addColumn<QByteArray>("head"); // the file's first lines
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("desc");
        QTest::newRow("UTF-8 beside a stray byte")
            << QByteArray("Caf\xc3\xa9\r\nstray \xe9 byte\r\n") << QString::fromUtf16(u"Caf\u00e9")
            << QString::fromUtf16(u"stray \u00e9 byte");
        // Windows-1252 has a euro sign at 0x80 and curly quotes at 0x93 and 0x94. It gives 0x81 no
        // character, so that byte becomes U+0081.
        QTest::newRow("Windows-1252")
            << QByteArray("Caf\xe9 \x80 \x93quoted\x94 \x81\r\nplain\r\n")
            << QString::fromUtf16(u"Caf\u00e9 \u20ac \u201cquoted\u201d \u0081") << QStringLiteral("plain");
        // The two bytes of "é" on two lines. Neither half is valid alone, so they become U+00C3
        // and U+00A9; joining them across the line end would be wrong.
        QTest::newRow("character cut by a line end")
            << QByteArray("\xc3\r\n\xa9\r\n") << QString::fromUtf16(u"\u00c3") << QString::fromUtf16(u"\u00a9");
        // Surrogates of three bytes each are accepted alone or in reverse order, but a high one
        // followed by a low one makes the line invalid, since a proper pair has a form of four
        // bytes. The first line thus falls back: ED A0 80 becomes U+00ED, U+00A0 and the euro
        // sign. U+D7FF is just below the surrogates, so it makes no pair with what follows.
        QTest::newRow("surrogate pair encoded apart")
            << QByteArray("pair \xed\xa0\x80\xed\xb0\x80\r\n"
                          "lone \xed\xa0\x80 and \xed\xb0\x80\xed\xa0\x80, after U+D7FF \xed\x9f\xbf\xed\xb0\x80\r\n")
            << QString::fromUtf16(u"pair \u00ed\u00a0\u20ac\u00ed\u00b0\u20ac")
            << QString::fromUtf16(u"lone \xD800 and \xDC00\xD800, after U+D7FF \xD7FF\xDC00");
        QTest::newRow("byte-order mark skipped")
            << QByteArray("\xef\xbb\xbf" "Caf\xc3\xa9\r\nnext\r\n") << QString::fromUtf16(u"Caf\u00e9")
            << QStringLiteral("next");
        // The mark is taken off before the encoding of the line is chosen; otherwise its three
        // bytes would show up as Windows-1252 characters.
        QTest::newRow("byte-order mark before Windows-1252")
            << QByteArray("\xef\xbb\xbf" "Caf\xe9\r\nnext\r\n") << QString::fromUtf16(u"Caf\u00e9")
            << QStringLiteral("next");
        QTest::newRow("U+FEFF elsewhere kept")
            << QByteArray("a\xef\xbb\xbf" "b\r\n\xef\xbb\xbf" "second\r\n") << QString::fromUtf16(u"a\ufeffb")
            << QChar(0xFEFF) + QStringLiteral("second");
    }

    void linesDecodeOnTheirOwn()
    {
        QFETCH(QByteArray, head);
        QFETCH(QString, name);
        QFETCH(QString, desc);
        // The third line is UTF-8 in every row, so it shows that a line before it that fell back
        // has no effect on the ones after.
        writefile(databasepath("decoded"), padded(head + "Caf\xc3\xa9 again\r\n"));
        QVERIFY(engine::loaddb(stem("decoded")));
        QCOMPARE(qs(engine::entryname[1]), name);
        QCOMPARE(qs(engine::entrydesc[1]), desc);
        QCOMPARE(qs(engine::entryurl[1]), QString::fromUtf16(u"Caf\u00e9 again"));
    }

    void largeFileLoads()
    {
        const QList<QByteArray> lines = largelines();
        writefile(databasepath("large"), joined(lines));
        QVERIFY(engine::loaddb(stem("large")));
        for (int i = 1; i <= 1000; ++i) {
            // Entry i takes the indices 3i-3, 3i-2 and 3i-1 of the list, which counts from 0.
            QCOMPARE(qs(engine::entryname[i]), QString::fromUtf8(lines[3 * i - 3]));
            QCOMPARE(qs(engine::entrydesc[i]), QString::fromUtf8(lines[3 * i - 2]));
            QCOMPARE(qs(engine::entryurl[i]), QString::fromUtf8(lines[3 * i - 1]));
        }
    }

    void strayByteAtTheEndChangesOnlyItsLine()
    {
        QList<QByteArray> lines = largelines();
        // Comes after thousands of valid lines, so a reader that settles on one encoding for the
        // file would get either this line or the others wrong.
        lines.back() += '\xe9';
        writefile(databasepath("late"), joined(lines));
        QVERIFY(engine::loaddb(stem("late")));
        QCOMPARE(qs(engine::entryname[1]), QString::fromUtf8(lines[0]));
        QCOMPARE(qs(engine::entrydesc[1000]), QString::fromUtf8(lines[2998]));
        const QString onebyone = QString::fromUtf16(u"\u00c3\u00a9\u00e6\u009d\u00b1\u00f0\u0178\u02dc\u20ac");
        QCOMPARE(qs(engine::entryurl[1000]), QStringLiteral("3000 ") + onebyone + QChar(0xe9));
    }

    void failedLoadLeavesTheStore_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // null: no file at all
        QTest::newRow("missing") << QByteArray();
        // An empty array that is not null, so the file is written with no bytes. The null one
        // above writes no file.
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("ten lines") << numberedfile("\r\n", 10);
        QTest::newRow("2999 lines") << numberedfile("\r\n", 2999);
    }

    void failedLoadLeavesTheStore()
    {
        QFETCH(QByteArray, bytes);
        if (!bytes.isNull())
            writefile(databasepath("broken"), bytes);
        fillstore();
        QVERIFY(!engine::loaddb(stem("broken")));
        QCOMPARE(qs(engine::entryname[1]), QStringLiteral("name 1"));
        QCOMPARE(qs(engine::entryurl[3]), QStringLiteral("url3.html"));
        QCOMPARE(qs(engine::entryurl[1000]), QStringLiteral("url1000.html"));
    }

    void nameWithNulOpensNothing()
    {
        writefile(databasepath("real"), numberedfile("\r\n"));
        std::u16string cut = stem("real");
        // Added as a single character, because a string literal given as a pointer ends at its
        // first NUL.
        cut += u'\0';
        cut += u"ignored";
        QVERIFY(!engine::loaddb(cut));
        engine::dbname = cut;
        // The same name makes a load return false and a save throw, and the existing database
        // keeps its bytes.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, engine::savedb());
        QCOMPARE(readfile(databasepath("real")), numberedfile("\r\n"));
    }

    void saveKeepsALeadingFeffInTheName()
    {
        engine::dbname = u"\uFEFFmarked";
        engine::savedb();
        // The exact listing shows that U+FEFF is part of the name on disk and that no second file
        // was made.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QChar(0xFEFF) + QStringLiteral("marked.db")});
    }

    void loadAddsDotDbToThePath()
    {
        // The helper adds ".db" as well, so the file is "twice.db.db". The ending is always added,
        // even to a name that already has one.
        writefile(databasepath("twice.db"), numberedfile("\r\n"));
        QVERIFY(!engine::loaddb(stem("twice")));
        QVERIFY(engine::loaddb(stem("twice.db")));
        QCOMPARE(qs(engine::entryname[1]), QStringLiteral("f1"));
    }

    void failedSaveKeepsTheOldFile()
    {
        fillstore();
        engine::dbname = u"locked";
        engine::savedb();
        // Taken from a good save, so the comparison at the end proves that the refused one changed
        // no byte.
        const QByteArray before = readfile(databasepath("locked"));
        QVERIFY(QFile::setPermissions(databasepath("locked"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        engine::entryname[1] = u"changed";
        try {
            engine::savedb();
            // Returns from the test and throws nothing, so the handler below sees only what savedb
            // threw.
            QFAIL("a read-only database was overwritten");
        } catch (const std::runtime_error& error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(QStringLiteral("locked.db")), error.what());
            QVERIFY2(message.contains(QStringLiteral("Permission denied")), error.what());
        }
        QCOMPARE(readfile(databasepath("locked")), before);
        // Hidden files are listed too, so a temporary file left by the failed save would show.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"locked.db"});
    }

    // A save does not create missing folders. It throws, and the message must hold both the path
    // and the reason given by the system.
    void saveIntoMissingFolderThrows()
    {
        engine::dbname = u16(folder.filePath("nowhere/inner"));
        try {
            engine::savedb();
            QFAIL("saved into a folder that does not exist");
        } catch (const std::runtime_error& error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(QStringLiteral("nowhere/inner.db")), error.what());
            QVERIFY2(message.contains(QStringLiteral("No such file or directory")), error.what());
        }
        QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void saveReplacesAndKeepsPermissions()
    {
        engine::dbname = u"again";
        engine::savedb();
        QVERIFY(QFile::setPermissions(databasepath("again"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        engine::entryname[1] = u"second";
        engine::savedb();
        QVERIFY(readfile(databasepath("again")).startsWith("second\r\n"));
        // The second save must leave the mode as it was set before it, and the listing after it
        // must show no helper file.
        QCOMPARE(modebits(databasepath("again")), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"again.db"});
    }

    void saveWritesThroughALink_data()
    {
        QTest::addColumn<QStringList>("links"); // link name, then what it names, for each link
        // A relative target counts from the folder of the link.
        QTest::newRow("relative link") << QStringList{"linked.db", "real/target.db"};
        QTest::newRow("absolute link") << QStringList{"linked.db", folder.filePath("real/target.db")};
        // Two links: linked.db names hop.db, which names real/target.db. A save has to follow
        // both.
        QTest::newRow("link to a link") << QStringList{"linked.db", "hop.db", "hop.db", "real/target.db"};
    }

    void saveWritesThroughALink()
    {
        QFETCH(QStringList, links);
        QVERIFY(QDir(folder.path()).mkdir("real"));
        engine::dbname = u"real/target";
        engine::savedb();
        // Mode 0640, unlike what a new file usually gets, so a target that was replaced without
        // its mode being copied is noticed.
        const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions("real/target.db", mode));
        for (qsizetype k = 0; k < links.size(); k += 2)
            QVERIFY(QFile::link(links[k + 1], links[k]));

        engine::entryname[1] = u"through the link";
        engine::dbname = u"linked";
        QVERIFY_THROWS_NO_EXCEPTION(engine::savedb());
        QVERIFY(readfile("real/target.db").startsWith("through the link\r\n"));
        // Each link must still be a link to what it named. Had the save replaced linked.db with a
        // plain file, symLinkTarget would be empty.
        for (qsizetype k = 0; k < links.size(); k += 2)
            QCOMPARE(QFileInfo(links[k]).symLinkTarget(), QFileInfo(links[k + 1]).absoluteFilePath());
        QCOMPARE(modebits("real/target.db"), mode);
        // Looks beside the target, where a helper file could have been left.
        QCOMPARE(QDir("real").entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"target.db"});
    }

    // The save runs as a user whom the folder's mode bits shut out: as root, which they do not
    // bind, the save takes the identity of an ordinary user for its duration.
    void saveInPlaceInAFolderItCannotWrite()
    {
#ifndef Q_OS_UNIX
        QSKIP("the folder is shut by POSIX mode bits");
#else
        QVERIFY(QDir(folder.path()).mkdir("shut"));
        engine::dbname = u"shut/kept";
        engine::savedb();
        struct stat before;
        QCOMPARE(stat("shut/kept.db", &before), 0);
        // Mode 0555: files inside can be reached and the folder listed, but nothing can be
        // created, renamed or deleted in it.
        QVERIFY(QFile::setPermissions("shut", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        const bool root = geteuid() == 0;
        constexpr uid_t ordinary = 65534; // nobody
        if (root) {
            // The file has to belong to the user who will save it. A group of -1 leaves the group
            // unchanged.
            QCOMPARE(chown("shut/kept.db", ordinary, static_cast<gid_t>(-1)), 0);
            // QTemporaryDir makes its folder for the owner alone. The execute bits let the other
            // user pass through to paths inside it.
            QCOMPARE(chmod(QFile::encodeName(folder.path()).constData(), 0711), 0);
        }
        // Gives root back its identity however the test ends.
        struct identity {
            // True only when root really changed its identity, so the destructor does nothing for
            // an ordinary user.
            bool dropped;
            ~identity()
            {
                if (dropped)
                    (void)seteuid(0);
            }
        } saver{root && seteuid(ordinary) == 0};
        // For root the switch must have worked; for anyone else both sides are false.
        QCOMPARE(saver.dropped, root);
        // Shows that a new file cannot be made here. If one could, the save might take another way
        // and the test would prove nothing.
        QVERIFY2(!QFile("shut/probe").open(QIODevice::WriteOnly), "the folder is writable after all");

        engine::entryname[1] = u"in place";
        QVERIFY_THROWS_NO_EXCEPTION(engine::savedb());
        QVERIFY(readfile("shut/kept.db").startsWith("in place\r\n"));
        struct stat after;
        QCOMPARE(stat("shut/kept.db", &after), 0);
        // The same inode means that the old file was written over; a new file renamed into its
        // place would have another.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(QDir("shut").entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"kept.db"});
#endif
    }

    void notRegularFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"FIFO", "FIFO holding a database", "link to a FIFO", "directory", "link to a device",
                                 "socket"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void notRegularFilesAreRefused()
    {
#ifndef Q_OS_UNIX
        QSKIP("FIFOs, devices and sockets are POSIX files");
#else
        QFETCH(QString, kind);
        const QByteArray file = QFile::encodeName(databasepath("odd"));
        QByteArray fifo;
        int writer = -1; // an end of the FIFO, or the socket bound to the database's name
        const QByteArray database = numberedfile("\r\n");
        if (kind.contains("FIFO")) {
            // For the link the FIFO lies under a name of its own and odd.db only points to it; in
            // the other two cases odd.db is the FIFO.
            fifo = kind.startsWith("link") ? QFile::encodeName(folder.filePath("fifo")) : file;
            QCOMPARE(mkfifo(fifo.constData(), 0644), 0);
            if (fifo != file)
                QVERIFY(QFile::link(QFile::decodeName(fifo), QFile::decodeName(file)));
            if (kind.contains("holding")) {
                // Opened for both directions so that the call need not wait for a reader. Keeping
                // it open holds the written database in the FIFO: 19893 bytes, which fit its
                // buffer on Linux.
                writer = open(fifo.constData(), O_RDWR | O_NONBLOCK);
                QVERIFY(writer >= 0);
                QCOMPARE(write(writer, database.constData(), database.size()), database.size());
            }
        } else if (kind == "directory") {
            QVERIFY(QDir(folder.path()).mkdir("odd.db"));
        } else if (kind == "link to a device") {
            // This device opens at once and yields NULs without end, so a reader looking for line
            // ends would never finish.
            QVERIFY(QFile::link("/dev/zero", QFile::decodeName(file)));
        } else {
            writer = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // sun_path is a short fixed array. A length strictly below its size leaves a zero from
            // the initialiser behind the copied name.
            QVERIFY(file.size() < qsizetype(sizeof address.sun_path));
            std::memcpy(address.sun_path, file.constData(), file.size());
            QCOMPARE(bind(writer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        }
        fillstore();

        // Runs in a thread of its own, so that a load which hangs can be noticed and reported
        // here.
        auto loading = std::async(std::launch::async, [this] { return engine::loaddb(stem("odd")); });
        const bool blocked = loading.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
        // A reader that waits on the FIFO is let go: it is given a database, then its end.
        if (blocked && writer < 0 && !fifo.isEmpty()) {
            // Without O_NONBLOCK this open would itself wait for a reader; with it, it fails at
            // once when there is none.
            writer = open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                (void)write(writer, database.constData(), database.size());
        }
        // Once the last writing end is closed, a reader gets the end of the file and can return.
        if (writer >= 0)
            close(writer);
        // The process is ended here because the future of std::async waits for its thread when
        // destroyed, so returning from the test would hang as well.
        if (blocked && loading.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
            qFatal("loaddb never returned from a %s", qPrintable(kind));
        QVERIFY2(!blocked, "loaddb waited on the file");
        // False even for the FIFO with a complete database in it: the kind of file decides, not
        // the content.
        QVERIFY(!loading.get());
        QCOMPARE(qs(engine::entryname[1]), QStringLiteral("name 1"));
        QCOMPARE(qs(engine::entryurl[1000]), QStringLiteral("url1000.html"));
#endif
    }

    // 3000 lines, then a gigabyte that only a reader going on to the end of the file reads.
    void readingStopsAtThe3000thLine()
    {
        // rchar counts the bytes the process has got from read calls, including those of this
        // helper.
        if (procfigure("io", "rchar") < 0)
            QSKIP("no /proc/self/io to count the bytes read");
        writefile(databasepath("tail"), numberedfile("\r\n"));
        addhole(databasepath("tail"), qint64(1) << 30);
        const qint64 start = procfigure("io", "rchar");
        QVERIFY(engine::loaddb(stem("tail")));
        const qint64 read = procfigure("io", "rchar") - start;
        // The lines take about 20 kB, so a megabyte leaves ample room for large buffers and for
        // reading /proc, yet is a thousandth of the hole.
        QVERIFY2(read < 1024 * 1024, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
        QCOMPARE(qs(engine::entryname[1]), QStringLiteral("f1"));
        QCOMPARE(qs(engine::entryurl[1000]), QStringLiteral("f3000"));
    }

    // Ten lines and half a gigabyte of NULs: the reader finds out only at the end that it has too
    // few, and must not have kept the file whole till then.
    void tooFewLinesFailWithBoundedMemory()
    {
        QFile clearrefs("/proc/self/clear_refs");
        if (procfigure("status", "VmHWM") < 0 || !clearrefs.open(QIODevice::WriteOnly))
            QSKIP("no /proc/self to measure the peak memory use");
        writefile(databasepath("short"), numberedfile("\r\n", 10));
        addhole(databasepath("short"), qint64(512) << 20);
        // Before the peak is restarted, so the memory for these texts is not counted as growth.
        fillstore();
        // Restarts the peak from the memory in use now.
        QCOMPARE(clearrefs.write("5"), 1);
        // The "5" may still sit in the buffer of QFile. Closing hands it to the kernel, which has
        // to happen before the peak is read.
        clearrefs.close();
        const qint64 inuse = procfigure("status", "VmHWM");
        QVERIFY(!engine::loaddb(stem("short")));
        const qint64 growth = procfigure("status", "VmHWM") - inuse; // in kB
        // The limit is 128 MiB, a quarter of the hole; keeping the file whole would exceed it.
        QVERIFY2(growth < 128 * 1024, qPrintable(QStringLiteral("peak grew by %1 kB").arg(growth)));
        QCOMPARE(qs(engine::entryname[1]), QStringLiteral("name 1"));
    }

    // More bytes than the reader keeps before it knows that the file has all its lines.
    void longLastLineLoadsWhole()
    {
        constexpr qint64 hole = 100 * 1024 * 1024;
        writefile(databasepath("long"), numberedfile("\r\n", 2999));
        addhole(databasepath("long"), hole);
        QFile file(databasepath("long"));
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write("end"), 3);
        file.close();
        QVERIFY(engine::loaddb(stem("long")));
        QCOMPARE(qs(engine::entryname[1]), QStringLiteral("f1"));
        QCOMPARE(qs(engine::entrydesc[1000]), QStringLiteral("f2999"));
        // A reference, as a copy would take another 200 MB.
        const std::u16string& last = engine::entryurl[1000];
        // A NUL is valid UTF-8 and gives one unit each, so the length is 104857600 + 3.
        QCOMPARE(qint64(last.size()), hole + 3);
        QVERIFY(last.starts_with(std::u16string(1000, u'\0')) && last.ends_with(u"end"));
    }
};

// These tests need no application object. The moc file is included because the class with Q_OBJECT
// is declared in this source file.
QTEST_APPLESS_MAIN(tst_database)
#include "tst_database.moc"
