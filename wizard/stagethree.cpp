/*
 * Edits the engine's shared entry arrays through three text boxes, one entry at a time, and saves
 * them before the wizard goes on. Each step stores the boxes under dbcounter, moves dbcounter and
 * fills the boxes again, in that order. A good save leads to StageFour; a failed one leads back to
 * StageTwo, whose button sets the name again and returns here for another try.
 */
#include "wizard/stagethree.h"

#include "entrydb/engine.h"
#include "wizard/advert.h"
#include "wizard/filedialog.h"
#include "wizard/shellopen.h"
#include "wizard/stagefour.h"
#include "wizard/stagetwo.h"

#include <stdexcept>

namespace {

using namespace form;

// Text1 is the name, Text3 the description and Text2 the URL, as the tab numbers 4, 5 and 6 show.
// The two comp1 labels are told apart by .index. For a line, .width and .height are its end point,
// not a size: Line1 runs from (4440, 3960) to (840, 3960), the bottom edge of the frame that the
// four lines draw around the entry controls.
constexpr control controls[] = {
    {.name = "Label1", .type = kind::label, .left = 1080, .top = 120, .width = 3375, .height = 1695,
     .caption = "Entering your data is simple. Just put in the information and then hit the >> button to goto the "
                "next record. Alternatively if you have previously setup a database then you can load it by "
                "pressing the load DB button.",
     .typeface = arialbold975, .backcolour = grey, .tabindex = 0},
    {.name = "comp1", .type = kind::label, .left = 960, .top = 2160, .width = 1215, .height = 255,
     .caption = "Entry name:", .typeface = arialbold825, .backcolour = grey, .tabindex = 1, .index = 0},
    {.name = "Label2", .type = kind::label, .left = 960, .top = 2520, .width = 1215, .height = 495,
     .caption = "Entry description:", .typeface = arialbold825, .backcolour = grey, .tabindex = 2},
    {.name = "comp1", .type = kind::label, .left = 960, .top = 3150, .width = 1095, .height = 255,
     .caption = "Entry URL:", .typeface = arialbold825, .backcolour = grey, .tabindex = 3, .index = 1},
    {.name = "Text1", .type = kind::textbox, .left = 2160, .top = 2160, .width = 2175, .height = 285, .tabindex = 4,
     .maxlength = 70},
    {.name = "Text3", .type = kind::textbox, .left = 2160, .top = 2640, .width = 2175, .height = 285, .tabindex = 5,
     .maxlength = 70},
    {.name = "Text2", .type = kind::textbox, .left = 2160, .top = 3120, .width = 2175, .height = 285, .tabindex = 6,
     .maxlength = 70},
    {.name = "Command1", .type = kind::button, .left = 3720, .top = 3480, .width = 615, .height = 375,
     .caption = ">>", .typeface = arialbold975, .backcolour = grey, .tabindex = 7},
    {.name = "Command2", .type = kind::button, .left = 960, .top = 3480, .width = 735, .height = 375,
     .caption = "<<", .typeface = arialbold975, .backcolour = grey, .tabindex = 8},
    {.name = "Command4", .type = kind::button, .left = 1800, .top = 3480, .width = 1815, .height = 375,
     .caption = "Load DB", .typeface = arialbold975, .backcolour = grey, .tabindex = 9},
    {.name = "done", .type = kind::button, .left = 1080, .top = 4080, .width = 3135, .height = 375,
     .caption = ">> Next Stage >>", .typeface = arialbold975, .backcolour = grey, .tabindex = 10},
    {.name = "Command3", .type = kind::button, .left = 240, .top = 4680, .width = 4335, .height = 375,
     .caption = "For help on Kestrelix click here", .typeface = arialbold975, .backcolour = buttonface,
     .tabindex = 11},
    {.name = "Line1", .type = kind::line, .left = 4440, .top = 3960, .width = 840, .height = 3960},
    {.name = "Line2", .type = kind::line, .left = 840, .top = 2040, .width = 840, .height = 3960},
    {.name = "Line3", .type = kind::line, .left = 4440, .top = 2040, .width = 840, .height = 2040},
    {.name = "Line4", .type = kind::line, .left = 4440, .top = 2040, .width = 4440, .height = 3960},
};

constexpr window definition{
    .name = "StageThree", .caption = "Entering your data", .width = 4680, .height = 5115, .left = 45, .top = 330,
    .where = placement::centred, .border = frame::fixeddialog, .minbutton = false, .maxbutton = false,
    .backcolour = grey, .picture = ":/background.png", .icon = ":/kestrelix.ico", .controls = controls,
};

// Both bounds are used as indexes into the engine's arrays, so these must reach index 999. The
// editor leaves index 0 alone.
constexpr std::int16_t firstentry = 1;
constexpr std::int16_t lastentry = 999;

}

StageThree::StageThree()
    : Form(definition)
{
    onclick("Command1", &StageThree::Command1_Click);
    onclick("Command2", &StageThree::Command2_Click);
    onclick("Command3", &StageThree::Command3_Click);
    onclick("Command4", &StageThree::Command4_Click);
    onclick("done", &StageThree::done_Click);
}

void StageThree::Form_Load()
{
    // Until this runs dbcounter is 0, which lies outside the editor's range.
    dbcounter = firstentry;
    enable("Command2", false);
}

// Must run before dbcounter changes, or the text on screen would overwrite the neighbouring entry.
void StageThree::storestep()
{
    engine::entryname[dbcounter] = text("Text1").toStdU16String();
    engine::entrydesc[dbcounter] = text("Text3").toStdU16String();
    engine::entryurl[dbcounter] = text("Text2").toStdU16String();
}

// settext lifts the typing limit of 70 for a longer stored text, so an 80-character URL shown here
// goes back whole at the next storestep.
void StageThree::showstep()
{
    settext("Text1", qstringof(engine::entryname[dbcounter]));
    settext("Text2", qstringof(engine::entryurl[dbcounter]));
    settext("Text3", qstringof(engine::entrydesc[dbcounter]));
}

// The name must be that of a control without an index: control() returns null for others, and the
// result is used at once.
void StageThree::enable(const char* button, bool enabled) { control(button)->setEnabled(enabled); }

void StageThree::Command1_Click()
{
    storestep();
    // dbcounter is public, so the bound is tested here as well as by disabling the button. From
    // 998 a click stores entry 998, shows 999 and disables >>; at 999 the number stays.
    if (dbcounter < lastentry)
        ++dbcounter;
    if (dbcounter == lastentry)
        enable("Command1", false);
    // After a click on >> the number is at least 2, so there is an entry to go back to.
    enable("Command2", true);
    showstep();
}

void StageThree::Command2_Click()
{
    storestep();
    if (dbcounter > firstentry)
        --dbcounter;
    // Going back from 2 shows entry 1 and disables <<, while >> is enabled again for the way
    // forward.
    if (dbcounter == firstentry)
        enable("Command2", false);
    enable("Command1", true);
    showstep();
}

void StageThree::done_Click()
{
    // The entry on screen is only in the boxes until now, so without this the save would miss its
    // latest edits.
    storestep();
    try {
        engine::savedb();
    } catch (const std::runtime_error& error) {
        // The name may be what fails, so the naming stage comes back with it as typed. Nothing
        // is lost: this window stays as it is until that stage shows it again.
        services::msgbox(QString::fromUtf8(error.what()), services::vbcritical);
        windows::hide(*this);
        windows::show(windows::get<StageTwo>());
        return;
    }
    windows::hide(*this);
    windows::show(windows::get<StageFour>());
}

void StageThree::Command3_Click()
{
    // The name has no folder, so it depends on the process's current folder. No result comes back
    // to test.
    shellexecute(handle(), "open", "help.html", nullptr, nullptr, swshownormal);
}

// This window stays visible and keeps its entry number; the boxes are not stored first.
void StageThree::Command4_Click() { windows::show(windows::get<FileDialog>()); }

// Moving between stages hides the window without closing it, so this does not run then.
void StageThree::Form_Unload() { hideadvertandend(); }
