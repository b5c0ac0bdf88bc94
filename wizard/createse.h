#pragma once

#include "wizard/windowservices.h"

// The result window: the search script above the search form, to copy into a page.
class Createse : public Form {
    Q_OBJECT

public:
    Createse();
    void Form_Load() override;

public slots:
    void Command1_Click();

protected:
    void Form_Unload() override;
};
