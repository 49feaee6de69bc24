#include "console/setup_dialog_template.h"

namespace orvalin {
namespace {

using enum ControlKind;

constexpr std::string_view kRigctlTooltip =
    "Lets digital-mode and logging programs use the K3 through this program (Hamlib "
    "\"NET rigctl\", model 2, at 127.0.0.1 and this port; 4532 is their default). The "
    "port has no password: anything that reaches it can key the transmitter.";

constexpr ControlSpec kControls[] = {
    // id, kind, caption, x, y, width, height, group_start, sorted. Labels are as wide as
    // Windows' whole-pixel 8-point font needs (a little wider than Qt's), with a unit spare.
    {setup::kSave, kDefPushButton, "Save", 213, 144, 94, 30},
    {setup::kComEdit, kEdit, "", 80, 19, 40, 14},
    {-1, kStaticText, "Com Port NR:", 25, 23, 47, 8},
    {setup::kLongitudeEdit, kEdit, "", 80, 39, 40, 14},
    {-1, kStaticText, "Longitude:", 26, 43, 34, 8},
    {setup::kLatitudeEdit, kEdit, "", 80, 59, 40, 14},
    {-1, kStaticText, "Latitude:", 26, 63, 28, 8},
    {-1, kPicture, "131", 218, 184, 83, 41},
    {setup::kBand70, kAutoRadioButton, "70 cm", 51, 102, 35, 10, true},
    {setup::kBand23, kAutoRadioButton, "23 cm", 87, 102, 35, 10},
    {setup::kBandAux, kAutoRadioButton, "Aux", 124, 102, 28, 10},
    {-1, kGroupBox, "Band", 27, 95, 130, 18},
    // Keeps the device numbers' order; a long description wraps within it.
    {setup::kDeviceList, kListBox, "", 35, 128, 118, 40},
    {-1, kGroupBox, "Audio Device ", 30, 116, 128, 59},
    {setup::kFileList, kListBox, "", 40, 188, 104, 40, false, true},
    {-1, kGroupBox, "Audio Files", 30, 177, 128, 58},
    {-1, kGroupBox, "Orvalin", 14, 5, 163, 234},
    {-1, kStaticText, "Update Interval (min)", 194, 29, 69, 8},
    {setup::kIntervalEdit, kEdit, "", 273, 25, 61, 14},
    {-1, kStaticText, "Last Update", 194, 44, 40, 8},
    {setup::kLastUpdateText, kStaticText, "", 273, 44, 66, 8},
    {-1, kStaticText, "Last Time Adjust", 194, 60, 55, 8},
    {setup::kAdjustText, kStaticText, "", 273, 60, 40, 8},
    {-1, kStaticText, "NR. Success", 194, 75, 43, 8},
    {setup::kSuccessText, kStaticText, "", 273, 75, 53, 8},
    {-1, kStaticText, "NR. Failures", 194, 90, 42, 8},
    {setup::kFailuresText, kStaticText, "", 273, 90, 53, 8},
    {setup::kNtpSyncCheck, kAutoCheckBox, "NTP Sync Enable", 208, 120, 83, 10},
    {-1, kGroupBox, "Time Sync Handling", 185, 11, 155, 126},
    {-1, kStaticText, "Current Server", 194, 105, 50, 8},
    {setup::kServerText, kStaticText, "", 273, 105, 53, 8},
    {setup::kAuxMhzEdit, kEdit, "", 80, 80, 40, 14},
    {-1, kStaticText, "Aux MHz", 26, 83, 31, 8},
    {-1, kGroupBox, "ComSpeed", 127, 15, 44, 60},
    {setup::kSpeed4800, kAutoRadioButton, "4800", 130, 26, 31, 10, true},
    {setup::kSpeed38400, kAutoRadioButton, "38400", 130, 58, 35, 16},
    {setup::kSpeed9600, kAutoRadioButton, "9600", 130, 38, 31, 10},
    {setup::kSpeed19200, kAutoRadioButton, "19200", 130, 50, 39, 10},
    // The only free strip of the "Orvalin" frame next to the port box: above it, right of
    // the frame's caption and left of the ComSpeed frame.
    {setup::kPortDeviceText, kStaticText, "", 55, 10, 70, 8},
    // Right of Save, clear of the time-sync frame and of the picture.
    {setup::kTraceCatCheck, kAutoCheckBox, "Trace CAT", 310, 154, 48, 10},
    // The free strips of the right half: between Save and the picture, and below it; the
    // status takes two lines for the longest reason.
    {setup::kPreciseCheck, kAutoCheckBox, "Precise ephemeris", 218, 174, 83, 10},
    {setup::kPreciseStatusText, kStaticText, "", 185, 227, 170, 18},
    // A strip added below the frames: the window's size, and the locator.
    {-1, kGroupBox, "Main window size", 14, 246, 200, 28},
    {setup::kWindowSizeList, kComboBox, "", 20, 256, 50, 14},
    {-1, kGroupBox, "Locator", 220, 246, 135, 28},
    {setup::kLocatorEdit, kEdit, "", 226, 256, 36, 14},
    {setup::kLocatorText, kStaticText, "", 266, 254, 86, 18},
    // A strip of its own below the window's size and the locator, which the dialog grew for it.
    {-1, kGroupBox, "Sharing the K3", 14, 280, 341, 40},
    {setup::kRigctlCheck,
     kAutoCheckBox,
     "Rig-control port",
     24,
     292,
     72,
     10,
     false,
     false,
     false,
     {},
     kRigctlTooltip},
    {-1, kStaticText, "TCP port:", 104, 293, 32, 8},
    {setup::kRigctlPortEdit, kEdit, "", 138, 290, 36, 14, false, false, false, {}, kRigctlTooltip},
    {setup::kRigctlStatusText, kStaticText, "", 24, 307, 325, 8},
    // The EME column, right of everything above.
    {-1, kGroupBox, "EME contact", 362, 5, 92, 72},
    {-1, kStaticText, "DX locator:", 368, 21, 38, 8},
    {setup::kDxGridEdit, kEdit, "", 408, 18, 40, 14},
    {-1, kStaticText, "CQ period:", 368, 41, 38, 8},
    {setup::kCqPeriodList, kComboBox, "", 408, 38, 40, 14},
    {setup::kCqSecondCheck, kAutoCheckBox, "Second period", 368, 58, 80, 10},
};

}  // namespace

constexpr DialogTemplate kSetupDialogTemplate{129, "Orvalin setup", 460, 324, kControls};

}  // namespace orvalin
