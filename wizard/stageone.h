/*
 * Declares the window whose two buttons lead to StageTwo or the homepage.
 */
#pragma once

#include "wizard/windowservices.h"

// The welcome stage.
class StageOne : public Form {
    Q_OBJECT

public:
    StageOne();

public slots:
    void Command1_Click();
    void Command2_Click();

protected:
    void Form_Unload() override;
};
