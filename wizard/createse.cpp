/*
 * Shows the generated search code in two text boxes for the user to copy. The search form goes
 * into Text2 on construction, while the script is built and put into Text1 when the window loads.
 * The button ends the program directly; unloading the window goes through hideadvertandend(),
 * which hides the ad window first.
 */
#include "wizard/createse.h"

#include "generator/searchscript.h"
#include "wizard/advert.h"

namespace {

using namespace form;

// The names are the keys that settext() and onclick() are given below, so a control renamed here
// must be renamed there too.
constexpr control controls[] = {
    {.name = "Label1", .type = kind::label, .left = 960, .top = 120, .width = 3495, .height = 1335,
     .caption = "Done! Your search engine has been created. The code to place on your website is shown below. This "
                "code should be placed in the HEAD section of your website.",
     .typeface = arialbold975},
    {.name = "Text1", .type = kind::textbox, .left = 960, .top = 1440, .width = 3615, .height = 735, .tabindex = 0,
     .multiline = true, .vscroll = true, .longlines = true},
    {.name = "Label2", .type = kind::label, .left = 960, .top = 2280, .width = 3495, .height = 855,
     .caption = "Below is the code for the actual search button and box. Put these anyone on your webpage.",
     .typeface = arialbold975},
    {.name = "Text2", .type = kind::textbox, .left = 960, .top = 3120, .width = 3615, .height = 735, .tabindex = 1,
     .multiline = true, .vscroll = true, .longlines = true},
    {.name = "Command1", .type = kind::button, .left = 960, .top = 4080, .width = 3495, .height = 495,
     .caption = "Exit", .typeface = arialbold975, .backcolour = grey, .tabindex = 2},
};

constexpr window definition{
    .name = "Createse", .caption = "Generating your search engine", .width = 4770, .height = 4695, .left = 60,
    .top = 2145, .border = frame::sizable, .backcolour = grey, .picture = ":/background.png",
    .icon = ":/kestrelix.ico", .controls = controls,
};

}

Createse::Createse()
    : Form(definition)
{
    settext("Text2", qstringof(searchform()));
    onclick("Command1", &Createse::Command1_Click);
}

// buildscript() runs at load, not in the constructor, so constructing the window does not yet
// build a script.
void Createse::Form_Load() { settext("Text1", qstringof(buildscript())); }

void Createse::Command1_Click() { services::endprogram(); }

void Createse::Form_Unload() { hideadvertandend(); }
