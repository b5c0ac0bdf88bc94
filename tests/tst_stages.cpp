#include "generator/searchscript.h"
#include "readfile.h"
#include "storefixture.h"
#include "wizardfixture.h"
#include "wizard/advert.h"
#include "wizard/createse.h"
#include "wizard/stagefour.h"
#include "wizard/stagethree.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>

#include <memory>

namespace {

// The entry editor as the naming stage leaves it: loaded and shown, with the ad window up.
StageThree& openeditor()
{
    startup();
    StageThree& editor = windows::get<StageThree>();
    windows::show(editor);
    return editor;
}

bool enabled(Form& window, const char* name) { return button(window, name)->isEnabled(); }

void fillboxes(StageThree& editor, const QString& name, const QString& description, const QString& url)
{
    editor.settext("Text1", name);
    editor.settext("Text3", description);
    editor.settext("Text2", url);
}

QStringList boxes(StageThree& editor) { return {editor.text("Text1"), editor.text("Text3"), editor.text("Text2")}; }

}

class tst_stages : public QObject {
    Q_OBJECT

    std::unique_ptr<services::recorder> calls;
    showlog log;
    QTemporaryDir folder;
    QString startfolder;

private slots:
    void initTestCase()
    {
        qApp->installEventFilter(&log);
        QVERIFY(folder.isValid());
        startfolder = QDir::currentPath();
    }

    void init()
    {
        clearstore();
        windows::discardall();
        calls = std::make_unique<services::recorder>();
        log.events.clear();
        QDir::setCurrent(folder.path());
    }

    void cleanup()
    {
        windows::discardall();
        calls.reset();
        QDir::setCurrent(startfolder);
    }

    void editorStartsOnEntryOne()
    {
        StageThree& editor = openeditor();
        QCOMPARE(editor.dbcounter, 1);
        QVERIFY(!enabled(editor, "Command2"));
        QVERIFY(enabled(editor, "Command1"));
        QCOMPARE(boxes(editor), QStringList({"", "", ""}));
        QCOMPARE(editor.focusWidget()->objectName(), QStringLiteral("Text1"));
        QCOMPARE(editor.size(), QSize(312, 341));
    }

    void stepsStoreAndShow()
    {
        StageThree& editor = openeditor();
        fillboxes(editor, "Home", "Start page", "index.html");
        click(editor, "Command1");
        QCOMPARE(editor.dbcounter, 2);
        QCOMPARE(qs(engine::entryname[1]), QStringLiteral("Home"));
        QCOMPARE(qs(engine::entrydesc[1]), QStringLiteral("Start page"));
        QCOMPARE(qs(engine::entryurl[1]), QStringLiteral("index.html"));
        QCOMPARE(boxes(editor), QStringList({"", "", ""}));
        QVERIFY(enabled(editor, "Command2"));

        fillboxes(editor, "News", "", "news.html");
        click(editor, "Command2");
        QCOMPARE(editor.dbcounter, 1);
        QCOMPARE(boxes(editor), QStringList({"Home", "Start page", "index.html"}));
        QCOMPARE(qs(engine::entryname[2]), QStringLiteral("News"));
        QVERIFY(!enabled(editor, "Command2"));
        QVERIFY(enabled(editor, "Command1"));
    }

    void stepsStopAtTheEnds_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("backenabled");
        QTest::addColumn<bool>("forwardenabled");
        QTest::newRow("998 forward") << 998 << true << 999 << true << false;
        QTest::newRow("999 forward") << 999 << true << 999 << true << false;
        QTest::newRow("2 back") << 2 << false << 1 << false << true;
        QTest::newRow("1 back") << 1 << false << 1 << false << true;
    }

    void stepsStopAtTheEnds()
    {
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(int, to);
        QFETCH(bool, backenabled);
        QFETCH(bool, forwardenabled);
        StageThree& editor = openeditor();
        button(editor, "Command2")->setEnabled(true); // as a load leaves it
        editor.dbcounter = static_cast<std::int16_t>(from);
        engine::entryname[to] = u"waiting";
        fillboxes(editor, "typed", "", "");
        click(editor, forward ? "Command1" : "Command2");
        QCOMPARE(editor.dbcounter, to);
        QCOMPARE(qs(engine::entryname[from]), QStringLiteral("typed"));
        QCOMPARE(editor.text("Text1"), from == to ? QStringLiteral("typed") : QStringLiteral("waiting"));
        QCOMPARE(enabled(editor, "Command2"), backenabled);
        QCOMPARE(enabled(editor, "Command1"), forwardenabled);
        QVERIFY(engine::entryname[1000].empty());
    }

    void boxesTakeSeventyCharacters()
    {
        StageThree& editor = openeditor();
        for (const char* name : {"Text1", "Text3", "Text2"}) {
            QWidget* box = editor.control(name);
            type(box, QString(75, QChar(u'x')));
            QCOMPARE(editor.text(name).size(), 70);
        }
    }

    void longLoadedTextsStayWhole()
    {
        StageThree& editor = openeditor();
        const QString loaded(100, QChar(u'l'));
        engine::entrydesc[2] = u16(loaded);
        click(editor, "Command1");
        QCOMPARE(editor.text("Text3"), loaded);
        click(editor, "Command1");
        click(editor, "Command2");
        QCOMPARE(qs(engine::entrydesc[2]), loaded);
        QCOMPARE(editor.text("Text3"), loaded);
        // Back on a short entry, typing stops at 70 again.
        click(editor, "Command2");
        type(editor.control("Text3"), QString(75, QChar(u'x')));
        QCOMPARE(editor.text("Text3").size(), 70);
    }

    void nextStageSavesAndMovesOn()
    {
        StageThree& editor = openeditor();
        engine::dbname = u"site";
        fillboxes(editor, "Home", "a,b", "007");
        log.events.clear();
        click(editor, "done");
        const QByteArray saved = readfile(folder.filePath("site.db"));
        QVERIFY(saved.startsWith("Home\r\na,b\r\n007\r\n\r\n"));
        QCOMPARE(saved.size(), 6000 + 4 + 3 + 3);
        QCOMPARE(log.events, QStringList({"hide StageThree", "show StageFour"}));
        QVERIFY(calls->messages.isEmpty());
    }

    void failedSaveKeepsTheEditor()
    {
        StageThree& editor = openeditor();
        engine::dbname = u16(folder.filePath("missing/site"));
        fillboxes(editor, "Home", "Start page", "index.html");
        click(editor, "done");
        QCOMPARE(calls->messages.size(), 1);
        const services::messagecall& message = calls->messages.first();
        QVERIFY2(message.text.contains(QStringLiteral("missing/site.db")), qPrintable(message.text));
        QCOMPARE(message.flags, services::vbcritical);
        QCOMPARE(message.caption, QStringLiteral("kestrelix"));
        QVERIFY(editor.isVisible());
        QCOMPARE(boxes(editor), QStringList({"Home", "Start page", "index.html"}));
        QCOMPARE(qs(engine::entryname[1]), QStringLiteral("Home"));
        QCOMPARE(windows::loaded().size(), 3); // advert, StageOne and the editor: no StageFour
        QCOMPARE(calls->programends, 0);
    }

    void helpOpensTheLocalPage_data()
    {
        QTest::addColumn<bool>("fromeditor");
        QTest::newRow("StageThree") << true;
        QTest::newRow("StageFour") << false;
    }

    void helpOpensTheLocalPage()
    {
        QFETCH(bool, fromeditor);
        startup();
        Form& stage = fromeditor ? static_cast<Form&>(windows::get<StageThree>()) : windows::get<StageFour>();
        windows::show(stage);
        click(stage, "Command3");
        click(stage, "Command3");
        QCOMPARE(calls->shellcalls.size(), 2);
        const services::shellcall& call = calls->shellcalls.last();
        QCOMPARE(call.owner, stage.handle());
        QCOMPARE(call.verb, QByteArray("open"));
        QCOMPARE(call.target, QByteArray("help.html"));
        QCOMPARE(call.parameters, nullptr);
        QCOMPARE(call.directory, nullptr);
        QCOMPARE(call.showcommand, 1);
        QVERIFY(stage.isVisible());
        QCOMPARE(QDir::currentPath(), folder.path());
    }

    void createStoresHeaderAndFooterBeforeTheBuild()
    {
        startup();
        StageFour& last = windows::get<StageFour>();
        windows::show(last);
        QCOMPARE(last.geometry().topLeft(), QPoint(87, 62));
        engine::entryname[1] = u"Home";
        QWidget* headerbox = last.control("Text1");
        QTest::keyClicks(headerbox, "<H1 ALIGN=\"center\">");
        QTest::keyClick(headerbox, Qt::Key_Return);
        QTest::keyClicks(headerbox, "Top");
        QVERIFY(last.isVisible()); // Enter starts a new line and presses nothing
        log.events.clear();
        click(last, "Command1");
        QCOMPARE(qs(engine::header), QStringLiteral("<H1 ALIGN=\"center\">\r\nTop"));
        QVERIFY(engine::footer.empty());
        QCOMPARE(log.events, QStringList({"hide StageFour", "show Createse"}));
        Createse& result = windows::get<Createse>();
        QCOMPARE(result.text("Text1"), qs(buildscript()));
        QVERIFY(result.text("Text1").contains(QStringLiteral("outpage = \"<H1 ALIGN='center'>\\nTop\";")));
        QCOMPARE(result.text("Text2"), qs(searchform()));
    }

    void resultHoldsALongScriptWhole()
    {
        for (int i = 1; i <= 999; ++i) {
            engine::entryname[i] = std::u16string(70, u'n');
            engine::entrydesc[i] = std::u16string(70, u'd');
            engine::entryurl[i] = std::u16string(70, u'u');
        }
        startup();
        Createse& result = windows::get<Createse>();
        windows::show(result);
        const QString script = qs(buildscript());
        QVERIFY(script.size() > 219000);
        QCOMPARE(result.text("Text1"), script);
        auto* box = qobject_cast<QPlainTextEdit*>(result.control("Text1"));
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
        QVERIFY(box->verticalScrollBar()->maximum() > 0);
        QCOMPARE(box->cursorForPosition(QPoint(1, box->viewport()->height() - 2)).block().text(),
                 QStringLiteral("</SCRIPT>"));
    }

    void resultKeepsItsLayout()
    {
        startup();
        Createse& result = windows::get<Createse>();
        windows::show(result);
        QCOMPARE(result.geometry(), QRect(4, 143, 318, 313));
        const QRect box = result.control("Text1")->geometry();
        result.resize(700, 600);
        QCOMPARE(result.control("Text1")->geometry(), box);
        QCOMPARE(box, QRect(64, 96, 241, 49));
        QCOMPARE(result.focusWidget()->objectName(), QStringLiteral("Text1"));
    }

    void endingTheProgram_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("byexit");
        QTest::addColumn<bool>("adhidden");
        QTest::newRow("Exit") << "Createse" << true << false;
        QTest::newRow("close Createse") << "Createse" << false << true;
        QTest::newRow("close StageThree") << "StageThree" << false << true;
        QTest::newRow("close StageFour") << "StageFour" << false << true;
    }

    void endingTheProgram()
    {
        QFETCH(QString, window);
        QFETCH(bool, byexit);
        QFETCH(bool, adhidden);
        startup();
        Form& shown = window == "Createse" ? static_cast<Form&>(windows::get<Createse>())
            : window == "StageThree"       ? static_cast<Form&>(windows::get<StageThree>())
                                           : windows::get<StageFour>();
        windows::show(shown);
        engine::dbname = u"never";
        if (byexit)
            click(shown, "Command1");
        else
            shown.close();
        QCOMPARE(calls->programends, 1);
        QCOMPARE(windows::get<advert>().isHidden(), adhidden);
        QVERIFY(!QFile::exists(folder.filePath("never.db")));
    }
};

QTEST_MAIN(tst_stages)
#include "tst_stages.moc"
