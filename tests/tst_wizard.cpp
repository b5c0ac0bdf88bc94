/*
 * Tests the wizard's windows from outside: start-up, moves between stages, closing, focus, keys
 * and layout. gotostagetwo() reaches the second stage by a click on the first, while shownwindow()
 * opens one named window directly. Besides the windows themselves, a test can ask three witnesses:
 * the showlog filter lists shows and hides in order, services::recorder holds shell calls,
 * messages and program ends, and engine::dbname shows which name was stored. init() resets them,
 * and a test clears the log again where only later events matter.
 */
#include "generator/site.h"
#include "storefixture.h"
#include "wizardfixture.h"
#include "wizard/advert.h"
#include "wizard/advertcontrol.h"
#include "wizard/filedialog.h"
#include "wizard/stagefour.h"
#include "wizard/stageone.h"
#include "wizard/stagethree.h"
#include "wizard/stagetwo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// Goes through StageOne's own button, so StageOne is left loaded but hidden, as it is for a user.
// It runs startup() itself, and a test that calls it needs no start-up of its own.
StageTwo& gotostagetwo()
{
    startup();
    click(windows::get<StageOne>(), "Command1");
    return windows::get<StageTwo>();
}

// The window of that class, shown after start-up as the wizard shows it.
Form& shownwindow(const QString& name)
{
    startup();
    // A name that is not listed gives FileDialog, so a misspelt row would test the picker and not
    // fail here.
    Form& window = name == "StageOne" ? static_cast<Form&>(windows::get<StageOne>())
        : name == "StageTwo"          ? static_cast<Form&>(windows::get<StageTwo>())
        : name == "StageThree"        ? static_cast<Form&>(windows::get<StageThree>())
        : name == "StageFour"         ? static_cast<Form&>(windows::get<StageFour>())
                                      : windows::get<FileDialog>();
    windows::show(window);
    return window;
}

}

class tst_wizard : public QObject {
    Q_OBJECT

    std::unique_ptr<services::recorder> calls;
    // Holds entries such as "show StageOne" in the order they happen. The filter stays installed
    // for the whole run, so it has to live as long as the test object.
    showlog log;

private slots:
    // On the application the filter also sees windows that are made later. Installing it once is
    // enough, as init() only empties the list.
    void initTestCase() { qApp->installEventFilter(&log); }

    void init()
    {
        clearstore();
        windows::discardall();
        calls = std::make_unique<services::recorder>();
        // Cleared last, because discarding the earlier windows may add hide entries of its own.
        log.events.clear();
    }

    void cleanup()
    {
        // The recorder outlives the windows, so whatever they ask for while being discarded still
        // reaches it.
        windows::discardall();
        calls.reset();
    }

    void startupShowsTheWelcomeStageThenTheAdWindow()
    {
        startup();
        // The whole list is compared, so an extra show or hide during start-up fails as well as a
        // wrong order.
        QCOMPARE(log.events, QStringList({"show StageOne", "show advert"}));
        advert& ad = windows::get<advert>();
        StageOne& welcome = windows::get<StageOne>();
        QCOMPARE(ad.pos(), QPoint(0, 0));
        QCOMPARE(ad.size(), QSize(468, 58));
        QCOMPARE(welcome.size(), QSize(326, 397));
        QTRY_COMPARE(welcome.frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
        // Start-up loads the two windows it shows and none of the later stages.
        QCOMPARE(windows::loaded().size(), 2);
    }

    void adWindowOffersNoWayOut()
    {
        startup();
        advert& ad = windows::get<advert>();
        QCOMPARE(ad.windowTitle(), QStringLiteral("Advertisement"));
        const Qt::WindowFlags flags = ad.windowFlags();
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // Qt's window types share bits, Qt::Tool being Popup and Dialog combined, so the type is
        // compared whole under the mask and not tested like a single flag.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        // Equal limits fix the size, so the window cannot be resized by its border.
        QCOMPARE(ad.minimumSize(), ad.maximumSize());
    }

    // stays is true where the window has to refuse the request, and false where closing it ends
    // the program.
    void windowManagerClose_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("stays");
        QTest::newRow("advert, no close box") << "advert" << true;
        QTest::newRow("StageOne, close box") << "StageOne" << false;
    }

    void windowManagerClose()
    {
        QFETCH(QString, window);
        QFETCH(bool, stays);
        startup();
        Form& asked = window == "advert" ? static_cast<Form&>(windows::get<advert>()) : windows::get<StageOne>();
        // As the window manager asks: a close event for the system window.
        QCOMPARE(asked.windowHandle()->close(), !stays);
        QCOMPARE(asked.isVisible(), stays);
        QCOMPARE(asked.discarded(), !stays);
        // The recorder counts the end of the program, and the test itself runs on to check the
        // rest.
        QCOMPARE(calls->programends, stays ? 0 : 1);
        if (stays) {
            // Getting the same object back shows that the advert was kept and not discarded and
            // made anew. QWidget's close() is a second way in and has to be refused too.
            QCOMPARE(&windows::get<advert>(), &asked);
            QVERIFY(!asked.close());
            QVERIFY(asked.isVisible());
        }
    }

    void centredWindowsCentreTheirFrame_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("StageOne") << "StageOne";
        QTest::newRow("StageTwo") << "StageTwo";
        QTest::newRow("StageThree") << "StageThree";
        QTest::newRow("FileDialog") << "FileDialog";
    }

    // frameGeometry() includes the title bar and borders. Centring the contents alone would fail
    // wherever the title bar is taller than the lower border.
    void centredWindowsCentreTheirFrame()
    {
        QFETCH(QString, window);
        Form& shown = shownwindow(window);
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The frame comes with the window manager, soon after the window is first shown.
        QTRY_COMPARE(shown.frameGeometry().center(), screen.center());
    }

    void bannerFillsTheAdWindow()
    {
        startup();
        auto* banner = windows::get<advert>().findChild<AdvertControlX*>(QStringLiteral("AdvertC"));
        QVERIFY(banner);
        // Starting at -2 with a height of 60, the banner ends at 58, the height of the window, and
        // its top two pixel rows are cut off. Its width is the window's full 468.
        QCOMPARE(banner->geometry(), QRect(0, -2, 468, 60));
        QCOMPARE(banner->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(banner->isVisible());
    }

    void bannerSettingsParse()
    {
        const QByteArray settings = advertbannersettings();
        // The length is checked before parsing, so settings that were cut short or padded show up
        // here and not as a puzzling parser failure.
        QCOMPARE(settings.size(), 181);
        const advertcontrol::stream parsed = advertcontrol::parse(settings);
        QCOMPARE(QString::fromStdString(parsed.classname), QStringLiteral("TAdvertControl"));
        QStringList names;
        for (const advertcontrol::property& p : parsed.properties)
            names << QString::fromStdString(p.name);
        // Compared as an ordered list, so parse() must keep the twelve properties in the order of
        // the stream, with none dropped or repeated.
        QCOMPARE(names, QStringList({"Left", "Top", "Width", "Height", "Cursor", "AutoLoad", "Options", "ProgramID",
                                     "BandwidthThrottle", "MinimumAdDisplayTime", "NetworkIsUp", "Size"}));
    }

    void startHidesTheWelcomeStageFirst()
    {
        startup();
        // Drops the entries of start-up, leaving only the two that the click causes. With the hide
        // first, the two stages are not on screen together.
        log.events.clear();
        click(windows::get<StageOne>(), "Command1");
        QCOMPARE(log.events, QStringList({"hide StageOne", "show StageTwo"}));
        QVERIFY(windows::get<StageTwo>().isVisible());
        QCOMPARE(windows::get<StageTwo>().size(), QSize(312, 213));
    }

    void visitOpensTheHomePage()
    {
        startup();
        StageOne& welcome = windows::get<StageOne>();
        // Two clicks must give two calls, so the button may neither disable itself nor remember
        // that it was used.
        click(welcome, "Command2");
        click(welcome, "Command2");
        QCOMPARE(calls->shellcalls.size(), 2);
        const services::shellcall& call = calls->shellcalls.first();
        QCOMPARE(call.owner, welcome.handle());
        QCOMPARE(call.verb, QByteArray("open"));
        // The constant is UTF-16 and the call carries bytes, so the expected address is converted
        // to UTF-8 first.
        QCOMPARE(call.target, QString::fromStdU16String(std::u16string(site::homepage)).toUtf8());
        // These two have to be null, which is not the same as an empty string.
        QCOMPARE(call.parameters, nullptr);
        QCOMPARE(call.directory, nullptr);
        QCOMPARE(call.showcommand, 1);
        QVERIFY(welcome.isVisible());
        QVERIFY(!windows::get<StageTwo>().isVisible());
        QVERIFY(calls->messages.isEmpty());
    }

    // Nothing may be trimmed, refused or cut down: even an empty name and one with folder
    // separators have to arrive unchanged.
    void nameIsTakenAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("blanks kept") << "  my site  ";
        QTest::newRow("empty") << "";
        QTest::newRow("folder part") << "sub\\dir/name";
        QTest::newRow("non-Latin") << QString::fromUtf16(u"Zürich 東京");
    }

    void nameIsTakenAsTyped()
    {
        QFETCH(QString, typed);
        StageTwo& naming = gotostagetwo();
        // The old value makes the empty row mean something: dbname must be overwritten with "",
        // which could not be told from an untouched store if it had been empty before.
        engine::dbname = u"earlier";
        auto* box = qobject_cast<QLineEdit*>(naming.control("sename"));
        QVERIFY(box);
        type(box, typed);
        log.events.clear();
        click(naming, "Command1");
        QCOMPARE(qs(engine::dbname), typed);
        QCOMPARE(log.events, QStringList({"hide StageTwo", "show StageThree"}));
        QCOMPARE(windows::get<StageThree>().dbcounter, 1);
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        // Qt::Key_Return is the main key and Qt::Key_Enter the keypad's, so the keypad column is
        // true in just the Enter rows. Space is the key a Qt button answers to anyway.
        QTest::newRow("Start, Space") << "StageOne" << "Command1" << int(Qt::Key_Space) << false;
        QTest::newRow("Start, Return") << "StageOne" << "Command1" << int(Qt::Key_Return) << false;
        QTest::newRow("Start, keypad Enter") << "StageOne" << "Command1" << int(Qt::Key_Enter) << true;
        QTest::newRow("Visit ZuboWeb, Return") << "StageOne" << "Command2" << int(Qt::Key_Return) << false;
        QTest::newRow("naming, Next Stage, Return") << "StageTwo" << "Command1" << int(Qt::Key_Return) << false;
        QTest::newRow("editor, >>, keypad Enter") << "StageThree" << "Command1" << int(Qt::Key_Enter) << true;
        QTest::newRow("editor, Load DB, Return") << "StageThree" << "Command4" << int(Qt::Key_Return) << false;
        QTest::newRow("header and footer, help, Return") << "StageFour" << "Command3" << int(Qt::Key_Return) << false;
        QTest::newRow("picker, Load, keypad Enter") << "FileDialog" << "Command1" << int(Qt::Key_Enter) << true;
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(int, key);
        QFETCH(bool, keypad);
        Form& shown = shownwindow(window);
        QPushButton* pressed = button(shown, qPrintable(name));
        pressed->setFocus(Qt::TabFocusReason);
        // focusWidget() names the child that holds the focus within its window, even while the
        // window is not the active one, so the check does not depend on the desktop.
        QCOMPARE(shown.focusWidget(), pressed);
        int clicks = 0;
        // Counts beside the button's own handlers, which still run. Expecting exactly 1 also
        // catches a key that clicks once on press and again on release.
        connect(pressed, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        QTest::keyClick(pressed, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(clicks, 1);
    }

    void enterInASingleLineBoxPressesNothing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::newRow("naming, Return") << "StageTwo" << "sename" << int(Qt::Key_Return);
        QTest::newRow("naming, keypad Enter") << "StageTwo" << "sename" << int(Qt::Key_Enter);
        QTest::newRow("editor, Return") << "StageThree" << "Text1" << int(Qt::Key_Return);
        QTest::newRow("editor, keypad Enter") << "StageThree" << "Text2" << int(Qt::Key_Enter);
    }

    void enterInASingleLineBoxPressesNothing()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(int, key);
        Form& shown = shownwindow(window);
        int clicks = 0;
        // Watches all the buttons of the window, since Enter in a box could press a default button
        // that the row does not name.
        for (QPushButton* each : shown.findChildren<QPushButton*>())
            connect(each, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        QWidget* typed = shown.control(box);
        typed->setFocus(Qt::TabFocusReason);
        // Typed before Enter, so a box that cleared or altered its text on that key would be
        // noticed too.
        QTest::keyClicks(typed, "name");
        QTest::keyClick(typed, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(clicks, 0);
        QCOMPARE(shown.text(box), QStringLiteral("name"));
        QVERIFY(shown.isVisible());
        // In StageTwo the typed name is stored by a click on Command1, so Enter alone must leave
        // dbname empty.
        QVERIFY(engine::dbname.empty());
    }

    void closingAStageEndsTheProgram_data()
    {
        QTest::addColumn<bool>("naming");
        QTest::newRow("StageOne") << false;
        QTest::newRow("StageTwo") << true;
    }

    void closingAStageEndsTheProgram()
    {
        QFETCH(bool, naming);
        // gotostagetwo() runs startup() itself, and the other branch runs it through the comma
        // operator before taking StageOne's address. Start-up happens once either way.
        Form* stage = naming ? static_cast<Form*>(&gotostagetwo()) : (startup(), &windows::get<StageOne>());
        // Checked before the close as well, so that the advert's absence afterwards can be put
        // down to it.
        QVERIFY(windows::get<advert>().isVisible());
        stage->close();
        QVERIFY(!windows::get<advert>().isVisible());
        // One program end is expected although two windows go away.
        QCOMPARE(calls->programends, 1);
        QVERIFY(calls->messages.isEmpty());
        QVERIFY(engine::dbname.empty());
    }

    void focusFollowsTheTabOrder_data()
    {
        QTest::addColumn<bool>("naming");
        QTest::addColumn<QStringList>("order");
        // The last name repeats the first, so Tab has to come round to where it began.
        QTest::newRow("StageOne") << false << QStringList({"Command1", "Command2", "Command1"});
        QTest::newRow("StageTwo") << true << QStringList({"sename", "Command1", "sename"});
    }

    void focusFollowsTheTabOrder()
    {
        QFETCH(bool, naming);
        QFETCH(QStringList, order);
        Form* stage = naming ? static_cast<Form*>(&gotostagetwo()) : (startup(), &windows::get<StageOne>());
        // The name is checked before Tab is pressed, so the first entry tests where the focus
        // starts. In StageTwo that is sename, then Command1 after one Tab and sename again after
        // two.
        for (qsizetype i = 0; i < order.size(); ++i) {
            QVERIFY(stage->focusWidget());
            QCOMPARE(stage->focusWidget()->objectName(), order[i]);
            QTest::keyClick(stage->focusWidget(), Qt::Key_Tab);
        }
    }

    void windowsKeepTheirDefinitions()
    {
        StageTwo& naming = gotostagetwo();
        // StageOne is hidden by now, but its title, flags and layout can be read without showing
        // it.
        StageOne& welcome = windows::get<StageOne>();
        QCOMPARE(welcome.windowTitle(), QStringLiteral("Kestrelix Wizard"));
        QCOMPARE(naming.windowTitle(), QStringLiteral("Naming your search engine."));
        QCOMPARE(welcome.windowFlags() & Qt::WindowType_Mask, Qt::Window);
        QCOMPARE(naming.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        for (Form* stage : {static_cast<Form*>(&welcome), static_cast<Form*>(&naming)}) {
            QVERIFY(stage->windowFlags() & Qt::WindowCloseButtonHint);
            // The two hints are joined and the result must be zero, so either of them alone fails
            // the check.
            QVERIFY(!(stage->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            QCOMPARE(stage->minimumSize(), stage->maximumSize());
            QCOMPARE(stage->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
        }
        // The rectangles give x, y, width and height inside the window. Label3, for example, ends
        // at 306 + 83 = 389, within StageOne's height of 397.
        QCOMPARE(button(welcome, "Command1")->geometry(), QRect(88, 152, 201, 33));
        QCOMPARE(welcome.control("Label3")->geometry(), QRect(80, 306, 217, 83));
        QCOMPARE(naming.control("sename")->geometry(), QRect(72, 112, 209, 19));
        const QFont font = welcome.control("Label1")->font();
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        // pixelSize() returns -1 for a font sized in points, so 13 also shows that the size was
        // set in pixels and does not vary with the screen's resolution.
        QCOMPARE(font.pixelSize(), 13);
        QVERIFY(font.bold());
        QCOMPARE(qobject_cast<QLabel*>(welcome.control("Label2"))->text(),
                 QStringLiteral("Every so often, I would recommend checking the ZuboWeb site for updates and "
                                "information on Kestrelix."));
        // The box must keep its white ground and not take on the grey of the window around it.
        QCOMPARE(naming.control("sename")->palette().color(QPalette::Base), QColor(Qt::white));
    }
};

// Makes the QApplication that widgets need before the test object is created, then runs its
// private slots.
QTEST_MAIN(tst_wizard)
#include "tst_wizard.moc"
