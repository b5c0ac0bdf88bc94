#pragma once

#include "wizard/windowservices.h"

// The ad window: opens the wizard at start-up and hosts the banner for the whole run.
class advert : public Form {
    Q_OBJECT

public:
    advert();
    void Form_Load() override;
};

// The 181 bytes of settings that the ad window hands its banner control.
QByteArray advertbannersettings();

// How a stage window or the result window closes: the ad window goes, then the program.
void hideadvertandend();

// The program's start: the ad window, loaded, then shown.
void startup();
