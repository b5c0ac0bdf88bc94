#pragma once

#include "wizard/windowservices.h"

// The header and footer stage.
class StageFour : public Form {
    Q_OBJECT

public:
    StageFour();

public slots:
    void Command1_Click();
    void Command3_Click();

protected:
    void Form_Unload() override;
};
