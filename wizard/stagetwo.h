#pragma once

#include "wizard/windowservices.h"

// The naming stage: the database's name.
class StageTwo : public Form {
    Q_OBJECT

public:
    StageTwo();

public slots:
    void Command1_Click();

protected:
    void Form_Unload() override;
};
