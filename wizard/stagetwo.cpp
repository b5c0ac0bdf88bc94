/*
 * Asks for the database's name and puts it in engine::dbname, from where the later save takes its
 * setting. Nothing is written to disk here: StageThree saves, and shows this window again when
 * that fails.
 */
#include "wizard/stagetwo.h"

#include "entrydb/engine.h"
#include "wizard/advert.h"
#include "wizard/stagethree.h"

namespace {

using namespace form;

constexpr control controls[] = {
    {.name = "Label1", .type = kind::label, .left = 1080, .top = 360, .width = 3375, .height = 975,
     .caption = "You must first give your database a name. This will be used to store the database of entries. "
                "Enter the name in the box below:",
     .typeface = arialbold975, .backcolour = grey, .tabindex = 0},
    {.name = "sename", .type = kind::textbox, .left = 1080, .top = 1680, .width = 3135, .height = 285,
     .typeface = arialbold975, .backcolour = white, .tabindex = 1},
    {.name = "Command1", .type = kind::button, .left = 1200, .top = 2280, .width = 2775, .height = 495,
     .caption = ">> Next Stage >>", .typeface = arialbold975, .backcolour = grey, .tabindex = 2},
};

// With .taskbar false the window is made a Qt::Tool, which gets no taskbar button of its own,
// unlike a Qt::Window.
constexpr window definition{
    .name = "StageTwo", .caption = "Naming your search engine.", .width = 4680, .height = 3195, .left = 45,
    .top = 330, .where = placement::centred, .border = frame::fixeddialog, .minbutton = false,
    .maxbutton = false, .taskbar = false, .backcolour = grey, .picture = ":/background.png",
    .icon = ":/kestrelix.ico", .controls = controls,
};

}

StageTwo::StageTwo()
    : Form(definition)
{
    onclick("Command1", &StageTwo::Command1_Click);
}

void StageTwo::Command1_Click()
{
    // The name goes over as typed, even when empty. It must be set before StageThree is shown,
    // whose done button starts the save.
    engine::dbname = text("sename").toStdU16String();
    windows::hide(*this);
    windows::show(windows::get<StageThree>());
}

void StageTwo::Form_Unload()
{
    hideadvertandend();
}
