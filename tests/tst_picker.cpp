/*
 * Plays a user who opens the database picker from the editor, moves through its drive, folder and
 * file lists and presses "Load". Clicks and keys go to the real controls; the results are read
 * from the editor's boxes, the global store and the messages that services::recorder collects. A
 * chosen drive changes the folder list, which changes the file list, and the selected file is what
 * "Load" reads. Windows, store and current folder are shared by the process, so init builds them
 * anew for each test row and cleanup takes them down.
 */
#include "storefixture.h"
#include "wizard/filedialog.h"
#include "wizard/filelists.h"
#include "wizard/stagethree.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Entry 1 as given, every other field empty; fewer lines make a short, broken file.
bool writedb(const QString& path, const QStringList& entry1, int lines = 3000)
{
    // Returns a bool so that the caller can check it with QVERIFY and stop its own test. Lines
    // beyond the given texts are empty, and 2999 lines leave the file one short.
    QByteArray text;
    for (int line = 0; line < lines; ++line)
        text += (line < entry1.size() ? entry1[line].toUtf8() : QByteArray()) + "\r\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// All 3003 fields with entry 0 included, so that comparing two snapshots shows a change anywhere
// in the store.
QStringList wholestore()
{
    QStringList fields;
    for (int i = 0; i <= 1000; ++i)
        fields << qs(engine::entryname[i]) << qs(engine::entrydesc[i]) << qs(engine::entryurl[i]);
    return fields;
}

void click(Form& window, const char* name)
{
    // Gives null if there is no control of that name or it is no push button. The check then
    // leaves this helper only, and the test goes on as failed.
    auto* button = qobject_cast<QPushButton*>(window.control(name));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// This and the two below give null when the control has another type.
drivelist* drives(Form& picker) { return qobject_cast<drivelist*>(picker.control("Drive1")); }
folderlist* folders(Form& picker) { return qobject_cast<folderlist*>(picker.control("Dir1")); }
filelist* files(Form& picker) { return qobject_cast<filelist*>(picker.control("File1")); }

// The rows from top to bottom, so comparing them checks the order too.
QStringList names(filelist* list)
{
    QStringList shown;
    for (int row = 0; row < list->count(); ++row)
        shown << list->item(row)->text();
    return shown;
}

// The events of a real double click; QTest::mouseDClick sends the double click alone, which an
// item view takes for a press.
void doubleclick(QAbstractItemView* view, QPoint at)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
}

// Double-clicks the subfolder of that name, as the user opens it.
void opensubfolder(folderlist* list, const QString& name)
{
    // The open folder is the current item and its subfolders are its children, so the search goes
    // down one level only.
    QTreeWidgetItem* open = list->currentItem();
    QVERIFY(open);
    for (int i = 0; i < open->childCount(); ++i) {
        QTreeWidgetItem* item = open->child(i);
        if (item->text(0) == name) {
            // Mouse events go to a point in the viewport, so the item has to be scrolled into view
            // before its rectangle is asked for.
            list->scrollToItem(item);
            doubleclick(list, list->visualItemRect(item).center());
            return;
        }
    }
    // Reached only if no child had the name, since the loop returns after opening one.
    QFAIL(qPrintable("no subfolder " + name));
}

void pickfile(filelist* list, const QString& name, bool twice = false)
{
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    // Exactly one row must match, or the click below would have no clear target.
    QCOMPARE(found.size(), 1);
    list->scrollToItem(found.first());
    const QPoint at = list->visualItemRect(found.first()).center();
    if (twice)
        doubleclick(list, at);
    else
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Opens the drive list and clicks the drive at that row, as the user picks it.
void pickdrive(drivelist* list, int row)
{
    // The popup must be open before the row is measured and clicked, as only then is its view laid
    // out.
    list->showPopup();
    QAbstractItemView* view = list->view();
    const QRect item = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
}

// Adds a drive at the root path given, as a machine with more drives than this one lists it;
// returns its row.
int adddrive(drivelist* list, const QString& root)
{
    // Any path will do as a root, so a test can use a folder of its own as a second drive. New
    // items go to the end, hence the row returned.
    list->addItem(root);
    return list->count() - 1;
}

}

// The helpers build on each other: loadfile calls loaddbin, which calls loaddbbutton. A test picks
// the one that stops at the state it needs, and gets the picker back to look at.
class tst_picker : public QObject {
    Q_OBJECT

    std::unique_ptr<services::recorder> calls;
    // Made new for every test row, so no file or folder of one row is seen by the next.
    std::unique_ptr<QTemporaryDir> top;
    QString started; // the folder current before the tests
    QString here;    // the current folder of each test
    QString other;   // a folder of databases below it

    // Asks for the window each time instead of keeping a reference, which would dangle once
    // windows::discardall has run.
    StageThree& editor() { return windows::get<StageThree>(); }

    FileDialog& loaddbbutton()
    {
        // Presses the button of the editor as a user would, then asks for the picker that this has
        // opened.
        click(editor(), "Command4");
        return windows::get<FileDialog>();
    }

    FileDialog& loaddbin(const QString& subfolder)
    {
        FileDialog& picker = loaddbbutton();
        opensubfolder(folders(picker), subfolder);
        return picker;
    }

    FileDialog& loadfile(const QString& subfolder, const QString& file)
    {
        FileDialog& picker = loaddbin(subfolder);
        pickfile(files(picker), file);
        click(picker, "Command1");
        // Returned even though a successful load has hidden it: the window still exists and can be
        // examined.
        return picker;
    }

private slots:
    void initTestCase() { started = QDir::currentPath(); }

    void init()
    {
        clearstore();
        windows::discardall();
        // Set up before the first window is shown, so that messages are recorded from the start
        // and no real box can hold up the test.
        calls = std::make_unique<services::recorder>();
        top = std::make_unique<QTemporaryDir>();
        QVERIFY(top->isValid());
        // A new picker starts at the current folder, so this has to be set before one is opened.
        QVERIFY(QDir::setCurrent(top->path()));
        // Read back from the system instead of from top, since the path may differ where a link
        // leads to the temporary folder. It uses native separators, as the paths of the picker do.
        here = QDir::toNativeSeparators(QDir::currentPath());
        other = here + QDir::separator() + "other";
        // A folder whose name ends in ".db": the file list must leave it out.
        QVERIFY(QDir().mkpath("other/folder.db"));
        QVERIFY(QDir().mkpath("empty"));
        QVERIFY(writedb("current.db", {"Current", "In the current folder", "http://current.example/"}));
        QVERIFY(writedb("other/first.db",
                        {"First name", "First description, longer than its box is wide", "http://first.example/"}));
        QVERIFY(writedb("other/.db", {"Dot", "Saved without a name", "http://dot.example/"}));
        // One line short of a database. It is listed like the others and fails only when loaded.
        QVERIFY(writedb("other/short.db", {"Short"}, 2999));
        QVERIFY(writedb("other/empty.db", {}, 0));
        QVERIFY(writedb("other/notes.txt", {"Not a database"}));
        // Has ".db" inside its name but not at the end, so it must not be listed.
        QVERIFY(writedb("other/first.db.bak", {"Not listed"}));

        // Known values that later tests look for: "mine" must outlast a load, and "stored" must
        // stay until one succeeds.
        engine::dbname = u"mine";
        engine::entryname[1] = u"stored";
        windows::show(editor());
    }

    void cleanup()
    {
        // The windows go first, while the recorder and the folder they use still exist. The
        // current folder is then left before it is deleted.
        windows::discardall();
        QDir::setCurrent(started);
        top.reset();
        calls.reset();
    }

    void windowKeepsItsDefinition()
    {
        FileDialog& picker = loaddbbutton();
        QCOMPARE(picker.windowTitle(), QStringLiteral("Load another Kestrelix DataBase"));
        QCOMPARE(picker.size(), QSize(275, 166));
        // Equal limits mean that the user cannot resize the window.
        QCOMPARE(picker.minimumSize(), picker.maximumSize());
        // Tried repeatedly, as a window system may place the window some time after it is shown.
        QTRY_COMPARE(picker.frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
        // The type bits must be those of a plain window, with none of the extra bits of a dialog
        // or tool window.
        QCOMPARE(picker.windowFlags() & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(picker.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(picker.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(picker.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));

        QCOMPARE(files(picker)->geometry(), QRect(8, 8, 113, 118));
        QCOMPARE(folders(picker)->geometry(), QRect(128, 8, 137, 86));
        QCOMPARE(drives(picker)->geometry(), QRect(128, 104, 137, 22));
        QCOMPARE(picker.control("Command1")->geometry(), QRect(8, 136, 265, 25));
        QCOMPARE(qobject_cast<QPushButton*>(picker.control("Command1"))->text(), QStringLiteral("Load"));
        for (QWidget* list : {static_cast<QWidget*>(drives(picker)), static_cast<QWidget*>(folders(picker)),
                              static_cast<QWidget*>(files(picker))}) {
            QCOMPARE(list->palette().color(QPalette::Base), QColor(Qt::white));
            QCOMPARE(list->palette().color(QPalette::Text), QColor(Qt::black));
            QCOMPARE(list->font().family(), QStringLiteral("Arial"));
            QCOMPARE(list->font().pixelSize(), 11);
            QVERIFY(list->font().bold());
        }
        QCOMPARE(files(picker)->selectionMode(), QAbstractItemView::SingleSelection);

        // The order in which Tab moves the focus. Drive1 stands at both ends, which shows that it
        // goes round after the fourth control.
        const QStringList order{"Drive1", "Dir1", "File1", "Command1", "Drive1"};
        for (const QString& name : order) {
            QVERIFY(picker.focusWidget());
            QCOMPARE(picker.focusWidget()->objectName(), name);
            QTest::keyClick(picker.focusWidget(), Qt::Key_Tab);
        }
    }

    void newPickerOpensAtTheCurrentFolder()
    {
        FileDialog& picker = loaddbbutton();
        QVERIFY(picker.isVisible());
        QVERIFY(editor().isVisible());
        QCOMPARE(folders(picker)->path(), here);
        // Only the databases directly in the folder are listed, not those in its subfolders.
        QCOMPARE(names(files(picker)), QStringList({"current.db"}));
        QCOMPARE(files(picker)->filename(), QString());
    }

    void fileListShowsOnlyDatabases()
    {
        FileDialog& picker = loaddbin("other");
        QCOMPARE(folders(picker)->path(), other);
        // ".db" is there although such a name is hidden on Unix. The broken files are there too,
        // since the list goes by the name and not by the content.
        QCOMPARE(names(files(picker)), QStringList({".db", "empty.db", "first.db", "short.db"}));

        // A double click only selects: nothing loads before "Load".
        pickfile(files(picker), "first.db", true);
        QCOMPARE(files(picker)->filename(), QStringLiteral("first.db"));
        QCOMPARE(qs(engine::entryname[1]), QStringLiteral("stored"));
        QVERIFY(picker.isVisible());
    }

    // In the second row a file is chosen and then a folder without databases is opened. The choice
    // must go with the old list, so "Load" finds nothing selected.
    void loadWithoutSelectionChangesNothing_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("thenopened");
        QTest::newRow("new picker") << "" << "";
        QTest::newRow("selection then a folder without databases") << "current.db" << "empty";
    }

    void loadWithoutSelectionChangesNothing()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, thenopened);
        // Text that is only in the box and not yet in the store; it must still be there after the
        // refused load.
        QTest::keyClicks(editor().control("Text1"), "typed");
        const QStringList before = wholestore();
        FileDialog& picker = loaddbbutton();
        if (!chosen.isEmpty())
            pickfile(files(picker), chosen);
        if (!thenopened.isEmpty())
            opensubfolder(folders(picker), thenopened);

        click(picker, "Command1");
        QCOMPARE(calls->messages.size(), 1);
        QCOMPARE(calls->messages[0].text, QStringLiteral("You must select a file"));
        QCOMPARE(calls->messages[0].flags, 0);
        QCOMPARE(calls->messages[0].caption, QStringLiteral("kestrelix"));
        QVERIFY(picker.isVisible());
        QCOMPARE(wholestore(), before);
        QCOMPARE(editor().text("Text1"), QStringLiteral("typed"));
        // The editor stays at entry 1, where it began.
        QCOMPARE(editor().dbcounter, 1);
    }

    void loadFillsTheEditorWithEntryOne_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("forwardenabled");
        // The editor starts at entry 1, so 56 steps lead to entry 57 and 998 to entry 999.
        QTest::newRow("from entry 57") << 56 << true;
        QTest::newRow("from entry 999") << 998 << false;
    }

    void loadFillsTheEditorWithEntryOne()
    {
        QFETCH(int, steps);
        QFETCH(bool, forwardenabled);
        for (int i = 0; i < steps; ++i)
            click(editor(), "Command1");
        // Typed without moving on, so it is nowhere but in the box when the load replaces it.
        QTest::keyClicks(editor().control("Text1"), "not stored");

        FileDialog& picker = loadfile("other", "first.db");
        QVERIFY(calls->messages.isEmpty());
        QCOMPARE(editor().text("Text1"), QStringLiteral("First name"));
        QCOMPARE(editor().text("Text3"), QStringLiteral("First description, longer than its box is wide"));
        QCOMPARE(editor().text("Text2"), QStringLiteral("http://first.example/"));
        // The description is longer than its box; with the cursor at 0 its beginning is shown.
        QCOMPARE(qobject_cast<QLineEdit*>(editor().control("Text3"))->cursorPosition(), 0);
        QCOMPARE(editor().dbcounter, 1);
        QVERIFY(editor().control("Command2")->isEnabled());
        // The load returns the editor to entry 1, yet the forward button is expected enabled after
        // entry 57 and disabled after entry 999.
        QCOMPARE(editor().control("Command1")->isEnabled(), forwardenabled);
        QCOMPARE(qs(engine::entryname[1]), QStringLiteral("First name"));
        // The entry that was shown when the text was typed. It is empty in the file, so this also
        // shows that the typed text was not stored after the load.
        QCOMPARE(qs(engine::entryname[steps + 1]), QString());
        QVERIFY(!picker.isVisible());
        QVERIFY(editor().isVisible());
        // Neither the name used for saving nor the current folder follows the file that was
        // picked.
        QCOMPARE(qs(engine::dbname), QStringLiteral("mine"));
        QCOMPARE(QDir::toNativeSeparators(QDir::currentPath()), here);
    }

    // A text that begins with U+FEFF reaches the editor with it; only the file's own byte-order
    // mark is dropped.
    void loadKeepsALeadingFeff()
    {
        const QString feff(QChar(0xFEFF));
        const QStringList entry1 = {feff + "Name", feff + "Description", feff + "http://feff.example/"};
        // The first line begins with U+FEFF twice: the first is the mark of the file and is
        // dropped, the second belongs to the name. The other lines have just their own.
        QVERIFY(writedb("other/feff.db", {feff + entry1[0], entry1[1], entry1[2]}));
        loadfile("other", "feff.db");
        QVERIFY(calls->messages.isEmpty());
        QCOMPARE(QStringList({editor().text("Text1"), editor().text("Text3"), editor().text("Text2")}), entry1);
    }

    void failedLoadKeepsEverything_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("removed");
        QTest::newRow("short") << "short.db" << false;
        QTest::newRow("empty") << "empty.db" << false;
        // Deleted after it was listed and selected, so the load meets a name with no file behind
        // it.
        QTest::newRow("gone since listed") << "first.db" << true;
    }

    void failedLoadKeepsEverything()
    {
        QFETCH(QString, file);
        QFETCH(bool, removed);
        // Two steps forward, to entry 3. A failed load must not take the editor back to entry 1.
        click(editor(), "Command1");
        click(editor(), "Command1");
        QTest::keyClicks(editor().control("Text1"), "typed");
        const QStringList before = wholestore();

        FileDialog& picker = loaddbin("other");
        pickfile(files(picker), file);
        if (removed)
            QVERIFY(QFile::remove(other + QDir::separator() + file));
        click(picker, "Command1");

        QCOMPARE(calls->messages.size(), 1);
        QCOMPARE(calls->messages[0].text, QStringLiteral("An error has occured. File invalid or corrupt."));
        QCOMPARE(calls->messages[0].flags, 16);
        QCOMPARE(calls->messages[0].caption, QStringLiteral("Error 3"));
        // The error is reported, but it must not end the program.
        QCOMPARE(calls->programends, 0);
        QCOMPARE(wholestore(), before);
        QCOMPARE(editor().text("Text1"), QStringLiteral("typed"));
        QCOMPARE(editor().dbcounter, 3);
        QVERIFY(picker.isVisible());
        // The picker stays open with the same file selected, so the user can go on from there.
        QCOMPARE(files(picker)->filename(), file);
    }

    // Nothing stands before the ending here, yet the row must count as a selection and load like
    // any other.
    void fileNamedDotDbAloneLoads()
    {
        loadfile("other", ".db");
        QVERIFY(calls->messages.isEmpty());
        QCOMPARE(editor().text("Text1"), QStringLiteral("Dot"));
        QCOMPARE(editor().text("Text2"), QStringLiteral("http://dot.example/"));
    }

    void afterALoadThePickerComesBackAsItWas()
    {
        FileDialog& picker = loadfile("other", "first.db");
        QVERIFY(!picker.isVisible());
        // Changed in the store alone, so the second load has to read the file again to bring the
        // old name back.
        engine::entryname[1] = u"edited";

        // The same object as before: a load only hides the picker, so its folder and selection are
        // kept.
        QCOMPARE(&loaddbbutton(), &picker);
        QVERIFY(picker.isVisible());
        QCOMPARE(folders(picker)->path(), other);
        QCOMPARE(files(picker)->filename(), QStringLiteral("first.db"));
        click(picker, "Command1");
        QCOMPARE(qs(engine::entryname[1]), QStringLiteral("First name"));
        QVERIFY(calls->messages.isEmpty());
    }

    void closedPickerComesBackFresh()
    {
        FileDialog& picker = loaddbin("other");
        pickfile(files(picker), "first.db");
        // Turns null by itself when the window is deleted, whereas a plain pointer would dangle.
        const QPointer<FileDialog> closed = &picker;
        QVERIFY(picker.close());
        QCOMPARE(calls->programends, 0);
        QVERIFY(editor().isVisible());

        // At once, before the closed window's object is gone.
        FileDialog& fresh = loaddbbutton();
        // Closing gives up the window, so the next request must make another one even while the
        // old object still exists.
        QVERIFY(&fresh != closed.data());
        QVERIFY(fresh.isVisible());
        QCOMPARE(folders(fresh)->path(), here);
        QCOMPARE(names(files(fresh)), QStringList({"current.db"}));
        QCOMPARE(files(fresh)->filename(), QString());
    }

    void loadDbWhileOpenShowsTheSamePicker()
    {
        FileDialog& picker = loaddbin("other");
        QCOMPARE(&loaddbbutton(), &picker);
        QVERIFY(picker.isVisible());
        QCOMPARE(folders(picker)->path(), other);
        // The cast gives null for other kinds of window, so only pickers are counted; there must
        // be exactly one.
        QCOMPARE(std::count_if(windows::loaded().cbegin(), windows::loaded().cend(),
                               [](const QPointer<Form>& window) { return qobject_cast<FileDialog*>(window); }),
                 1);
    }

    void pickingADriveMovesTheFoldersThenTheFiles()
    {
        FileDialog& picker = loaddbbutton();
        const QString shown = drives(picker)->drive();
        // A folder of the test stands in for the second drive, as the machine may have just one.
        const int row = adddrive(drives(picker), other);
        QStringList log;
        QStringList filesoncefolderchanged;
        // Connected after the picker's own handlers, so each runs once they are done.
        connect(folders(picker), &folderlist::changed, this, [&] {
            log << "folder changed";
            filesoncefolderchanged = names(files(picker));
        });
        connect(drives(picker), &drivelist::changed, this, [&] { log << "drive picked"; });

        pickdrive(drives(picker), row);
        // The picker changes the folder while it handles the drive signal, so the folder signal is
        // over before this test's own drive handler runs.
        QCOMPARE(log, QStringList({"folder changed", "drive picked"}));
        QCOMPARE(drives(picker)->drive(), other);
        QCOMPARE(folders(picker)->path(), other);
        // Taken inside the folder signal: the file list was already up to date at that moment, not
        // just at the end.
        QCOMPARE(filesoncefolderchanged, QStringList({".db", "empty.db", "first.db", "short.db"}));
        QCOMPARE(names(files(picker)), filesoncefolderchanged);
        // The drive first shown is still there to go back to.
        QVERIFY(drives(picker)->findText(shown) >= 0);
        QCOMPARE(QDir::toNativeSeparators(QDir::currentPath()), here);
    }

    void pickingTheDriveShownChangesNothing()
    {
        FileDialog& picker = loaddbin("other");
        pickfile(files(picker), "first.db");
        // Opening a subfolder has not changed the drive, so its row is still the current one.
        const QString drive = drives(picker)->drive();
        int changes = 0;
        connect(drives(picker), &drivelist::changed, this, [&] { ++changes; });
        connect(folders(picker), &folderlist::changed, this, [&] { ++changes; });

        // Picks the row already current. Going to the root of the drive here would lose the open
        // folder and the chosen file.
        pickdrive(drives(picker), drives(picker)->currentIndex());
        QCOMPARE(changes, 0);
        QCOMPARE(drives(picker)->drive(), drive);
        QCOMPARE(folders(picker)->path(), other);
        QCOMPARE(folders(picker)->currentItem()->text(0), QStringLiteral("other"));
        QCOMPARE(names(files(picker)), QStringList({".db", "empty.db", "first.db", "short.db"}));
        QCOMPARE(files(picker)->filename(), QStringLiteral("first.db"));
        click(picker, "Command1");
        QCOMPARE(editor().text("Text1"), QStringLiteral("First name"));
    }

    void driveNotReadyShowsEmptyListsAndGoesOn()
    {
        FileDialog& picker = loaddbin("other");
        const QString ready = drives(picker)->drive();
        // A drive without a medium: its root cannot be read.
        const QString notready = here + QDir::separator() + "nomedium";
        pickdrive(drives(picker), adddrive(drives(picker), notready));

        QCOMPARE(drives(picker)->drive(), notready);
        // The lists still move to the drive picked and show nothing, instead of keeping the
        // content of the old one.
        QCOMPARE(folders(picker)->path(), notready);
        QCOMPARE(folders(picker)->topLevelItemCount(), 0);
        QCOMPARE(files(picker)->count(), 0);
        QCOMPARE(calls->programends, 0);
        QVERIFY(calls->messages.isEmpty());
        QVERIFY(picker.isVisible());
        QVERIFY(editor().isVisible());

        // Nothing is left selected after the change, so "Load" asks for a file and does not read
        // the earlier one.
        click(picker, "Command1");
        QCOMPARE(calls->messages.size(), 1);
        QCOMPARE(calls->messages[0].text, QStringLiteral("You must select a file"));

        pickdrive(drives(picker), drives(picker)->findText(ready));
        // Back at the first drive the folder list stands at its root and not in "other", where it
        // was before.
        QCOMPARE(folders(picker)->path(), ready);
        QCOMPARE(folders(picker)->topLevelItemCount(), 1);
        QCOMPARE(calls->programends, 0);
    }
};

// Widgets need an application object, which this macro creates before it runs the tests.
QTEST_MAIN(tst_picker)
#include "tst_picker.moc"
