/*
 * Drives the wizard's text boxes through Qt Test and checks that special blanks and line breaks
 * survive on their way between box, clipboard and store. shown() starts the wizard and opens one
 * window; a test then sets, types, pastes or copies text and reads the result from the box, the
 * clipboard or engine::header. The script tests fill the engine's entry arrays first, open
 * Createse and compare its Text1 with what buildscript() returns from the same store. Store,
 * windows and clipboard outlast a single test, so init() resets them each time.
 */
#include "generator/searchscript.h"
#include "storefixture.h"
#include "wizardfixture.h"
#include "wizard/advert.h"
#include "wizard/createse.h"
#include "wizard/stagefour.h"
#include "wizard/stagethree.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <memory>

namespace {

// A window on screen, as the wizard leaves it when it gets there.
Form& shown(const QString& window)
{
    startup();
    // The casts give the branches one common type, Form&, as the window classes have no other to
    // meet in. A name other than StageThree or StageFour gives Createse.
    Form& form = window == "StageThree" ? static_cast<Form&>(windows::get<StageThree>())
        : window == "StageFour"         ? static_cast<Form&>(windows::get<StageFour>())
                                        : windows::get<Createse>();
    windows::show(form);
    return form;
}

QString clipboardtext() { return QGuiApplication::clipboard()->text(); }

// Sends real keys instead of calling selectAll() and copy(), so the box's own key handling is
// tested too. It takes a plain QWidget because it serves single-line and multi-line boxes alike.
void selectallandcopy(QWidget* box)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
}

// Copied text has LF where a box holds CR LF.
QString ascopied(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

// The script tests need the editor itself, for its cursor, scroll bar and layout.
QPlainTextEdit* scriptbox(Createse& result) { return qobject_cast<QPlainTextEdit*>(result.control("Text1")); }

// Eight characters, with the no-break space at index 4. An ordinary blank in its place makes a
// comparison fail, which is how a test notices a converted space.
const QString nbsp = QStringLiteral("Caf\u00e9\u00a0Bar");

// Every entry, its three fields fieldlength letters long without a blank.
void fillwithoutblanks(int fieldlength)
{
    // Entries count from 1 to 999, and slot 0 is left alone. With fieldlength 70 the fields come
    // to 999 * 3 * 70 = 209,790 letters, before the script adds its own text around them.
    for (int i = 1; i <= 999; ++i) {
        engine::entryname[i] = std::u16string(fieldlength, u'n');
        engine::entrydesc[i] = std::u16string(fieldlength, u'd');
        engine::entryurl[i] = std::u16string(fieldlength, u'u');
    }
}

}

class tst_textboxes : public QObject {
    Q_OBJECT

    std::unique_ptr<services::recorder> calls;

private slots:
    // Qt Test runs this before each data row, not once for a whole test function, so rows cannot
    // build on one another.
    void init()
    {
        clearstore();
        windows::discardall();
        calls = std::make_unique<services::recorder>();
        // Text from an earlier row must not stay here, or a copy that does nothing could still
        // match what is expected.
        QGuiApplication::clipboard()->clear();
    }

    void cleanup()
    {
        // The windows go before the recorder, so it is still there for any service they use while
        // being discarded.
        windows::discardall();
        calls.reset();
    }

    void multiLineBoxesReadBackWhatTheyHold_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        const QList<std::pair<const char*, QString>> texts = {
            {"no-break space", nbsp},
            {"line separator", QStringLiteral("<B>one\u2028two</B>")},
            {"paragraph separator as a line break", QStringLiteral("one\u2029two")},
            {"CR LF and empty lines", QStringLiteral("one\r\n\r\ntwo\r\n")},
            {"blanks, tab and a backslash", QStringLiteral(" \t\\n ")},
        };
        // Two windows, two boxes and five texts make 20 rows, named after their parts, such as
        // "StageFour Text1, no-break space".
        for (const char* window : {"StageFour", "Createse"})
            for (const char* box : {"Text1", "Text2"})
                for (const auto& [name, text] : texts)
                    QTest::addRow("%s %s, %s", window, box, name) << window << box << text;
    }

    void multiLineBoxesReadBackWhatTheyHold()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, text);
        Form& form = shown(window);
        form.settext(box, text);
        // A paragraph separator is a line break in the box, read back as CR LF like any other.
        QCOMPARE(form.text(box), QString(text).replace(QChar::ParagraphSeparator, QLatin1String("\r\n")));
    }

    // The how column picks the way the input reaches the box, and header is what engine::header
    // must hold afterwards. A line break ends up as CR LF whether it came from Shift+Enter or from
    // a pasted LF.
    void headerTakesTypedAndPastedCharacters_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("header");
        QTest::newRow("no-break space typed") << "keys" << QStringLiteral("a\u00a0b") << QStringLiteral("a\u00a0b");
        QTest::newRow("line separator from an input method")
            << "input method" << QStringLiteral("a\u2028b") << QStringLiteral("a\u2028b");
        QTest::newRow("Shift+Enter starts a line") << "shift+enter" << QStringLiteral("ab") << QStringLiteral("a\r\nb");
        QTest::newRow("no-break space pasted") << "paste" << nbsp << nbsp;
        QTest::newRow("line separator pasted") << "paste" << QStringLiteral("a\u2028b") << QStringLiteral("a\u2028b");
        QTest::newRow("lines pasted") << "paste" << QStringLiteral("<H1>\nTop</H1>\n")
                                      << QStringLiteral("<H1>\r\nTop</H1>\r\n");
    }

    void headerTakesTypedAndPastedCharacters()
    {
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, header);
        Form& last = shown("StageFour");
        QWidget* box = last.control("Text1");
        box->setFocus();
        if (how == "keys") {
            type(box, input);
        } else if (how == "input method") {
            // A commit string arrives in one event without key presses, so this way in bypasses
            // the box's key handling.
            QInputMethodEvent commit;
            commit.setCommitString(input);
            QApplication::sendEvent(box, &commit);
        } else if (how == "shift+enter") {
            // Splits the input around the break: "ab" is typed as "a", Shift+Enter, "b". Qt's
            // editor would by default put a U+2028 there, and the row expects CR LF.
            type(box, input.left(1));
            QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
            type(box, input.mid(1));
        } else {
            QGuiApplication::clipboard()->setText(input);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        // The header is compared in the store and not in the box, so the click has to come first.
        click(last, "Command1");
        QCOMPARE(qs(engine::header), header);
    }

    void copyPutsTheSelectedCharactersOnTheClipboard_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("entry name, single-line") << "StageThree" << "Text1" << nbsp;
        QTest::newRow("header, multi-line") << "StageFour" << "Text1" << QStringLiteral("<P>\u00a0</P>\r\n\u2028end");
        QTest::newRow("search form, multi-line") << "Createse" << "Text2" << nbsp + QStringLiteral("\r\n");
    }

    void copyPutsTheSelectedCharactersOnTheClipboard()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, text);
        Form& form = shown(window);
        form.settext(box, text);
        selectallandcopy(form.control(box));
        QCOMPARE(clipboardtext(), ascopied(text));
    }

    void copyingPartOfALineKeepsItsNoBreakSpace()
    {
        Form& last = shown("StageFour");
        // In the document a CR LF takes one position: "first" fills 0 to 4, the break is 5, "Café"
        // 6 to 9 and the no-break space 10. Selecting from 3 to 11 therefore takes eight
        // characters and stops just before "Bar".
        last.settext("Text1", QStringLiteral("first\r\n") + nbsp);
        auto* box = qobject_cast<QPlainTextEdit*>(last.control("Text1"));
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(3);
        cursor.setPosition(11, QTextCursor::KeepAnchor); // "st", the line break, "Café" and the space
        box->setTextCursor(cursor);
        box->copy();
        QCOMPARE(clipboardtext(), QStringLiteral("st\nCaf\u00e9\u00a0"));
    }

    void scriptIsCopiedExactly()
    {
        engine::entryname[1] = u16(nbsp);
        engine::entrydesc[1] = u"Bar\u00a0and grill";
        engine::entryurl[1] = u"cafe.html";
        engine::header = u"<H1>\u00a0Caf\u00e9s</H1>";
        Createse& result = static_cast<Createse&>(shown("Createse"));
        const QString script = qs(buildscript());
        QCOMPARE(result.text("Text1"), script);
        selectallandcopy(result.control("Text1"));
        QCOMPARE(clipboardtext(), ascopied(script));
        // Checked apart from the full comparison, because a buildscript() that lost the no-break
        // space would still match its own output in the box.
        QVERIFY(clipboardtext().contains(QStringLiteral("initArray(\"Caf\u00e9\u00a0Bar\");")));
    }

    // Fields without blanks make list lines that wrap only inside words.
    void longScriptIsShownScrolledAndCopied_data()
    {
        QTest::addColumn<int>("fieldlength");
        QTest::newRow("70 characters a field, 220 thousand in all") << 70;
        QTest::newRow("1,000 characters a field, 3 million in all") << 1000;
    }

    void longScriptIsShownScrolledAndCopied()
    {
        QFETCH(int, fieldlength);
        fillwithoutblanks(fieldlength);
        Createse& result = static_cast<Createse&>(shown("Createse"));
        const QString script = qs(buildscript());
        QCOMPARE(result.text("Text1"), script);

        QPlainTextEdit* box = scriptbox(result);
        box->setFocus();
        // The checks that follow look at cursor, view and scroll bar separately, since a cursor
        // can be at the end while the view is not.
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(box->textCursor().atEnd());
        QVERIFY(box->viewport()->rect().contains(box->cursorRect()));
        // Asks which line is drawn at the left edge of the cursor's row. The script must end
        // without a line break, or the last block would be empty.
        QCOMPARE(box->cursorForPosition(QPoint(1, box->cursorRect().center().y())).block().text(),
                 QStringLiteral("</SCRIPT>"));
        QCOMPARE(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());

        // Blocks count from 0, so this is the script's seventh line.
        const QTextBlock titles = box->document()->findBlockByNumber(6);
        QVERIFY(titles.text().startsWith(QStringLiteral("var titles")));
        box->setTextCursor(QTextCursor(titles));
        QCOMPARE(box->cursorForPosition(box->cursorRect().center()).block().blockNumber(), 6);
        // The bound allows 100 letters a row: 70 * 999 / 100 is 699 in whole numbers, and 9,990
        // for the longer fields. A line left unwrapped would count as a single row.
        QVERIFY(titles.layout()->lineCount() > fieldlength * 999 / 100); // wrapped to the box
        QVERIFY(titles.layout()->boundingRect().width() <= box->viewport()->width());

        selectallandcopy(box);
        QCOMPARE(clipboardtext(), ascopied(script));
        // Select all shows where the cursor went, at the end.
        QVERIFY(box->viewport()->rect().contains(box->cursorRect()));
        QCOMPARE(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
    }

    // Select All from the context menu selects the whole script and shows its end, as the keys do.
    void contextMenuSelectAllShowsTheEnd()
    {
        fillwithoutblanks(70);
        QPlainTextEdit* box = scriptbox(static_cast<Createse&>(shown("Createse")));
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->viewport()->mapToGlobal(at));
        QApplication::sendEvent(box->viewport(), &event);
        // The menu opens without blocking, so sendEvent() has already returned and the menu is the
        // active popup.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // Found by object name, which does not change with the language of the label.
        auto* selectall = menu->findChild<QAction*>(QStringLiteral("select-all"));
        QVERIFY(selectall);
        selectall->trigger();
        menu->close();
        // Start 0 with the cursor at the end means that everything is selected and that the moving
        // end of the selection is the last one.
        QCOMPARE(box->textCursor().selectionStart(), 0);
        QVERIFY(box->textCursor().atEnd());
        QCOMPARE(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
        QVERIFY(box->viewport()->rect().contains(box->cursorRect()));
    }

    // The scroll bar taken to its end, at once or by pages, shows the script's last lines.
    void scrollBarReachesTheScriptsEnd_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("to its end at once") << int(QAbstractSlider::SliderToMaximum);
        QTest::newRow("page by page") << int(QAbstractSlider::SliderPageStepAdd);
    }

    void scrollBarReachesTheScriptsEnd()
    {
        QFETCH(int, action);
        fillwithoutblanks(70);
        QPlainTextEdit* box = scriptbox(static_cast<Createse&>(shown("Createse")));
        QScrollBar* bar = box->verticalScrollBar();
        // SliderToMaximum needs one pass, paging as many as it takes. Value and maximum are read
        // again each time, so the loop still gets to the end if the range changes on the way.
        while (bar->value() < bar->maximum())
            bar->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
        // Pixel rows count from 0, so a viewport 200 high has its lowest row at 199.
        const int bottom = box->viewport()->height() - 1;
        QCOMPARE(box->cursorForPosition(QPoint(1, bottom)).block().text(), QStringLiteral("</SCRIPT>"));
    }
};

QTEST_MAIN(tst_textboxes)
#include "tst_textboxes.moc"
