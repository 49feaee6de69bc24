// The setup dialog as data: its control numbers and its template.
#pragma once

#include "platform/dialog.h"

namespace orvalin {

namespace setup {

inline constexpr int kSave = kIdOk;  // the default button is the dialog's OK command
inline constexpr int kBand23 = 1007;
inline constexpr int kBand70 = 1008;
inline constexpr int kBandAux = 1009;
inline constexpr int kComEdit = 1014;
inline constexpr int kLongitudeEdit = 1015;
inline constexpr int kLatitudeEdit = 1016;
inline constexpr int kAuxMhzEdit = 1017;
inline constexpr int kDeviceList = 1025;
inline constexpr int kIntervalEdit = 1026;
inline constexpr int kFileList = 1027;
inline constexpr int kLastUpdateText = 1029;
inline constexpr int kAdjustText = 1030;
inline constexpr int kSuccessText = 1031;
inline constexpr int kFailuresText = 1032;
inline constexpr int kNtpSyncCheck = 1033;
inline constexpr int kServerText = 1034;
inline constexpr int kSpeed4800 = 1035;
inline constexpr int kSpeed38400 = 1036;
inline constexpr int kSpeed9600 = 1037;
inline constexpr int kSpeed19200 = 1038;
// Added here: which device the typed port number opens, and whether it is there.
inline constexpr int kPortDeviceText = 1040;
// Added here: whether commands and responses go to the trace file.
inline constexpr int kTraceCatCheck = 1043;
// Added here: the Moon from the ephemeris file, and what became of it.
inline constexpr int kPreciseCheck = 1041;
inline constexpr int kPreciseStatusText = 1042;
// Added here: the rig-control port, its number and what it is doing.
inline constexpr int kRigctlCheck = 1140;
inline constexpr int kRigctlPortEdit = 1141;
inline constexpr int kRigctlStatusText = 1142;
// Added here: the main window's size in per cent of its template, applied at once; a
// drop-down list of the sizes its screen has room for ("200 %").
inline constexpr int kWindowSizeList = 1121;
// Added here: the station position typed as a Maidenhead locator, and the locator of the
// position in the latitude and longitude boxes (or why a typed one was refused).
inline constexpr int kLocatorEdit = 1128;
inline constexpr int kLocatorText = 1129;
// Added here, in the EME column on the right: the DX station's locator.
inline constexpr int kDxGridEdit = 1170;
// Repeat CQ's transmit period and whether this station sends in the second one.
inline constexpr int kCqPeriodList = 1171;
inline constexpr int kCqSecondCheck = 1172;

}  // namespace setup

// Template 129, 460 x 324 dialog units; controls in tab order.
extern const DialogTemplate kSetupDialogTemplate;

}  // namespace orvalin
