// The generated search in a real browser: headless Chromium, driven over the W3C WebDriver
// protocol by chromedriver on 127.0.0.1, with pages from local files only.
#include "generator/searchscript.h"
#include "generator/site.h"
#include "storefixture.h"
#include "wizardfixture.h"
#include "wizard/advert.h"
#include "wizard/stagefour.h"
#include "wizard/stageone.h"
#include "wizard/stagethree.h"
#include "wizard/stagetwo.h"

#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {

// index is the entry's place in the engine's arrays, from 1 to 999. Places may be left out: the
// plain store has none at 4.
struct entry {
    int index;
    QString name, description, url;
};

// One filling of the store with the queries to try on it; each query becomes a test row. Entries
// must stand in rising order of index, because expectedpage writes them in list order and the
// whole page is compared.
struct store {
    const char* label;
    QList<entry> entries;
    QStringList queries;
    QString header = {}, footer = {}; // as typed at the header and footer stage
    // What of them a visitor reads on the results page.
    QString headertext = QStringLiteral("Search Results");
    // Together with headertext this must be set whenever a header or footer is typed, as the
    // defaults are the visible words of the built-in ones.
    QString footertext = QStringLiteral("Search engine produced by Kestrelix");
    bool bywizard = false; // typed through the wizard's windows, script taken from the result window
};

// site::productpage is a compile-time constant, so this does not depend on the order in which
// other files set up their globals.
const QString productpage = QString::fromStdU16String(std::u16string(site::productpage));

// Every number has three digits, so "entry 500 " finds one entry and "entry 9" the hundred from
// 900 to 999. Name, description and URL are each filled up to 70 characters; the URL is 65 and
// ".html".
QList<entry> longentries()
{
    QList<entry> entries;
    for (int i = 1; i <= 999; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        entries.append({i, (QStringLiteral("Entry ") + number + u' ').leftJustified(70, u'n'),
                        (QStringLiteral("About ") + number + u' ').leftJustified(70, u'd'),
                        (QStringLiteral("page") + number + u'-').leftJustified(65, u'u') + QStringLiteral(".html")});
    }
    return entries;
}

// The data function and the test both index this list, so its order must stay the same during a
// run; it is built once, on the first call.
const QList<store>& stores()
{
    // In the plain store entry 2 has no name, so the query "page" must not list it although its
    // description holds the word.
    static const QList<store> all = {
        {"plain",
         {{1, "Home", "Start page", "index.html"},
          {2, "", "hidden page", "hidden.html"},
          {3, "News", "Latest news", "news.html"},
          {5, "Contact", "How to reach us", "contact.html"}},
         {"news", "HOME", "page", "pagehome", "e", "", "nowhere"}},
        {"quotes, backslashes, line breaks, script end, comment and NUL",
         {{1, "Say \"hi\"", "C:\\web\\new", "a\\b.html?q=\"x\""},
          {2, "</script><b>bold</b>", "two\r\nlines</script>", "line\r\nbreak.html</script>"},
          {3, "Notes <!-- hidden -->", "a <!-- b --> c", "page.html#<!--"},
          {4, "Quote\\", "\\\"", "\"\\"},
          {5, QStringLiteral("Nul") + QChar(0) + u'l', QStringLiteral("zero") + QChar(0), "nul.html"}},
         {"zero", "say \"hi\"", "c:\\web", "</script>", "<!--", "lines", "\\\"", "\\", "", "zzz"}},
        {"HTML in a description",
         {{1, "Tables", "<B>bold</B> and <A HREF=\"x.html\">a link</A>", "t.html"},
          {2, "Fish", "fish &amp; chips", "a.html?x=1&y=2"}},
         {"<b>bold", "&amp;", "chips", "a link", "x"}},
        {"non-Latin",
         {{1, "Zürich", QString::fromUtf16(u"Stadt am See \u2013 東京"), "z.html"},
          {2, "МОСКВА", "Столица", QString::fromUtf16(u"m.html?q=Москва")},
          {3, "Αθήνα", "πόλη", "a.html"},
          {4, QString::fromUtf16(u"\U0001F600 Smile"), QString::fromUtf16(u"clef \U0001D11E"), "s.html"}},
         {"москва", "東京", "ÜR", "αθήνα", "smile", QString::fromUtf16(u"\U0001D11E"), "ß"}},
        {"999 entries of 70 characters", longentries(), {"entry 500 ", "entry 9", "about 001 dd", "", "nothing here"}},
        {"no entry", {}, {"", "x"}},
        {"header and footer with double quotes and line breaks",
         {{1, "Home", "Start page", "index.html"}},
         {"home", "none"},
         "<H1 CLASS=\"top\">Our \"site\"</H1>\r\n<P>Line two</P>", "<P ALIGN=\"center\">\r\n\"Bye\"\r\n</P>",
         "Our 'site'", "'Bye'"},
        {"typed through the wizard",
         {{1, "Home", "Start \"page\"", "index.html"}, {2, "Tom's </script>", "Müller & Söhne", "b\\c.html"}},
         {"page", "müller", "</script>", "", "absent"},
         "<H2>\"Found\"</H2>\r\n<HR>", "<P>\r\n\"The end\"</P>", "'Found'", "'The end'", true},
    };
    return all;
}

// What the store's header or footer becomes on the results page: quotes turned to apostrophes
// and each CR LF read by the script as a line feed.
QString typedpart(const QString& text)
{
    QString part = text;
    // <H1 CLASS="top">Our "site"</H1> becomes <H1 CLASS='top'>Our 'site'</H1>, which is why that
    // store expects the text Our 'site'.
    part.replace(u'"', u'\'');
    part.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return part;
}

// The rule a visitor is promised: a named entry whose lower-cased description followed by its
// lower-cased name holds the lower-cased query.
bool matches(const entry& e, const QString& query)
{
    // Nothing separates the two parts, so "pagehome" finds Home with the description "Start page".
    // An empty query is contained in every text and so lists every named entry.
    return !e.name.isEmpty() && (e.description.toLower() + e.name.toLower()).contains(query.toLower());
}

// The results page the search ought to write.
QString expectedpage(const store& s, const QString& query)
{
    // The browser parses this text before the comparison, so quote style and letter case of tags
    // do not matter, but the order of elements, attributes and text does.
    QString page = s.header.isEmpty()
        ? QStringLiteral("<HTML><HEAD><TITLE>Search Results</TITLE></HEAD><BODY><FONT FACE='ARIAL' SIZE='7'>Search "
                         "Results</FONT><BR>")
        : typedpart(s.header);
    bool found = false;
    for (const entry& e : s.entries) {
        if (!matches(e, query))
            continue;
        found = true;
        // The three texts go in unescaped, so HTML in a description stays markup. They are passed
        // in one arg call because chained calls would also replace a "%2" that came with an
        // entry's own text.
        page += QStringLiteral("<B><A HREF='%1'><FONT SIZE=\"+1\">%2</FONT></A></B><BR><I>%3</I><BR><BR>")
                    .arg(e.url, e.name, e.description);
    }
    // Also reached with no entries at all, even for an empty query.
    if (!found)
        page += QStringLiteral("No matching entries were found.");
    // Only the built-in footer closes BODY and HTML. The typed ones in the stores do not, and the
    // parser closes both for them.
    page += s.footer.isEmpty() ? QStringLiteral("<BR><CENTER><HR><FONT FACE=\"ARIAL\" SIZE=\"4\">Search engine produced "
                                                "by <A HREF=\"")
            + productpage + QStringLiteral("\">Kestrelix</A></FONT></BODY></HTML>")
                               : typedpart(s.footer);
    return page;
}

// Uses the same rule as expectedpage, but gives a number to hold against the links counted in the
// browser.
int expectedcount(const store& s, const QString& query)
{
    int count = 0;
    for (const entry& e : s.entries)
        count += matches(e, query);
    return count;
}

// Finds a window by object name among those now showing. Null means that none is visible under
// that name or that it is no Form, so the caller must check.
Form* toplevel(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible())
            return qobject_cast<Form*>(widget);
    return nullptr;
}

// Presses Return between lines, not after the last: "a", CR LF, "b" gives one Return. An empty
// text is one empty line and gives none.
void typelines(QWidget* box, const QString& text)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(box, Qt::Key_Return);
        type(box, lines[i]);
    }
}

// The whole road of one run, typed into the real windows; the result window's two texts.
void throughwizard(const store& s, QString& script, QString& form)
{
    // A failed check returns from this function only. The texts therefore go out through the
    // references, and the caller has to ask whether the test has failed before it uses them.
    startup();
    click(windows::get<StageOne>(), "Command1");
    StageTwo& naming = windows::get<StageTwo>();
    QVERIFY(naming.isVisible());
    type(naming.control("sename"), QStringLiteral("browser"));
    click(naming, "Command1");
    StageThree& editor = windows::get<StageThree>();
    QVERIFY(editor.isVisible());
    for (const entry& e : s.entries) {
        // The click on Command1 at the end of each round must have moved the editor to the next
        // place, so a store typed this way needs indexes 1, 2, 3 without gaps.
        QCOMPARE(editor.dbcounter, e.index);
        type(editor.control("Text1"), e.name);
        // The boxes are not in the order of their numbers: Text3 takes the description and Text2
        // the URL.
        type(editor.control("Text3"), e.description);
        type(editor.control("Text2"), e.url);
        click(editor, "Command1");
    }
    click(editor, "done");
    StageFour& last = windows::get<StageFour>();
    QVERIFY(last.isVisible());
    // Here Text1 is the header and Text2 the footer; in the result window the same names hold the
    // script and the form.
    typelines(last.control("Text1"), s.header);
    typelines(last.control("Text2"), s.footer);
    click(last, "Command1");
    Form* result = toplevel(QStringLiteral("Createse"));
    QVERIFY(result);
    script = result->text(QStringLiteral("Text1"));
    form = result->text(QStringLiteral("Text2"));
}

// The key under which WebDriver names an element.
const QString elementkey = QStringLiteral("element-6066-11e4-a52e-4f735466cecf");

// A W3C WebDriver client for one session of headless Chromium.
class webdriver {
public:
    // The session is ended first so that chromedriver closes the browser; killing the driver at
    // once could leave Chromium running. All this happens before the members go, so the profile
    // folder is removed after its user has ended.
    ~webdriver()
    {
        if (!session.isEmpty())
            command("DELETE", QString());
        driver.kill();
        driver.waitForFinished();
    }

    // Starts chromedriver and the browser; empty on success, else why not.
    QString start(const QString& driverpath, const QString& browserpath)
    {
        // Listening on port 0 makes the system choose a free port. The probe must be closed before
        // chromedriver starts, which has to listen on that port itself.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return QStringLiteral("no free port on 127.0.0.1");
        const quint16 port = probe.serverPort();
        probe.close();
        base = QStringLiteral("http://127.0.0.1:%1").arg(port);
        // The driver's errors show up in the test's own output, while its ordinary messages are
        // dropped.
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver.setStandardOutputFile(QProcess::nullDevice());
        driver.start(driverpath, {QStringLiteral("--port=%1").arg(port), QStringLiteral("--allowed-ips=127.0.0.1")});
        if (!driver.waitForStarted())
            return QStringLiteral("chromedriver did not start");
        bool ready = false;
        // Up to 100 tries with pauses of 100 ms, about ten seconds if each request fails at once.
        // A refused connection gives an object without "ready", which reads as false and leads to
        // the next try.
        for (int tries = 0; tries < 100 && !ready; ++tries) {
            ready = request("GET", QStringLiteral("/status"), {}).toObject().value("ready").toBool();
            if (!ready)
                QThread::msleep(100);
        }
        if (!ready)
            return QStringLiteral("chromedriver never became ready");

        QJsonArray args = {"--headless", "--user-data-dir=" + profile.path(), "--no-first-run",
                           "--disable-background-networking", "--disable-component-update", "--disable-sync",
                           "--disable-gpu",
                           // No name resolves, so nothing but local files and 127.0.0.1 can load.
                           "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"};
#if defined(Q_OS_UNIX)
        if (geteuid() == 0)
            args.append("--no-sandbox"); // Chromium refuses to run as root inside its sandbox
#endif
        const QJsonObject options{{"binary", browserpath}, {"args", args}};
        // What stands under alwaysMatch has to be met, or the driver creates no session.
        const QJsonObject capabilities{{"alwaysMatch", QJsonObject{{"goog:chromeOptions", options}}}};
        const QJsonValue created =
            request("POST", QStringLiteral("/session"), QJsonObject{{"capabilities", capabilities}});
        // A refusal has no sessionId, so session stays empty, the whole answer becomes the reason,
        // and the destructor sends no DELETE.
        session = created.toObject().value("sessionId").toString();
        return session.isEmpty() ? QStringLiteral("no session: ") + QJsonDocument(created.toObject()).toJson() : QString();
    }

    // One command of the session; the answer's value, which holds "error" when it failed.
    QJsonValue command(const QByteArray& method, const QString& path, const QJsonObject& body = {})
    {
        // With an empty path the command goes to the session itself, which is how the destructor
        // ends it.
        return request(method, QStringLiteral("/session/") + session + path, body);
    }

    // Empty when nothing matches, because the error object has no such key; the caller must check
    // before building a path from it.
    QString element(const QString& selector)
    {
        const QJsonObject found =
            command("POST", "/element", {{"using", "css selector"}, {"value", selector}}).toObject();
        return found.value(elementkey).toString();
    }

    // The script runs as the body of a function: it needs a return to give a value and sees args
    // as arguments[0] and on. An element is passed as an object with elementkey as its one key.
    QJsonValue run(const QString& script, const QJsonArray& args = {})
    {
        return command("POST", "/execute/sync", {{"script", script}, {"args", args}});
    }

private:
    // Waits in an event loop of its own until the reply has finished, so the callers can work step
    // by step.
    QJsonValue request(const QByteArray& method, const QString& path, const QJsonObject& body)
    {
        QNetworkRequest request(QUrl(base + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json; charset=utf-8"));
        // Two minutes without progress abort the reply, which also emits finished; without this a
        // silent driver would hold the loop below forever.
        request.setTransferTimeout(120000);
        // Only POST carries a body; for GET and DELETE the one passed in is ignored.
        const QByteArray data = method == "POST" ? QJsonDocument(body).toJson(QJsonDocument::Compact) : QByteArray();
        QNetworkReply* reply = net.sendCustomRequest(request, method, data);
        QEventLoop wait;
        QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
        wait.exec();
        const QJsonValue value = QJsonDocument::fromJson(reply->readAll()).object().value("value");
        const QString failure = reply->errorString();
        // WebDriver answers a failed command with an HTTP error status and an object that explains
        // it. That object is kept; the network's own error text takes its place only when there is
        // none, as when the driver cannot be reached.
        const bool failed = reply->error() != QNetworkReply::NoError && !value.isObject();
        reply->deleteLater();
        return failed ? QJsonValue(QJsonObject{{"error", failure}}) : value;
    }

    QProcess driver;
    QNetworkAccessManager net;
    QTemporaryDir profile; // a new, empty profile for each run
    QString base;
    // Empty until start has succeeded, which the destructor relies on.
    QString session;
};

// The array around the value is needed because QJsonDocument takes only an array or an object at
// the top. The cut at 2000 characters keeps a long results page out of the log.
QString describe(const QJsonValue& value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).left(2000);
}

// Successful commands give null, a string or an object without this key. A script run in the page
// must therefore not use "error" as a key of its own result.
bool failed(const QJsonValue& value) { return value.isObject() && value.toObject().contains("error"); }

}

// One browser serves all rows, since starting it is slow; the store, the windows and the recorder
// are renewed for each row, so no row sees what an earlier one left.
class tst_browser : public QObject {
    Q_OBJECT

    std::unique_ptr<webdriver> browser;
    std::unique_ptr<services::recorder> calls;
    QTemporaryDir pages;
    QString startfolder;
    // Raised for each row, so each page has its own file and URL and cannot be mistaken for an
    // earlier one.
    int pagenumber = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(pages.isValid());
        startfolder = QDir::currentPath();
        const QString driverpath = QStandardPaths::findExecutable(QStringLiteral("chromedriver"));
        const QString browserpath = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (driverpath.isEmpty() || browserpath.isEmpty()) {
            // A machine without the browser skips all rows, but where CI is "true" this is a
            // failure, so the tests cannot drop out there unnoticed.
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                QFAIL("chromium and chromedriver are needed for this test under CI");
            QSKIP("chromium or chromedriver is not installed");
        }
        browser = std::make_unique<webdriver>();
        const QString why = browser->start(driverpath, browserpath);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void init()
    {
        clearstore();
        windows::discardall();
        calls = std::make_unique<services::recorder>();
        // Relative paths used during a row end up in the temporary folder; cleanup goes back to
        // the starting folder.
        QDir::setCurrent(pages.path());
    }

    void cleanup()
    {
        // The windows go first, while the recorder is still in place.
        windows::discardall();
        calls.reset();
        QDir::setCurrent(startfolder);
    }

    // Ends the session and the driver. After a skip the pointer is null and nothing happens.
    void cleanupTestCase() { browser.reset(); }

    void searchInTheBrowser_data()
    {
        QTest::addColumn<int>("storeindex");
        QTest::addColumn<QString>("query");
        // Each row carries the store's index and one query, so a store with seven queries is
        // written and opened seven times.
        for (qsizetype s = 0; s < stores().size(); ++s)
            for (const QString& query : stores()[s].queries)
                QTest::addRow("%s: \"%s\"", stores()[s].label, qPrintable(query)) << int(s) << query;
    }

    void searchInTheBrowser()
    {
        QFETCH(int, storeindex);
        QFETCH(QString, query);
        const store& s = stores()[storeindex];

        QString script, form;
        if (s.bywizard) {
            throughwizard(s, script, form);
            if (QTest::currentTestFailed())
                return;
        } else {
            // Goes straight into the arrays without the windows. Places that are not listed are
            // empty because init has cleared the store.
            for (const entry& e : s.entries) {
                engine::entryname[e.index] = u16(e.name);
                engine::entrydesc[e.index] = u16(e.description);
                engine::entryurl[e.index] = u16(e.url);
            }
            engine::header = u16(s.header);
            engine::footer = u16(s.footer);
            // Has to come after entries, header and footer are set, as the script is built from
            // what the store holds at this moment.
            script = qs(buildscript());
            form = qs(searchform());
        }

        QFile file(pages.filePath(QStringLiteral("page%1.html").arg(++pagenumber)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes are UTF-8, as the META element says; otherwise the non-Latin entries would be
        // read wrongly.
        file.write((QStringLiteral("<HTML><HEAD><META CHARSET=\"utf-8\"><TITLE>Site</TITLE>\r\n") + script
                    + QStringLiteral("\r\n</HEAD><BODY>\r\n<P>Our site</P>\r\n") + form
                    + QStringLiteral("</BODY></HTML>\r\n"))
                       .toUtf8());
        // Closing writes out what is still buffered, so the browser finds the whole page.
        file.close();
        const QString url = QUrl::fromLocalFile(file.fileName()).toString();

        const QJsonValue opened = browser->command("POST", "/url", {{"url", url}});
        QVERIFY2(!failed(opened), qPrintable(describe(opened)));
        const QString field = browser->element(QStringLiteral("input[name=input]"));
        const QString search = browser->element(QStringLiteral("input[name=SEARCH]"));
        QVERIFY(!field.isEmpty() && !search.isEmpty());
        // A navigation would bring a new window object without this mark.
        browser->run(QStringLiteral("window.stayed = true;"));
        if (!query.isEmpty()) {
            const QJsonValue typed = browser->command("POST", "/element/" + field + "/value", {{"text", query}});
            QVERIFY2(!failed(typed), qPrintable(describe(typed)));
            // Reads the field back, so a character lost in typing fails here and does not look
            // like a fault of the search.
            QCOMPARE(browser->run(QStringLiteral("return arguments[0].value;"),
                                  {QJsonObject{{elementkey, field}}})
                         .toString(),
                     query);
        }
        const QJsonValue clicked = browser->command("POST", "/element/" + search + "/click");
        QVERIFY2(!failed(clicked), qPrintable(describe(clicked)));

        // The written page is compared with the browser's own reading of the expected one.
        const QJsonObject seen = browser->run(QStringLiteral(
            "const expected = new DOMParser().parseFromString(arguments[0], 'text/html');"
            "return { stayed: window.stayed === true, url: location.href,"
            "  page: document.documentElement.outerHTML, expected: expected.documentElement.outerHTML,"
            "  text: document.body.innerText, results: document.querySelectorAll('b > a > font[size=\"+1\"]').length,"
            "  form: document.forms.length };"),
                                                      {expectedpage(s, query)})
                                        .toObject();
        QVERIFY2(!seen.isEmpty() && !seen.contains("error"), qPrintable(describe(seen)));
        // The mark, the unchanged address and the absence of forms together show that the results
        // replaced the page in place, without loading another one.
        QVERIFY(seen.value("stayed").toBool());
        QCOMPARE(seen.value("url").toString(), url);
        QCOMPARE(seen.value("form").toInt(), 0);
        // Both sides were written out by the same browser, so differences in quotes, letter case
        // or unclosed tags are already evened out.
        QCOMPARE(seen.value("page").toString(), seen.value("expected").toString());
        const int count = expectedcount(s, query);
        // The selector counts only links that hold a FONT of size +1, the shape of a result, so a
        // link inside a description does not count.
        QCOMPARE(seen.value("results").toInt(), count);
        const QString text = seen.value("text").toString();
        QCOMPARE(text.contains(QStringLiteral("No matching entries were found.")), count == 0);
        QVERIFY2(text.startsWith(s.headertext), qPrintable(text.left(200)));
        // Trimmed because the visible text can end in line breaks that come from the footer's
        // markup.
        QVERIFY2(text.trimmed().endsWith(s.footertext), qPrintable(text.right(200)));
    }
};

QTEST_MAIN(tst_browser)
#include "tst_browser.moc"
