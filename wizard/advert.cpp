/*
 * Puts up the program's first window and, from its load handler, moves it to position 0, 0 and
 * shows StageOne. startup() sets that chain going; hideadvertandend() hides the window and then
 * ends the program. The constructor hands the banner control a binary settings block, which the
 * control parses for itself.
 */
#include "wizard/advert.h"

#include "wizard/advertcontrol.h"
#include "wizard/stageone.h"

namespace {

using namespace form;

constexpr window definition{
    .name = "advert", .caption = "Advertisement", .width = 7020, .height = 870, .left = 45, .top = 330,
    .border = frame::fixedsingle, .closebox = false, .minbutton = false, .maxbutton = false, .taskbar = false,
    .backcolour = windowbackground, .icon = ":/advert.ico",
};

// The settings of the banner control AdvertC, as the control reads them.
constexpr char bannersettings[] =
    "TPF0" "\x0E" "TAdvertControl" "\x00"
    "\x04" "Left" "\x02" "\x00"
    "\x03" "Top" "\x02" "\xFE"
    "\x05" "Width" "\x03" "\xD4\x01"
    "\x06" "Height" "\x02" "\x3C"
    "\x06" "Cursor" "\x07" "\x0B" "crHandPoint"
    "\x08" "AutoLoad" "\x09"
    "\x07" "Options" "\x0B" "\x00"
    "\x09" "ProgramID" "\x03" "\xD1\x07"
    "\x11" "BandwidthThrottle" "\x04" "\xFF\xFF\xFF\x7F"
    "\x14" "MinimumAdDisplayTime" "\x02" "\x00"
    "\x0B" "NetworkIsUp" "\x09"
    "\x04" "Size" "\x07" "\x09" "ADS468x60"
    "\x00"
    "\x00";

// The array also counts the zero that ends a string literal, so 1 comes off here and in
// advertbannersettings().
static_assert(sizeof(bannersettings) - 1 == 181);

}

// The length is passed because the block holds zero bytes: measured as a C string, it would end
// after the class name.
QByteArray advertbannersettings() { return QByteArray(bannersettings, sizeof(bannersettings) - 1); }

advert::advert()
    : Form(definition)
{
    auto* banner = new AdvertControlX(advertbannersettings(), this);
    banner->setObjectName(QStringLiteral("AdvertC"));
}

void advert::Form_Load()
{
    settop(0);
    setleft(0);
    windows::show(windows::get<StageOne>());
}

void hideadvertandend()
{
    windows::hide(windows::get<advert>());
    services::endprogram();
}

void startup() { windows::show(windows::get<advert>()); }
