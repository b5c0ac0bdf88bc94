#pragma once

#include "wizard/windowservices.h"

#include <cstdint>

// The entry editor: one entry of the store at a time, at dbcounter.
class StageThree : public Form {
    Q_OBJECT

public:
    StageThree();
    void Form_Load() override;

    std::int16_t dbcounter = 0; // the entry on screen, 1 to 999

    // Shows entry dbcounter in the boxes.
    void showstep();

public slots:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void done_Click();

protected:
    void Form_Unload() override;

private:
    void storestep();
    void enable(const char* button, bool enabled);
};
