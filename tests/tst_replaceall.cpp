/*
 * Runs replaceall over rows of text and checks both the changed string and the two arguments. The
 * rows pin down an overwriting replacement: characters are written over the text from the match
 * onward, so its length stays the same whatever the replacement's length. Each data row supplies
 * the four columns that the test fetches by the same names.
 */
#include "generator/searchscript.h"
#include "storefixture.h"

#include <QTest>

class tst_replaceall : public QObject {
    Q_OBJECT

private slots:
    void overwritesInPlace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sought");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty text") << "" << "a" << "b" << "";
        QTest::newRow("no occurrence") << "abc" << "x" << "y" << "abc";
        QTest::newRow("either case") << "Aa" << "a" << "x" << "xx";
        QTest::newRow("adjacent") << "aaaa" << "aa" << "bb" << "bbbb";
        QTest::newRow("overlap broken up") << "aaa" << "aa" << "bb" << "bba";
        // Writing xa at 0 turns abb into xab; the search goes on at 1, finds the ab just formed
        // and writes xa there, giving xxa.
        QTest::newRow("new occurrence formed") << "abb" << "ab" << "xa" << "xxa";
        QTest::newRow("longer, found again") << "abc" << "a" << "aa" << "aaa";
        QTest::newRow("longer overwrites next") << "abcd" << "b" << "xy" << "axyd";
        QTest::newRow("past the end dropped") << "abc" << "c" << "xyz" << "abx";
        // Only one character is overwritten for each match, so each b stays: abab, then xbab, then
        // xbxb.
        QTest::newRow("shorter") << "abab" << "ab" << "x" << "xbxb";
        QTest::newRow("line end") << "a\r\nb" << "\r\n" << "\\n" << "a\\nb";
        QTest::newRow("CR CR LF") << "\r\r\n" << "\r\n" << "\\n" << "\r\\n";
        QTest::newRow("two line ends") << "\r\n\r\n" << "\r\n" << "\\n" << "\\n\\n";
        QTest::newRow("lone LF and CR stay") << "a\nb\rc" << "\r\n" << "\\n" << "a\nb\rc";
        QTest::newRow("double quotes") << "<A HREF=\"x\">" << "\"" << "'" << "<A HREF='x'>";
        QTest::newRow("empty sought") << "abc" << "" << "x" << "abc";
    }

    void overwritesInPlace()
    {
        QFETCH(QString, text);
        QFETCH(QString, sought);
        QFETCH(QString, replacement);
        QFETCH(QString, result);
        std::u16string ssting = u16(text);
        const std::u16string char1 = u16(sought);
        const std::u16string char2 = u16(replacement);
        replaceall(ssting, char1, char2);
        QCOMPARE(qs(ssting), result);
        QCOMPARE(qs(char1), sought);
        QCOMPARE(qs(char2), replacement);
    }
};

QTEST_APPLESS_MAIN(tst_replaceall)
#include "tst_replaceall.moc"
