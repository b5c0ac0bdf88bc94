/*
 * Greets the user and leads on to StageTwo, or opens the homepage in the user's browser and stays.
 * Going on only hides this window; closing it runs Form_Unload, which calls hideadvertandend().
 */
#include "wizard/stageone.h"

#include "generator/site.h"
#include "wizard/advert.h"
#include "wizard/shellopen.h"
#include "wizard/stagetwo.h"

namespace {

using namespace form;

// Command1 has the lowest tab number among the controls that take focus, so it is focused at first
// and Enter presses Start.
constexpr control controls[] = {
    {.name = "Label1", .type = kind::label, .left = 1200, .top = 240, .width = 3255, .height = 1815,
     .caption = "Welcome to Kestrelix. This wizard will guide you through the process of creating your own search "
                "engine without even having to write any javascript! To start just click on the button below.",
     .typeface = arialbold975, .backcolour = grey, .tabindex = 0},
    {.name = "Command1", .type = kind::button, .left = 1320, .top = 2280, .width = 3015, .height = 495,
     .caption = "Start", .typeface = arialbold975, .backcolour = grey, .tabindex = 1},
    {.name = "Label2", .type = kind::label, .left = 1200, .top = 2880, .width = 3255, .height = 975,
     .caption = "Every so often, I would recommend checking the ZuboWeb site for updates and information on Kestrelix.",
     .typeface = arialbold975, .backcolour = grey, .tabindex = 2},
    {.name = "Command2", .type = kind::button, .left = 1320, .top = 3960, .width = 3135, .height = 495,
     .caption = "Visit ZuboWeb", .typeface = arialbold975, .backcolour = buttonface, .tabindex = 3},
    {.name = "Label3", .type = kind::label, .left = 1200, .top = 4590, .width = 3255, .height = 1245,
     .caption = "You will notice an advertisement hanging around in a window next to this form. Showing "
                "advertisements in this program lets us keep it free.",
     .typeface = arialbold975, .backcolour = grey, .tabindex = 4},
};

// Being centred, the window leaves .left and .top behind when windows::show first shows it; later
// shows keep the place the user gave it.
constexpr window definition{
    .name = "StageOne", .caption = "Kestrelix Wizard", .width = 4890, .height = 5955, .left = 45, .top = 330,
    .where = placement::centred, .border = frame::fixeddialog, .minbutton = false, .maxbutton = false,
    .backcolour = grey, .picture = ":/background.png", .icon = ":/kestrelix.ico", .controls = controls,
};

}

StageOne::StageOne()
    : Form(definition)
{
    onclick("Command1", &StageOne::Command1_Click);
    onclick("Command2", &StageOne::Command2_Click);
}

void StageOne::Command1_Click()
{
    windows::hide(*this);
    windows::show(windows::get<StageTwo>());
}

void StageOne::Command2_Click()
{
    // shellexecute takes 8-bit text, so the UTF-16 address is converted first. The named
    // QByteArray must outlive the call, which gets only a pointer into it.
    const QByteArray homepage = QString::fromStdU16String(std::u16string(site::homepage)).toLocal8Bit();
    shellexecute(handle(), "open", homepage.constData(), nullptr, nullptr, swshownormal);
    // This window is still visible, so show() only raises and activates it, asking for the front
    // again after the browser was started.
    windows::show(*this);
}

void StageOne::Form_Unload()
{
    // Form::closeEvent calls this before it takes the window off the loaded list and schedules its
    // deletion.
    hideadvertandend();
}
