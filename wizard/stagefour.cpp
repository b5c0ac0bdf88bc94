/*
 * Takes the HTML that goes around a results page from two text boxes, keeps it in the engine's
 * shared header and footer, and gives way to the Createse window. StageThree shows this window
 * once the database is saved. Form builds the controls from the tables below, and the constructor
 * ties the buttons to their slots by control name.
 */
#include "wizard/stagefour.h"

#include "entrydb/engine.h"
#include "wizard/advert.h"
#include "wizard/createse.h"
#include "wizard/shellopen.h"

namespace {

using namespace form;

// Labels hold a tab number but take no focus, so Tab goes through 1, 4, 5 and 6: Text1, Text2,
// Command1, Command3. Text1 has the focus at first.
constexpr control controls[] = {
    {.name = "Label1", .type = kind::label, .left = 1200, .top = 120, .width = 3375, .height = 3165,
     .caption = "The last step in creating your search engine is to enter the header+footer HTML code that will "
                "appear on the search results page. Please enter these below. (If you wish to use the default "
                "header+footer, then leave them blank). Note: Double quotation marks are replaced by single "
                "quotation marks, this may cause unusual side effects if your header or footer contain any other "
                "javascript.",
     .typeface = arialbold975, .backcolour = grey, .tabindex = 0},
    {.name = "Text1", .type = kind::textbox, .left = 1140, .top = 3540, .width = 3495, .height = 735,
     .backcolour = white, .tabindex = 1, .multiline = true, .vscroll = true},
    {.name = "Label2", .type = kind::label, .left = 1170, .top = 3270, .width = 1575, .height = 255,
     .caption = "Header:", .typeface = arialbold975, .backcolour = grey, .tabindex = 2},
    {.name = "Label3", .type = kind::label, .left = 1140, .top = 4380, .width = 1575, .height = 255,
     .caption = "Footer:", .typeface = arialbold975, .backcolour = grey, .tabindex = 3},
    {.name = "Text2", .type = kind::textbox, .left = 1140, .top = 4620, .width = 3495, .height = 735,
     .backcolour = white, .tabindex = 4, .multiline = true, .vscroll = true},
    {.name = "Command1", .type = kind::button, .left = 1140, .top = 5460, .width = 3495, .height = 495,
     .caption = "Create!", .typeface = arialbold975, .backcolour = grey, .tabindex = 5},
    {.name = "Command3", .type = kind::button, .left = 780, .top = 6180, .width = 4335, .height = 375,
     .caption = "For help on Kestrelix click here", .typeface = arialbold975, .tabindex = 6},
};

// The size is fixed, so every control must fit: the lowest button ends at 6180 + 375 = 6555,
// inside the height of 6600.
constexpr window definition{
    .name = "StageFour", .caption = "Choosing your header and footer code", .width = 5325, .height = 6600,
    .left = 1305, .top = 930, .border = frame::fixeddialog, .minbutton = false, .maxbutton = false,
    .backcolour = grey, .picture = ":/background.png", .icon = ":/kestrelix.ico", .controls = controls,
};

}

StageFour::StageFour()
    : Form(definition)
{
    onclick("Command1", &StageFour::Command1_Click);
    onclick("Command3", &StageFour::Command3_Click);
}

void StageFour::Command1_Click()
{
    windows::hide(*this);
    // text() joins the lines of a multi-line box with CR LF: "a" above "b" arrives as "a\r\nb".
    // Double quotation marks go over as typed, and an empty box gives an empty text.
    engine::header = text("Text1").toStdU16String();
    engine::footer = text("Text2").toStdU16String();
    windows::show(windows::get<Createse>());
}

void StageFour::Command3_Click()
{
    shellexecute(handle(), "open", "help.html", nullptr, nullptr, swshownormal);
}

void StageFour::Form_Unload() { hideadvertandend(); }
