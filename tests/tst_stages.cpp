/*
 * Drives the wizard's later windows with clicks and key presses and checks what reaches the entry
 * store, the screen and the disk. The entry editor steps through entries, storing its boxes and
 * loading the next; done saves the store and leads to StageFour, whose Command1 stores header and
 * footer and leads to Createse with the finished script. init gives each test an empty store, new
 * windows, a new recorder for message boxes, shell calls and program ends, and the temporary
 * folder as current directory. The window log must be cleared just before an action whose hide and
 * show order is checked.
 */
#include "generator/searchscript.h"
#include "readfile.h"
#include "storefixture.h"
#include "wizardfixture.h"
#include "wizard/advert.h"
#include "wizard/createse.h"
#include "wizard/stageone.h"
#include "wizard/stagefour.h"
#include "wizard/stagethree.h"
#include "wizard/stagetwo.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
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

// Text3 holds the description and Text2 the address, so the box numbers do not follow the order
// name, description, address used in these arguments and in boxes.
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
        // A filter on the application object sees the events of every widget, so windows made
        // later by the tests are logged as well.
        qApp->installEventFilter(&log);
        QVERIFY(folder.isValid());
        // Taken before init first changes the directory, so cleanup can return to it after each
        // test.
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
        // The Windows platform cannot delete a directory that is current, so leaving it lets
        // QTemporaryDir remove it at the end.
        QDir::setCurrent(startfolder);
    }

    void editorStartsOnEntryOne()
    {
        StageThree& editor = openeditor();
        QCOMPARE(editor.dbcounter, 1);
        // On entry 1 there is nothing to go back to, so only the forward button can be pressed.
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
        // Stepping back stores too: News goes to entry 2 before entry 1 is loaded, so neither
        // direction loses what was typed.
        click(editor, "Command2");
        QCOMPARE(editor.dbcounter, 1);
        QCOMPARE(boxes(editor), QStringList({"Home", "Start page", "index.html"}));
        QCOMPARE(qs(engine::entryname[2]), QStringLiteral("News"));
        QVERIFY(!enabled(editor, "Command2"));
        QVERIFY(enabled(editor, "Command1"));
    }

    // QString::fromStdU16String would drop a U+FEFF at a text's start as a byte-order mark.
    void leadingFeffIsShownAndStoredBack()
    {
        StageThree& editor = openeditor();
        const QString feff(QChar(0xFEFF));
        const QStringList entry2 = {feff + "Name", feff + "Description", feff + "index.html"};
        engine::entryname[2] = u16(entry2[0]);
        engine::entrydesc[2] = u16(entry2[1]);
        engine::entryurl[2] = u16(entry2[2]);
        click(editor, "Command1");
        QCOMPARE(boxes(editor), entry2);
        // The first step checked the way from store to boxes; stepping back writes the boxes to
        // entry 2 and checks the other direction.
        click(editor, "Command2");
        QCOMPARE(QStringList({qs(engine::entryname[2]), qs(engine::entrydesc[2]), qs(engine::entryurl[2])}), entry2);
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
        // Moves the counter without loading an entry; fillboxes then supplies what the step has to
        // store.
        editor.dbcounter = static_cast<std::int16_t>(from);
        // A step that moves loads this text. At an end, from equals to, so storing typed replaces
        // it and the box shows typed: with 999 forward the counter stays at 999.
        engine::entryname[to] = u"waiting";
        fillboxes(editor, "typed", "", "");
        click(editor, forward ? "Command1" : "Command2");
        QCOMPARE(editor.dbcounter, to);
        QCOMPARE(qs(engine::entryname[from]), QStringLiteral("typed"));
        QCOMPARE(editor.text("Text1"), from == to ? QStringLiteral("typed") : QStringLiteral("waiting"));
        QCOMPARE(enabled(editor, "Command2"), backenabled);
        QCOMPARE(enabled(editor, "Command1"), forwardenabled);
        // Stepping forward at 999 must not write the next element, which lies outside the range
        // the editor uses.
        QVERIFY(engine::entryname[1000].empty());
    }

    void boxesTakeSeventyCharacters()
    {
        StageThree& editor = openeditor();
        for (const char* name : {"Text1", "Text3", "Text2"}) {
            QWidget* box = editor.control(name);
            // Goes in as typed input, which stops at 70; a text put in by settext can be longer.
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
        // Going on to entry 3 and back stores and reloads entry 2, so the 100 characters pass
        // through the box and the store once more.
        click(editor, "Command1");
        click(editor, "Command2");
        QCOMPARE(qs(engine::entrydesc[2]), loaded);
        QCOMPARE(editor.text("Text3"), loaded);
        // Back on a short entry, typing stops at 70 again.
        click(editor, "Command2");
        type(editor.control("Text3"), QString(75, QChar(u'x')));
        QCOMPARE(editor.text("Text3").size(), 70);
    }

    // Each row does its steps in the order selection, backspaces, undo, paste, typing. The rule
    // behind the expected texts: an edit may not leave the box longer than 70 characters or its
    // length just before the edit, whichever is greater, and what does not fit is cut from the end
    // of the inserted text.
    void editsNeverLengthenABoxPastSeventy_data()
    {
        QTest::addColumn<QString>("start"); // put into the box as a load does
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("selected"); // characters selected to the right of the cursor
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<bool>("undone"); // Ctrl+Z after the backspaces
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        const QString a65(65, u'a'), a70(70, u'a'), loaded(100, u'l');
        const QString digits = QStringLiteral("0123456789");
        QTest::newRow("empty, 75 pasted")
            << "" << 0 << 0 << 0 << false << QString(75, u'p') << "" << QString(70, u'p');
        // 65 leaves room for 5, so the first five digits go in at 30 and the text after them
        // stays.
        QTest::newRow("65, 10 pasted in the middle")
            << a65 << 30 << 0 << 0 << false << digits << "" << a65.left(30) + "01234" + a65.mid(30);
        QTest::newRow("70, typed in the middle") << a70 << 35 << 0 << 0 << false << "" << "b" << a70;
        QTest::newRow("70, one deleted, two typed in the middle")
            << a70 << 35 << 0 << 1 << false << "" << "bc" << a70.left(34) + "b" + a70.mid(35);
        QTest::newRow("65, 2 deleted, undone, then typed")
            << a65 << 30 << 0 << 2 << true << "" << "bc" << a65.left(30) + "bc" + a65.mid(30);
        QTest::newRow("loaded 100, typed at the end") << loaded << 100 << 0 << 0 << false << "" << "xyz" << loaded;
        QTest::newRow("loaded 100, typed in the middle") << loaded << 50 << 0 << 0 << false << "" << "x" << loaded;
        QTest::newRow("loaded 100, pasted at the end") << loaded << 100 << 0 << 0 << false << digits << "" << loaded;
        // The selection goes first: 97 characters remain, and the old length of 100 lets 3 digits
        // in.
        QTest::newRow("loaded 100, pasted over 3 selected")
            << loaded << 10 << 3 << 0 << false << digits << "" << loaded.left(10) + "012" + loaded.mid(13);
        QTest::newRow("loaded 100, 5 deleted, then typed")
            << loaded << 100 << 0 << 5 << false << "" << "1234567" << loaded.left(95);
        // Undo is held to the same rule: after two deletions the length is 98, above 70, so
        // nothing can come back and the x is refused as well. In the row with 65 the undo does
        // bring both characters back.
        QTest::newRow("loaded 100, 2 deleted, undone, then typed")
            << loaded << 50 << 0 << 2 << true << "" << "x" << loaded.left(98);
        QTest::newRow("loaded 100, 1 selected in the middle replaced by typing")
            << loaded << 50 << 1 << 0 << false << "" << "xy" << loaded.left(50) + "x" + loaded.mid(51);
        QTest::newRow("loaded 100, all selected, 90 typed")
            << loaded << 0 << 100 << 0 << false << "" << QString(90, u'x') << QString(70, u'x');
        // The n replaces 40 characters and leaves 61, ew makes 63, and seven of the ten x fill the
        // box to 70.
        QTest::newRow("loaded 100, 40 replaced, then typed up to 70")
            << loaded << 20 << 40 << 0 << false << "" << "new" + QString(10, u'x')
            << loaded.left(20) + "new" + QString(7, u'x') + loaded.mid(60);
    }

    void editsNeverLengthenABoxPastSeventy()
    {
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(int, selected);
        QFETCH(int, backspaces);
        QFETCH(bool, undone);
        QFETCH(QString, pasted);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        StageThree& editor = openeditor();
        for (const char* name : {"Text1", "Text3", "Text2"}) {
            auto* box = qobject_cast<QLineEdit*>(editor.control(name));
            editor.settext(name, start);
            QCOMPARE(editor.text(name), start);
            box->setCursorPosition(cursor);
            if (selected > 0)
                box->setSelection(cursor, selected);
            for (int i = 0; i < backspaces; ++i)
                QTest::keyClick(box, Qt::Key_Backspace);
            if (undone)
                QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            if (!pasted.isEmpty()) {
                QGuiApplication::clipboard()->setText(pasted);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            }
            type(box, typed);
            QCOMPARE(editor.text(name), expected);
        }
        click(editor, "Command1");
        QCOMPARE(qs(engine::entryname[1]), expected);
    }

    void nextStageSavesAndMovesOn()
    {
        StageThree& editor = openeditor();
        engine::dbname = u"site";
        fillboxes(editor, "Home", "a,b", "007");
        log.events.clear();
        click(editor, "done");
        const QByteArray saved = readfile(folder.filePath("site.db"));
        // The texts go one to a line without quoting: the comma and the leading zeros stay as
        // typed.
        QVERIFY(saved.startsWith("Home\r\na,b\r\n007\r\n\r\n"));
        // The last three terms are the lengths of Home, a,b and 007, giving 6010 bytes; a changed
        // text needs a changed term.
        QCOMPARE(saved.size(), 6000 + 4 + 3 + 3);
        QCOMPARE(log.events, QStringList({"hide StageThree", "show StageFour"}));
        QVERIFY(calls->messages.isEmpty());
    }

    void failedSaveAsksForTheNameAgain_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("missing folder") << "missing/site";
        QTest::newRow("name too long") << QString(300, u'n');
    }

    void failedSaveAsksForTheNameAgain()
    {
        QFETCH(QString, failing);
        startup();
        // Goes the user's way through StageOne and StageTwo, so the failure has a real naming
        // window to return to.
        click(windows::get<StageOne>(), "Command1");
        StageTwo& naming = windows::get<StageTwo>();
        auto* namebox = qobject_cast<QLineEdit*>(naming.control("sename"));
        type(namebox, failing);
        click(naming, "Command1");
        StageThree& editor = windows::get<StageThree>();
        type(editor.control("Text1"), "Home");
        type(editor.control("Text3"), "Start page");
        type(editor.control("Text2"), "index.html");
        // Stores entry 1 and moves to 2; News and its address then stand only in the boxes until
        // done is clicked.
        click(editor, "Command1");
        type(editor.control("Text1"), "News");
        type(editor.control("Text2"), "news.html");
        const QRect place = editor.geometry();

        log.events.clear();
        click(editor, "done");
        QCOMPARE(calls->messages.size(), 1);
        const services::messagecall& message = calls->messages.first();
        QVERIFY2(message.text.contains(failing + ".db"), qPrintable(message.text));
        QCOMPARE(message.flags, services::vbcritical);
        QCOMPARE(message.caption, QStringLiteral("kestrelix"));
        // The failure leads back to naming, not on to StageFour, and the rejected name stays in
        // its box for correction.
        QCOMPARE(log.events, QStringList({"hide StageThree", "show StageTwo"}));
        QCOMPARE(naming.text("sename"), failing);
        QCOMPARE(windows::loaded().size(), 4); // no StageFour
        QCOMPARE(calls->programends, 0);
        // Once a message box has gone, the window manager may still activate the editor just
        // hidden, and Qt then moves its focus on from the hidden button.
        QApplication::setActiveWindow(&editor);

        namebox->selectAll();
        type(namebox, "site");
        log.events.clear();
        click(naming, "Command1");
        QCOMPARE(log.events, QStringList({"hide StageTwo", "show StageThree"}));
        // The same window object comes back, with its position, focus, counter and boxes as they
        // were: the user goes on at entry 2 instead of starting in a fresh editor.
        QCOMPARE(&windows::get<StageThree>(), &editor);
        QCOMPARE(editor.geometry(), place);
        QCOMPARE(editor.focusWidget(), button(editor, "done"));
        QCOMPARE(boxes(editor), QStringList({"News", "", "news.html"}));
        QCOMPARE(editor.dbcounter, 2);
        QVERIFY(enabled(editor, "Command2"));
        QVERIFY(enabled(editor, "Command1"));
        QCOMPARE(qs(engine::entryname[1]), QStringLiteral("Home"));
        QCOMPARE(qs(engine::entryname[2]), QStringLiteral("News"));

        log.events.clear();
        click(editor, "done");
        QCOMPARE(log.events, QStringList({"hide StageThree", "show StageFour"}));
        QVERIFY(readfile(folder.filePath("site.db"))
                    .startsWith("Home\r\nStart page\r\nindex.html\r\nNews\r\n\r\nnews.html\r\n\r\n"));
        // Still the one message from the first attempt, so the second save raised none.
        QCOMPARE(calls->messages.size(), 1);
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
        // Both branches must share one type; casting one to Form& lets the other convert to its
        // base class.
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
        // help.html is given without a folder and the call names no directory, so finding it
        // depends on the current directory staying as it is.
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
        // The store keeps the double quotes and holds the Enter key as CR LF; the apostrophes and
        // the escaped line end appear only in the script built from it.
        QCOMPARE(qs(engine::header), QStringLiteral("<H1 ALIGN=\"center\">\r\nTop"));
        QVERIFY(engine::footer.empty());
        QCOMPARE(log.events, QStringList({"hide StageFour", "show Createse"}));
        Createse& result = windows::get<Createse>();
        // Building again gives the same text, so it serves as the expected value. The comparison
        // includes the CR LF line ends, which QPlainTextEdit holds as bare line feeds.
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
        // Each list has 999 items of 72 characters with their quotes and 998 commas, 72926 in all;
        // three of them make 218778, and the rest of the script takes it past 219000.
        QVERIFY(script.size() > 219000);
        QCOMPARE(result.text("Text1"), script);
        auto* box = qobject_cast<QPlainTextEdit*>(result.control("Text1"));
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
        QVERIFY(box->verticalScrollBar()->maximum() > 0);
        // A point just inside the bottom left corner must hit the last line once scrolled fully
        // down. The script has no line end after its closing tag, so that tag is the last block.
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
        // Growing the window must not move or stretch the box, so it keeps the geometry measured
        // before.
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
        // Exit leaves the ad showing, while closing one of the three windows hides it; the program
        // ends once in all four cases.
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
        // A name is set so that a save on the way out would create never.db, which the last check
        // would find.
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
