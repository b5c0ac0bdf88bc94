#pragma once

#include "wizard/windowservices.h"

class drivelist;
class folderlist;
class filelist;

// The database picker: loads a database file into the store and its entry 1 into the editor.
class FileDialog : public Form {
    Q_OBJECT

public:
    FileDialog();

public slots:
    void Drive1_Change();
    void Dir1_Change();
    void Command1_Click();

private:
    drivelist* const Drive1;
    folderlist* const Dir1;
    filelist* const File1;
};
