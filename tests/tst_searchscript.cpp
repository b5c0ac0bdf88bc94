/*
 * Checks the search script and the form snippet as text, then runs the script in a JavaScript
 * engine to see what it writes. Tests put entries, header or footer into the global store, call
 * buildscript and compare single lines by position, so they rely on a fixed layout of 31 lines.
 * The store outlives a test, and init clears it before each test and data row. The tests of the
 * running script go through search, which gives it a small document object to read the query from
 * and write to.
 */
#include "generator/searchscript.h"
#include "generator/site.h"
#include "storefixture.h"

#include <QJSEngine>
#include <QStringList>
#include <QTest>

namespace {

// Splits on CR LF only, so a bare line feed stays inside its element. With that, the indexes used
// below are fixed: 6 to 8 are the three lists, 12 starts outpage and 25 appends the footer.
QStringList scriptlines() { return qs(buildscript()).split(QStringLiteral("\r\n")); }

// Must stay above defaultfooterline, which reads it during static initialization; within one
// source file such objects are initialized in order of definition.
const QString productpage = QString::fromStdU16String(std::u16string(site::productpage));

// The footer line expected when the footer is empty. It is JavaScript source, so the quotes inside
// the literal carry a backslash; the page written by the script has them bare.
const QString defaultfooterline = QStringLiteral(
    "outpage = outpage + \"<BR><CENTER><HR><FONT FACE=\\\"ARIAL\\\" SIZE=\\\"4\\\">Search engine produced by <A HREF=\\\"")
    + productpage + QStringLiteral("\\\">Kestrelix</A></FONT></BODY></HTML>\";");

// Runs the script in a JavaScript engine against a page whose first field holds query, and
// returns what searchf wrote into the page.
QString search(const QString& query)
{
    QJSEngine js;
    QString script = qs(buildscript());
    // The tags belong to the HTML page and are not JavaScript, so evaluating them would be a
    // syntax error. chop counts from the end and so relies on the script having no line end after
    // the closing tag.
    script.remove(0, QStringLiteral("<SCRIPT>").size());
    script.chop(QStringLiteral("</SCRIPT>").size());
    // Browsers keep the legacy Function.arguments; this engine does not.
    script.replace(QStringLiteral("initArray.arguments"), QStringLiteral("arguments"));
    // The query goes in as a property and is not pasted into source text, so quotes in it need no
    // escaping. It must be set before the page object is evaluated, which reads it.
    js.globalObject().setProperty(QStringLiteral("query"), query);
    const QJSValue page = js.evaluate(QStringLiteral(
        "var document = { forms: [{ elements: [{ value: query }] }], written: '', cleared: false,"
        "  clear: function() { this.cleared = true; }, write: function(s) { this.written += s; } };"));
    if (page.isError())
        return QStringLiteral("page error: ") + page.toString();
    const QJSValue defined = js.evaluate(script);
    if (defined.isError())
        return QStringLiteral("script error: ") + defined.toString();
    const QJSValue result = js.evaluate(QStringLiteral("searchf(document.forms[0])"));
    // An error value and a true result both count as failures, since searchf ends with return
    // false. The text returned then shows the cause in the failed comparison.
    if (result.isError() || result.toBool())
        return QStringLiteral("searchf error: ") + result.toString();
    return js.evaluate(QStringLiteral("document.written")).toString();
}

QString resultlink(const QString& url, const QString& title, const QString& description)
{
    // The three-argument arg replaces all markers in one pass, so a %1 or %2 inside a title or
    // description would stay as it is.
    return QStringLiteral("<B><A HREF='%1'><FONT SIZE=\"+1\">%2</FONT></A></B><BR><I>%3</I><BR><BR>")
        .arg(url, title, description);
}

}

class tst_searchscript : public QObject {
    Q_OBJECT

private slots:
    void init() { clearstore(); }

    void emptyStoreGivesTheFixedScript()
    {
        const QStringList lines = scriptlines();
        const QStringList expected = {
            "<SCRIPT>",
            "function initArray() {",
            "this.length = initArray.arguments.length",
            "for (var i = 0; i < this.length; i++)",
            "this[i] = initArray.arguments[i]",
            "}",
            "var titles = new initArray();",
            "var descriptions = new initArray();",
            "var links = new initArray();",
            "",
            "function searchf()",
            "{",
            "outpage = \"<HTML><HEAD><TITLE>Search Results</TITLE></HEAD><BODY><FONT FACE='ARIAL' SIZE='7'>Search "
            "Results</FONT><BR>\";",
            "found = 0;",
            "for(var entries = 0;titles[entries] != null;++entries);",
            "for(var counter = 0;counter != entries;counter++)",
            "{",
            "var d = descriptions[counter].toLowerCase()+titles[counter].toLowerCase();",
            "if(d.indexOf(document.forms[0].elements[0].value.toLowerCase()) != -1)",
            "{",
            "outpage = outpage + \"<B><A HREF='\"+links[counter]+\"'><FONT SIZE=\\\"+1\\\">\"+titles[counter]+\"</FONT>"
            "</A></B><BR><I>\"+descriptions[counter]+\"</I><BR><BR>\";",
            "found++;",
            "}",
            "}",
            "if(found == 0) outpage = outpage + \"No matching entries were found.\";",
            defaultfooterline,
            "document.clear();",
            "document.write(outpage);",
            "return false;",
            "}",
            "</SCRIPT>",
        };
        QCOMPARE(lines, expected);
        // search depends on this when it chops the closing tag by its length.
        QVERIFY(!qs(buildscript()).endsWith(QStringLiteral("\r\n")));
    }

    void listsHoldTheNamedEntries_data()
    {
        QTest::addColumn<QStringList>("entries"); // index, name, description, url; four at a time
        QTest::addColumn<QStringList>("lists");
        // Entry 2 has no name and is left out of all three lists, though its description and
        // address are filled. Entry 3 has an empty description and still adds an item, which keeps
        // the lists the same length so that one counter indexes all of them.
        QTest::newRow("worked example")
            << QStringList{"1", "Home", "Start page", "index.html", "2", "", "hidden", "x.html", "3", "News", "", "news.html"}
            << QStringList{"var titles = new initArray(\"Home\",\"News\");",
                           "var descriptions = new initArray(\"Start page\",\"\");",
                           "var links = new initArray(\"index.html\",\"news.html\");"};
        QTest::newRow("only 999")
            << QStringList{"999", "Last", "d", "u"}
            << QStringList{"var titles = new initArray(\"Last\");", "var descriptions = new initArray(\"d\");",
                           "var links = new initArray(\"u\");"};
        // Together with the row above this fixes the end of the range at 999: both entries here
        // are named, yet the lists stay empty.
        QTest::newRow("1000 and 0 never read")
            << QStringList{"1000", "Beyond", "d", "u", "0", "Zero", "d", "u"}
            << QStringList{"var titles = new initArray();", "var descriptions = new initArray();",
                           "var links = new initArray();"};
        QTest::newRow("blank name included")
            << QStringList{"4", " ", "", ""}
            << QStringList{"var titles = new initArray(\" \");", "var descriptions = new initArray(\"\");",
                           "var links = new initArray(\"\");"};
        QTest::newRow("apostrophes and non-Latin as stored")
            << QStringList{"1", "Tom's", "Zürich – 東京", "a.html?x=1&y=2"}
            << QStringList{"var titles = new initArray(\"Tom's\");",
                           "var descriptions = new initArray(\"Zürich – 東京\");",
                           "var links = new initArray(\"a.html?x=1&y=2\");"};
    }

    void listsHoldTheNamedEntries()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, lists);
        for (qsizetype i = 0; i < entries.size(); i += 4) {
            const int index = entries[i].toInt();
            engine::entryname[index] = u16(entries[i + 1]);
            engine::entrydesc[index] = u16(entries[i + 2]);
            engine::entryurl[index] = u16(entries[i + 3]);
        }
        QCOMPARE(scriptlines().mid(6, 3), lists);
        QCOMPARE(scriptlines().size(), 31);
    }

    void entryTextsBecomeStringContents_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("item");
        QTest::newRow("double quote") << "Say \"hi\"" << "\"Say \\\"hi\\\"\"";
        QTest::newRow("backslash") << "C:\\web" << "\"C:\\\\web\"";
        QTest::newRow("CR LF") << "a\r\nb" << "\"a\\r\\nb\"";
        QTest::newRow("lone LF") << "a\nb" << "\"a\\nb\"";
        // JavaScript before ES2019 treats these two characters as line ends, which may not appear
        // bare inside a string literal.
        QTest::newRow("line separators") << QString::fromUtf16(u"a\u2028b\u2029c") << "\"a\\u2028b\\u2029c\"";
        // An HTML parser ends the script element at this tag even inside a string literal. In
        // JavaScript a backslash before the slash changes nothing, so the text is the same when
        // run.
        QTest::newRow("end of script") << "</script>" << "\"<\\/script>\"";
        QTest::newRow("comment opener") << "<!-- x" << "\"<\\!-- x\"";
        QTest::newRow("closing tag") << "<b>x</b>" << "\"<b>x<\\/b>\"";
        QTest::newRow("lone less-than") << "a < b" << "\"a < b\"";
        QTest::newRow("tab stays") << "a\tb" << "\"a\tb\"";
        // Built from pieces because a NUL in a plain literal would end the text when it is
        // converted to QString.
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + u'b' << "\"a\\x00b\"";
    }

    void entryTextsBecomeStringContents()
    {
        QFETCH(QString, name);
        QFETCH(QString, item);
        engine::entryname[1] = u16(name);
        const QStringList lines = scriptlines();
        QCOMPARE(lines.size(), 31);
        QCOMPARE(lines[6], QStringLiteral("var titles = new initArray(") + item + QStringLiteral(");"));
    }

    void headerAndFooterParts_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("headerline");
        QTest::addColumn<QString>("footerline");
        // Unlike entry texts, header and footer get no backslash before a double quote: it becomes
        // an apostrophe, which can stand in the script's double-quoted literal and still delimit
        // an HTML attribute.
        QTest::newRow("quotes become apostrophes")
            << "<BODY BGCOLOR=\"white\">" << "<P ALIGN=\"center\">"
            << "outpage = \"<BODY BGCOLOR='white'>\";" << "outpage = outpage + \"<P ALIGN='center'>\";";
        QTest::newRow("CR LF alone") << "\r\n" << "" << "outpage = \"\\n\";" << defaultfooterline;
        QTest::newRow("two CR LF in the footer")
            << "" << "a\r\n\r\nb"
            << "outpage = \"<HTML><HEAD><TITLE>Search Results</TITLE></HEAD><BODY><FONT FACE='ARIAL' SIZE='7'>Search "
               "Results</FONT><BR>\";"
            << "outpage = outpage + \"a\\n\\nb\";";
        QTest::newRow("backslash stays") << "a\\b" << " " << "outpage = \"a\\b\";" << "outpage = outpage + \" \";";
        QTest::newRow("one blank is not empty") << " " << "" << "outpage = \" \";" << defaultfooterline;
    }

    void headerAndFooterParts()
    {
        QFETCH(QString, header);
        QFETCH(QString, footer);
        QFETCH(QString, headerline);
        QFETCH(QString, footerline);
        engine::header = u16(header);
        engine::footer = u16(footer);
        const QStringList lines = scriptlines();
        QCOMPARE(lines.size(), 31);
        QCOMPARE(lines[12], headerline);
        QCOMPARE(lines[25], footerline);
        // The store keeps what was typed.
        QCOMPARE(qs(engine::header), header);
        QCOMPARE(qs(engine::footer), footer);
    }

    void loneLineFeedInHeaderBreaksTheLine()
    {
        engine::header = u"top\nbottom";
        const QStringList lines = scriptlines();
        QCOMPARE(lines.size(), 31);
        // In the header only CR LF pairs are converted. The bare line feed passes through, and as
        // scriptlines splits on CR LF it stays within element 12 and the count remains 31.
        QCOMPARE(lines[12], QStringLiteral("outpage = \"top\nbottom\";"));
    }

    void buildingAgainGivesTheSameScript()
    {
        engine::entryname[1] = u"A \"quoted\" name";
        engine::header = u"<H1 CLASS=\"x\">\r\nTop";
        engine::footer = u"\r\n";
        const std::u16string first = buildscript();
        // The quotes and CR LF must be replaced in a copy; if the build changed the store, this
        // comparison would fail before the second build is compared.
        QCOMPARE(qs(engine::header), QStringLiteral("<H1 CLASS=\"x\">\r\nTop"));
        QCOMPARE(qs(buildscript()), qs(first));
    }

    void scriptSearchesInTheBrowser_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("page");
        const QString header = QStringLiteral("<HTML><HEAD><TITLE>Search Results</TITLE></HEAD><BODY><FONT "
                                              "FACE='ARIAL' SIZE='7'>Search Results</FONT><BR>");
        const QString footer = QStringLiteral("<BR><CENTER><HR><FONT FACE=\"ARIAL\" SIZE=\"4\">Search engine produced "
                                              "by <A HREF=\"")
            + productpage + QStringLiteral("\">Kestrelix</A></FONT></BODY></HTML>");
        const QString home = resultlink("index.html", "Home", "Start page");
        // Expected with the real characters, not their escapes: the engine has undone them by the
        // time document.write gets the text.
        const QString odd = resultlink("a\\b.html", "Say \"hi\"</script>", QString::fromUtf16(u"two\r\nlines\u2028"));
        QTest::newRow("capitals in the query") << "Home" << header + home + footer;
        QTest::newRow("description first") << "page" << header + home + footer;
        // The script searches the description directly followed by the name, here start pagehome,
        // so a match may run across the join.
        QTest::newRow("description and name joined") << "pagehome" << header + home + footer;
        QTest::newRow("texts needing escapes") << "say \"hi\"" << header + odd + footer;
        QTest::newRow("every entry") << "" << header + home + odd + footer;
        QTest::newRow("nothing found") << "nowhere" << header + "No matching entries were found." + footer;
    }

    void scriptSearchesInTheBrowser()
    {
        QFETCH(QString, query);
        QFETCH(QString, page);
        // Entry 2 stays unnamed, so the two entries become items 0 and 1 of the lists, and the
        // results keep that order.
        engine::entryname[1] = u"Home";
        engine::entrydesc[1] = u"Start page";
        engine::entryurl[1] = u"index.html";
        engine::entryname[3] = u"Say \"hi\"</script>";
        engine::entrydesc[3] = u"two\r\nlines\u2028";
        engine::entryurl[3] = u"a\\b.html";
        QCOMPARE(search(query), page);
    }

    void searchFormSnippet()
    {
        const QString expected = QStringLiteral("<FORM NAME=\"SEARCHFORM\" \r\n"
                                                "onSubmit=\"searchf(this)\">\r\n"
                                                "<INPUT TYPE=\"TEXT\" NAME=\"input\" \r\n"
                                                "VALUE=\"\">\r\n"
                                                "<INPUT TYPE=\"SUBMIT\" \r\n"
                                                "NAME=\"SEARCH\" VALUE=\"Search\">\r\n"
                                                "</FORM>\r\n"
                                                "<CENTER><FONT SIZE=\"2\">Search Engine created by <A HREF=\"")
            + productpage + QStringLiteral("\">Kestrelix</A></FONT></CENTER>\r\n");
        // Compared as one string, so the blanks before some line ends and the final CR LF count
        // too.
        QCOMPARE(qs(searchform()), expected);
        QVERIFY(productpage.endsWith(QStringLiteral("/software/kestrelix/")));
    }
};

QTEST_MAIN(tst_searchscript)
#include "tst_searchscript.moc"
