/*
 * Lets the user pick a database file by drive, folder and name, and loads it for editing. A change
 * of drive sets the folder list, whose own signal then sets the file list, so the three stay in
 * step. The button joins folder and name, loads the file through the engine and, on success, shows
 * the first entry in StageThree and hides this window.
 */
#include "wizard/filedialog.h"

#include "entrydb/engine.h"
#include "wizard/filelists.h"
#include "wizard/stagethree.h"

#include <QDir>

namespace {

using namespace form;

constexpr control controls[] = {
    {.name = "Drive1", .type = kind::drivelist, .left = 1920, .top = 1560, .width = 2055, .height = 330,
     .typeface = arialbold825, .backcolour = white, .forecolour = black, .tabindex = 0},
    {.name = "Dir1", .type = kind::folderlist, .left = 1920, .top = 120, .width = 2055, .height = 1290,
     .typeface = arialbold825, .backcolour = white, .forecolour = black, .tabindex = 1},
    {.name = "File1", .type = kind::filelist, .left = 120, .top = 120, .width = 1695, .height = 1770,
     .typeface = arialbold825, .backcolour = white, .forecolour = black, .tabindex = 2, .pattern = "*.db"},
    {.name = "Command1", .type = kind::button, .left = 120, .top = 2040, .width = 3975, .height = 375,
     .caption = "Load", .typeface = arialbold825, .backcolour = grey, .tabindex = 3},
};

constexpr window definition{
    .name = "FileDialog", .caption = "Load another Kestrelix DataBase", .width = 4125, .height = 2490, .left = 45,
    .top = 330, .where = placement::centred, .border = frame::fixeddialog, .minbutton = false,
    .maxbutton = false, .backcolour = grey, .icon = ":/kestrelix.ico", .controls = controls,
};

}

// The three pointers are const, so they are looked up in the initialiser list, after Form has been
// given the definition that names the controls.
FileDialog::FileDialog()
    : Form(definition)
    , Drive1(qobject_cast<drivelist*>(control("Drive1")))
    , Dir1(qobject_cast<folderlist*>(control("Dir1")))
    , File1(qobject_cast<filelist*>(control("File1")))
{
    connect(Drive1, &drivelist::changed, this, &FileDialog::Drive1_Change);
    connect(Dir1, &folderlist::changed, this, &FileDialog::Dir1_Change);
    onclick("Command1", &FileDialog::Command1_Click);
}

void FileDialog::Drive1_Change()
{
    // Rereads the drives but keeps the one just chosen, which the next line needs.
    Drive1->refresh();
    Dir1->setpath(Drive1->drive()); // runs Dir1_Change before it returns
    Dir1->refresh();
}

// Keeps File1 on the folder that Dir1 shows; Command1_Click() takes the path from one and the name
// from the other.
void FileDialog::Dir1_Change()
{
    File1->setpath(Dir1->path());
    File1->refresh();
}

void FileDialog::Command1_Click()
{
    const QString name = File1->filename();
    if (name.isEmpty()) {
        services::msgbox(QStringLiteral("You must select a file"));
        return;
    }
    // Joined as they stand: at a drive's root the separator appears twice.
    const QString path = Dir1->path() + QDir::separator() + name.chopped(3);
    // The path has lost its ".db", three characters that the list's pattern guarantees: "shop.db"
    // is passed on as "shop".
    if (!engine::loaddb(path.toStdU16String())) {
        // The store is untouched, so the program can go on with what it had.
        services::msgbox(QStringLiteral("An error has occured. File invalid or corrupt."), services::vbcritical,
                         QStringLiteral("Error 3"));
        return;
    }
    // The counter is set before showstep(), and the picker is hidden last, so a failed load leaves
    // it open for another choice.
    StageThree& editor = windows::get<StageThree>();
    editor.dbcounter = 1;
    editor.showstep();
    windows::hide(*this);
}
