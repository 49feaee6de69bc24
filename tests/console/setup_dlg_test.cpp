#include "console/setup_dlg.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "console/setup_dialog_template.h"
#include "fakes/fake_controls.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_message_box.h"
#include "fakes/fake_port_locator.h"
#include "fakes/fake_settings_store.h"
#include "fakes/fake_sound_output.h"
#include "settings/orvalin_app.h"

namespace orvalin {
namespace {

using testing::FakeControls;
using testing::FakeFileSystem;
using testing::FakePortLocator;
using testing::FakeSettingsStore;
using testing::FakeSoundOutput;
namespace id = setup;

// A directory that lists its files in the order they were made, not by name.
class DirectoryInMakingOrder : public FakeFileSystem {
 public:
  std::vector<std::string> ListWavFiles() override { return wav_files; }
  std::vector<std::string> wav_files;
};

// The store, the app, the platform fakes and the dialog, driven as an operator would.
struct SetupBench {
  SetupBench() { store.key_exists = true; }
  ~SetupBench() {
    if (!saved_locale.empty())
      std::setlocale(LC_ALL, saved_locale.c_str());
  }

  void StoreText(const std::string& name, const std::string& text) {
    store.values[name] = StoredValue{ValueType::kSz, text, 0};
  }
  void StoreDword(const std::string& name, std::uint32_t value) {
    store.values[name] = StoredValue{ValueType::kDword, {}, value};
  }
  std::string StoredText(const std::string& name) {
    auto value = store.Read(name);
    return value && value->type == ValueType::kSz ? value->text : "<no text>";
  }
  std::int64_t StoredDword(const std::string& name) {
    auto value = store.Read(name);
    return value && value->type == ValueType::kDword ? std::int64_t{value->dword} : -1;
  }
  // False when the machine lacks the locale.
  bool UseLocale(const char* name) {
    saved_locale = std::setlocale(LC_ALL, nullptr);
    return std::setlocale(LC_ALL, name) != nullptr;
  }

  // Opening forgets the load's own write-backs, so that writes seen later are the dialog's.
  void Open() {
    dialog.OnWindowScale([this](int percent) { scales_applied.push_back(percent); });
    EXPECT_TRUE(dialog.OnInitDialog(controls));
    store.write_order.clear();
    store.batch_writes = 0;
  }
  void Type(int edit, const std::string& text) {
    controls.controls[edit].text = text;
    dialog.OnControlEvent(edit, ControlEvent::kEditChange);
  }
  void Click(int button) {
    controls.controls[button].check = kChecked;
    dialog.OnControlEvent(button, ControlEvent::kClicked);
  }
  void Untick(int box) {
    controls.controls[box].check = kUnchecked;
    dialog.OnControlEvent(box, ControlEvent::kClicked);
  }
  void Choose(int list, int position) {
    controls.SelectListEntry(list, position);
    dialog.OnControlEvent(list, ControlEvent::kSelChange);
  }
  void Save() { dialog.OnOK(); }
  void Escape() { dialog.OnCancel(); }
  int Check(int button) { return controls.GetCheck(button); }
  std::vector<std::string>& Entries(int list) { return controls.controls[list].entries; }

  FakeSettingsStore store;
  COrvalinApp app{store};
  FakeControls controls;
  FakeSoundOutput sound;
  DirectoryInMakingOrder files;
  FakePortLocator ports;
  std::string precise_status;
  std::string rigctl_status;
  testing::FakeMessageBox messages;
  CSetUpDlg dialog{app, sound, files, ports, &precise_status, &rigctl_status, &messages};
  std::string saved_locale;
  std::vector<int> scales_applied;  // what the main window was asked to do, in order
};

struct SetupCase {
  const char* name;
  std::function<void(SetupBench&)> arrange;  // before the dialog opens
  std::function<void(SetupBench&)> act;      // with the dialog open; may check on the way
  std::function<void(SetupBench&)> check;
};

void Nothing(SetupBench&) {}

void PrintTo(const SetupCase& c, std::ostream* out) {
  *out << c.name;
}

const SetupCase kCases[] = {
    {"Frequency432MHzChecks70cm",
     [](SetupBench& b) { b.StoreText("Frequency", "432000000.000000"); }, Nothing,
     [](SetupBench& b) {
       EXPECT_EQ(b.Check(id::kBand70), kChecked);
       EXPECT_EQ(b.Check(id::kBand23), kUnchecked);
       EXPECT_EQ(b.Check(id::kBandAux), kUnchecked);
     }},
    {"Frequency1296MHzChecks23cm",
     [](SetupBench& b) { b.StoreText("Frequency", "1296000000.000000"); }, Nothing,
     [](SetupBench& b) {
       EXPECT_EQ(b.Check(id::kBand23), kChecked);
       EXPECT_EQ(b.Check(id::kBand70), kUnchecked);
       EXPECT_EQ(b.Check(id::kBandAux), kUnchecked);
     }},
    {"OtherFrequencyChecksAux",
     [](SetupBench& b) { b.StoreText("Frequency", "10368000000.000000"); }, Nothing,
     [](SetupBench& b) {
       EXPECT_EQ(b.Check(id::kBandAux), kChecked);
       EXPECT_EQ(b.Check(id::kBand23), kUnchecked);
       EXPECT_EQ(b.Check(id::kBand70), kUnchecked);
     }},
    {"AuxClickActsAtOnceLaterEditOnlyOnSave", Nothing,
     [](SetupBench& b) {
       b.Type(id::kAuxMhzEdit, "2304");
       b.Click(id::kBandAux);
       EXPECT_EQ(b.app.settings.AuxMhz, 2304);
       EXPECT_EQ(b.app.settings.Frequency, 2304000000.0);
       b.Type(id::kAuxMhzEdit, "5760");
       EXPECT_EQ(b.app.settings.AuxMhz, 2304);
       b.Save();
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.StoredDword("AuxMhz"), 5760);
       EXPECT_EQ(b.StoredText("Frequency"), "2304000000.000000");
       EXPECT_EQ(b.app.settings.Frequency, 2304000000.0);
     }},
    {"SpeedButtonActsAtOnce", [](SetupBench& b) { b.StoreDword("ComSpeed", 38400); },
     [](SetupBench& b) {
       EXPECT_EQ(b.Check(id::kSpeed38400), kChecked);
       b.Click(id::kSpeed9600);
       EXPECT_EQ(b.app.settings.ComSpeed, 9600);
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredDword("ComSpeed"), 9600); }},
    {"EachSpeedButtonSetsItsOwnRate", Nothing,
     [](SetupBench& b) {
       const std::pair<int, std::int32_t> buttons[] = {{id::kSpeed4800, 4800},
                                                       {id::kSpeed9600, 9600},
                                                       {id::kSpeed19200, 19200},
                                                       {id::kSpeed38400, 38400}};
       for (const auto& [button, baud] : buttons) {
         b.Click(button);
         EXPECT_EQ(b.app.settings.ComSpeed, baud) << button;
       }
     },
     Nothing},
    {"SpeedOutsideTheFourChecksNoneAndIsKept",
     [](SetupBench& b) { b.StoreDword("ComSpeed", 57600); },
     [](SetupBench& b) {
       for (int button : {id::kSpeed4800, id::kSpeed9600, id::kSpeed19200, id::kSpeed38400}) {
         EXPECT_EQ(b.Check(button), kUnchecked) << button;
       }
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredDword("ComSpeed"), 57600); }},
    {"Port12UsesTheLongDeviceName", Nothing,
     [](SetupBench& b) {
       b.Type(id::kComEdit, "12");
       b.Save();
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.app.settings.Com, 12);
       EXPECT_EQ(b.StoredDword("Com"), 12);
     }},
    {"Port0IsPort1", [](SetupBench& b) { b.StoreDword("Com", 4); },
     [](SetupBench& b) {
       b.Type(id::kComEdit, "0");
       b.Save();
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.app.settings.Com, 1);
       EXPECT_EQ(b.StoredDword("Com"), 1);
     }},
    {"PortNotANumberIsPort1", [](SetupBench& b) { b.StoreDword("Com", 4); },
     [](SetupBench& b) {
       b.Type(id::kComEdit, "x");
       b.Save();
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.app.settings.Com, 1);
       EXPECT_EQ(b.StoredDword("Com"), 1);
     }},
    {"PortDeviceFollowsTheTypedNumber", [](SetupBench& b) { b.StoreDword("Com", 3); },
     [](SetupBench& b) {
       EXPECT_EQ(b.controls.GetText(id::kPortDeviceText), "→ /dev/fake3");
       b.Type(id::kComEdit, "7");
       EXPECT_EQ(b.controls.GetText(id::kPortDeviceText), "→ /dev/fake7");
       b.Type(id::kComEdit, "x");
     },
     [](SetupBench& b) {
       // What Save would open: no number is port 1.
       EXPECT_EQ(b.controls.GetText(id::kPortDeviceText), "→ /dev/fake1");
       EXPECT_EQ(b.app.settings.Com, 3);
     }},
    {"Band23ThenEscapeLastsUntilReopened",
     [](SetupBench& b) { b.StoreText("Frequency", "432000000.000000"); },
     [](SetupBench& b) {
       b.Click(id::kBand23);
       b.Escape();
       EXPECT_EQ(b.controls.end_result, kIdCancel);
       EXPECT_EQ(b.app.settings.Frequency, 1296000000.0);
       EXPECT_TRUE(b.store.write_order.empty());
       EXPECT_EQ(b.StoredText("Frequency"), "432000000.000000");
       b.controls = FakeControls();
       b.Open();
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.app.settings.Frequency, 432000000.0);
       EXPECT_EQ(b.Check(id::kBand70), kChecked);
     }},
    {"NoSoundDeviceKeepsAudioDevice",
     [](SetupBench& b) {
       b.StoreDword("AudioDevice", 2);
       b.sound.devices.clear();
     },
     [](SetupBench& b) {
       EXPECT_TRUE(b.Entries(id::kDeviceList).empty());
       EXPECT_EQ(b.controls.GetListSelection(id::kDeviceList), -1);
       EXPECT_EQ(b.dialog.SelectedDevice, 2);
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredDword("AudioDevice"), 2); }},
    {"UnnamedDeviceKeepsItsNumber",
     [](SetupBench& b) {
       b.StoreDword("AudioDevice", 2);
       b.sound.devices = {
           {"USB Audio CODEC", "", false}, {"", "", false}, {"HDA Intel PCH", "", false}};
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.Entries(id::kDeviceList),
                 (std::vector<std::string>{"USB Audio CODEC", "Device 1", "HDA Intel PCH"}));
       EXPECT_EQ(b.controls.GetListSelection(id::kDeviceList), 2);
       b.Choose(id::kDeviceList, 1);
       EXPECT_EQ(b.app.settings.AudioDevice, 1);
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredDword("AudioDevice"), 1); }},
    {"DeviceListShowsCardsAndDescriptionsNotPlugins",
     [](SetupBench& b) {
       b.StoreDword("AudioDevice", 0);
       b.sound.devices = {{"default", "the system's default output", false},
                          {"null", "Discard all samples", true},
                          {"hw:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog", false},
                          {"samplerate", "Rate Converter Plugin", true},
                          {"station_out", "", false}};
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.Entries(id::kDeviceList),
                 (std::vector<std::string>{"the system's default output (default)",
                                           "HDA Intel PCH, ALC892 Analog (hw:CARD=PCH,DEV=0)",
                                           "station_out"}));
       EXPECT_EQ(b.controls.GetListSelection(id::kDeviceList), 0);
       EXPECT_EQ(b.sound.reloads, 1) << "the sound system's configuration read afresh";
       b.Choose(id::kDeviceList, 2);
       EXPECT_EQ(b.app.settings.AudioDevice, 4) << "the device's own number";
       b.Choose(id::kDeviceList, 1);
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredDword("AudioDevice"), 2); }},
    {"DeviceListShowsPluginsWhenThereIsNothingElse",
     [](SetupBench& b) {
       b.sound.devices = {{"default", "", false}, {"null", "", true}, {"speexrate", "", true}};
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.Entries(id::kDeviceList),
                 (std::vector<std::string>{"default", "null", "speexrate"}));
     },
     Nothing},
    {"DeviceListKeepsAStoredPluginChosen",
     [](SetupBench& b) {
       b.StoreDword("AudioDevice", 3);
       b.sound.devices = {{"default", "", false},
                          {"hw:CARD=PCH,DEV=0", "", false},
                          {"null", "", true},
                          {"samplerate", "", true}};
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.Entries(id::kDeviceList),
                 (std::vector<std::string>{"default", "hw:CARD=PCH,DEV=0", "samplerate"}));
       EXPECT_EQ(b.controls.GetListSelection(id::kDeviceList), 2);
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredDword("AudioDevice"), 3); }},
    {"FileNameNotListedSelectsNothingAndIsKept",
     [](SetupBench& b) {
       b.StoreText("FileName", "Cq.wav");
       b.files.wav_files = {"cq.wav", "b.wav", "a.wav"};
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.Entries(id::kFileList), (std::vector<std::string>{"a.wav", "b.wav", "cq.wav"}));
       EXPECT_EQ(b.controls.GetListSelection(id::kFileList), -1);
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredText("FileName"), "Cq.wav"); }},
    {"FileChosenFromListActsAtOnce",
     [](SetupBench& b) {
       b.StoreText("FileName", "b.wav");
       b.files.wav_files = {"c.wav", "b.wav"};
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.controls.GetListSelection(id::kFileList), 0);
       b.Choose(id::kFileList, 1);
       EXPECT_EQ(b.app.settings.FileName, "c.wav");
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredText("FileName"), "c.wav"); }},
    {"NtpTickSavesYes", [](SetupBench& b) { b.StoreText("NTPEnabled", "NO"); },
     [](SetupBench& b) {
       EXPECT_EQ(b.Check(id::kNtpSyncCheck), kUnchecked);
       b.Click(id::kNtpSyncCheck);
       EXPECT_TRUE(b.app.runtime.NTPSyncOn);
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredText("NTPEnabled"), "YES"); }},
    {"NtpUntickSavesNo", [](SetupBench& b) { b.StoreText("NTPEnabled", "YES"); },
     [](SetupBench& b) {
       EXPECT_EQ(b.Check(id::kNtpSyncCheck), kChecked);
       b.Untick(id::kNtpSyncCheck);
       EXPECT_FALSE(b.app.runtime.NTPSyncOn);
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredText("NTPEnabled"), "NO"); }},
    {"TraceTickActsAtOnceAndSavesOne", Nothing,
     [](SetupBench& b) {
       EXPECT_EQ(b.Check(id::kTraceCatCheck), kUnchecked);
       b.Click(id::kTraceCatCheck);
       EXPECT_EQ(b.app.settings.TraceCat, 1);  // the main window follows it before Save
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredDword("TraceCat"), 1); }},
    {"TraceUntickActsAtOnceAndSavesZero", [](SetupBench& b) { b.StoreDword("TraceCat", 1); },
     [](SetupBench& b) {
       EXPECT_EQ(b.Check(id::kTraceCatCheck), kChecked);
       b.Untick(id::kTraceCatCheck);
       EXPECT_EQ(b.app.settings.TraceCat, 0);
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredDword("TraceCat"), 0); }},
    {"TraceTickThenEscapeStoresNothing", Nothing,
     [](SetupBench& b) {
       b.Click(id::kTraceCatCheck);
       b.Escape();
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.app.settings.TraceCat, 1);
       EXPECT_EQ(b.StoredDword("TraceCat"), -1);
     }},
    // Nothing stored (and 0, as older versions stored it) is automatic: the box is ticked.
    {"PreciseAutomaticShowsTickedAndSavesOne", Nothing,
     [](SetupBench& b) {
       EXPECT_EQ(b.Check(id::kPreciseCheck), kChecked);
       b.Save();
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.app.settings.PreciseEphemeris, 1);
       EXPECT_EQ(b.StoredDword("PreciseEphemeris"), 1);
     }},
    {"PreciseUntickSavesOff", [](SetupBench& b) { b.StoreDword("PreciseEphemeris", 0); },
     [](SetupBench& b) {
       EXPECT_EQ(b.Check(id::kPreciseCheck), kChecked);
       b.Untick(id::kPreciseCheck);
       b.Save();
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.app.settings.PreciseEphemeris, 2);
       EXPECT_EQ(b.StoredDword("PreciseEphemeris"), 2);
     }},
    {"PreciseOffStaysOff", [](SetupBench& b) { b.StoreDword("PreciseEphemeris", 2); },
     [](SetupBench& b) {
       EXPECT_EQ(b.Check(id::kPreciseCheck), kUnchecked);
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredDword("PreciseEphemeris"), 2); }},
    {"PreciseUntickWithoutSaveChangesNothing", Nothing,
     [](SetupBench& b) {
       b.Untick(id::kPreciseCheck);
       b.Escape();
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.app.settings.PreciseEphemeris, 0);
       EXPECT_EQ(b.StoredDword("PreciseEphemeris"), -1);
       EXPECT_TRUE(b.store.write_order.empty());
     }},
    {"RigctlTickSavesTheTypedPort", Nothing,
     [](SetupBench& b) {
       EXPECT_EQ(b.Check(id::kRigctlCheck), kUnchecked);  // absent reads 0: off
       EXPECT_EQ(b.controls.GetText(id::kRigctlPortEdit), "4532");
       b.Click(id::kRigctlCheck);
       b.Type(id::kRigctlPortEdit, "4533");
       EXPECT_EQ(b.app.settings.RigctlPort, 0) << "only Save acts";
       b.Save();
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.app.settings.RigctlPort, 4533);
       EXPECT_EQ(b.StoredDword("RigctlPort"), 4533);
     }},
    {"RigctlPortThatIsNoPortIsTheUsualOne", Nothing,
     [](SetupBench& b) {
       b.Click(id::kRigctlCheck);
       b.Type(id::kRigctlPortEdit, "70000");
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredDword("RigctlPort"), 4532); }},
    {"RigctlUntickSavesOff",
     [](SetupBench& b) {
       b.StoreDword("RigctlPort", 4532);
       b.rigctl_status = "Rig-control port 4532: 2 clients";
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.Check(id::kRigctlCheck), kChecked);
       EXPECT_EQ(b.controls.GetText(id::kRigctlStatusText), "Rig-control port 4532: 2 clients");
       b.Untick(id::kRigctlCheck);
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredDword("RigctlPort"), 0); }},
    {"OpeningShowsThePreciseStatus",
     [](SetupBench& b) {
       b.precise_status = "Precise ephemeris: file not found, using the analytic theory";
     },
     Nothing,
     [](SetupBench& b) {
       EXPECT_EQ(b.controls.GetText(id::kPreciseStatusText),
                 "Precise ephemeris: file not found, using the analytic theory");
     }},
    {"LatitudeZeroIsStoredAsTyped", Nothing,
     [](SetupBench& b) {
       b.Type(id::kLatitudeEdit, "0");
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredText("Latitudine"), "0.000000"); }},
    {"DecimalCommaInCoordinates", Nothing,
     [](SetupBench& b) {
       b.Type(id::kLatitudeEdit, "45,4625");
       b.Type(id::kLongitudeEdit, "-7,25");
       b.Save();
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.app.settings.Latitudine, 45.4625);
       EXPECT_EQ(b.StoredText("Latitudine"), "45.462500");
       EXPECT_EQ(b.StoredText("Longitudine"), "-7.250000");
     }},
    {"NumbersStopAtTheFirstCharacterThatCannotContinue", Nothing,
     [](SetupBench& b) {
       b.Type(id::kLongitudeEdit, " 8.5 E");
       b.Type(id::kAuxMhzEdit, "5760 MHz");
       b.Type(id::kIntervalEdit, "99999999999");
       b.Save();
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.StoredText("Longitudine"), "8.500000");
       EXPECT_EQ(b.StoredDword("AuxMhz"), 5760);
       EXPECT_EQ(b.StoredDword("NTPInterval"), std::numeric_limits<std::int32_t>::max());
     }},
    {"CommaLocaleChangesNoText",
     [](SetupBench& b) {
       if (!b.UseLocale("de_DE.utf8"))
         GTEST_SKIP() << "no de_DE.utf8 locale";
       b.StoreText("Latitudine", "45.462500");
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.controls.GetText(id::kLatitudeEdit), "45.462500");
       b.Type(id::kLongitudeEdit, "8.25");
       b.Save();
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.StoredText("Latitudine"), "45.462500");
       EXPECT_EQ(b.StoredText("Longitudine"), "8.250000");
     }},
    {"OpeningShowsTheRecord",
     [](SetupBench& b) {
       b.StoreDword("Com", 12);
       b.StoreDword("AuxMhz", 2304);
       b.StoreDword("NTPInterval", 30);
       b.StoreText("Longitudine", "-71.058900");
       b.StoreText("LastNTPUpdate", "5-12-2016 at 15:6");
       b.StoreText("NTPAdjust", "0.25");
       b.StoreDword("NTPSuccess", 17);
       b.StoreDword("NTPFailures", 2);
     },
     Nothing,
     [](SetupBench& b) {
       EXPECT_EQ(b.controls.GetTitle(), "Q7ZRV - Orvalin setup (last update Dec/2016)");
       EXPECT_EQ(b.controls.GetText(id::kComEdit), "12");
       EXPECT_EQ(b.controls.GetText(id::kLongitudeEdit), "-71.058900");
       EXPECT_EQ(b.controls.GetText(id::kLatitudeEdit), "45.462500");
       EXPECT_EQ(b.controls.GetText(id::kAuxMhzEdit), "2304");
       EXPECT_EQ(b.controls.GetText(id::kIntervalEdit), "30");
       EXPECT_EQ(b.controls.GetText(id::kLastUpdateText), "5-12-2016 at 15:6");
       EXPECT_EQ(b.controls.GetText(id::kAdjustText), "0.25");
       EXPECT_EQ(b.controls.GetText(id::kSuccessText), "17");
       EXPECT_EQ(b.controls.GetText(id::kFailuresText), "2");
       EXPECT_EQ(b.controls.GetText(id::kServerText), b.app.time_sync_status.Get().NTPServer);
     }},
    {"WindowSizeListResizesTheMainWindowAtOnceAndIsSaved",
     [](SetupBench& b) { b.StoreDword("WindowScale", 100); },
     [](SetupBench& b) {
       EXPECT_EQ(b.Entries(id::kWindowSizeList),
                 (std::vector<std::string>{"100 %", "125 %", "150 %", "175 %", "200 %", "250 %",
                                           "300 %"}));
       EXPECT_EQ(b.controls.GetListSelection(id::kWindowSizeList), 0);
       EXPECT_TRUE(b.scales_applied.empty()) << "opening changes no size";
       b.Choose(id::kWindowSizeList, 4);
       EXPECT_EQ(b.app.settings.WindowScale, 200);
       b.Choose(id::kWindowSizeList, 1);
       b.Choose(id::kWindowSizeList, 6);
       b.Save();
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.scales_applied, (std::vector<int>{200, 125, 300}));
       EXPECT_EQ(b.StoredDword("WindowScale"), 300);
     }},
    {"WindowSizeListOffersOnlyWhatTheScreenHasRoomFor",
     [](SetupBench& b) {
       b.StoreDword("WindowScale", 300);
       b.dialog.OfferWindowScales({100, 125, 150, 175, 200});
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.Entries(id::kWindowSizeList),
                 (std::vector<std::string>{"100 %", "125 %", "150 %", "175 %", "200 %"}));
       EXPECT_EQ(b.controls.GetListSelection(id::kWindowSizeList), 4) << "the size drawn";
       b.Save();
     },
     [](SetupBench& b) {
       EXPECT_TRUE(b.scales_applied.empty());
       EXPECT_EQ(b.StoredDword("WindowScale"), 300) << "kept for the larger screen";
     }},
    {"WindowSizeOutsideTheSevenChoosesNoneAndIsKept",
     [](SetupBench& b) { b.StoreDword("WindowScale", 130); },
     [](SetupBench& b) {
       EXPECT_EQ(b.controls.GetListSelection(id::kWindowSizeList), -1);
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredDword("WindowScale"), 130); }},
    {"WindowSizeEscapeStoresNothing", Nothing,
     [](SetupBench& b) {
       b.Choose(id::kWindowSizeList, 5);
       b.Escape();
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.scales_applied, (std::vector<int>{250}));
       EXPECT_EQ(b.StoredDword("WindowScale"), -1);
     }},
    {"SaveWritesItsValuesInOrderAndLeavesMaxDopplerError",
     [](SetupBench& b) { b.StoreText("MaxDopplerError", "12.500000"); },
     [](SetupBench& b) { b.Save(); },
     [](SetupBench& b) {
       EXPECT_EQ(
           b.store.write_order,
           (std::vector<std::string>{"Com", "Longitudine", "Latitudine", "Frequency", "AudioDevice",
                                     "AuxMhz", "ComSpeed", "FileName", "NTPInterval", "NTPEnabled",
                                     "TraceCat", "PreciseEphemeris", "RigctlPort", "WindowScale",
                                     "DxGrid", "CqPeriodSeconds", "CqSecondPeriod"}));
       EXPECT_EQ(b.store.batch_writes, 1);  // the file is rewritten once
       EXPECT_EQ(b.StoredText("MaxDopplerError"), "12.500000");
       EXPECT_EQ(b.controls.end_result, kIdOk);
     }},
    // The DX locator: checked at Save; a bad one is refused with a message, nothing stored.
    {"DxLocatorShownAsStored", [](SetupBench& b) { b.StoreText("DxGrid", "FN20"); }, Nothing,
     [](SetupBench& b) { EXPECT_EQ(b.controls.GetText(id::kDxGridEdit), "FN20"); }},
    {"DxLocatorStoredAsOperatorsWriteIt", Nothing,
     [](SetupBench& b) {
       b.Type(id::kDxGridEdit, " jn45FL ");
       b.Save();
     },
     [](SetupBench& b) {
       EXPECT_EQ(b.StoredText("DxGrid"), "JN45fl");
       EXPECT_EQ(b.app.settings.DxGrid, "JN45fl");
       EXPECT_TRUE(b.messages.shown.empty());
       EXPECT_EQ(b.controls.end_result, kIdOk);
     }},
    {"DxLocatorEmptiedMeansNoDxStation", [](SetupBench& b) { b.StoreText("DxGrid", "FN20"); },
     [](SetupBench& b) {
       b.Type(id::kDxGridEdit, "  ");
       b.Save();
     },
     [](SetupBench& b) { EXPECT_EQ(b.StoredText("DxGrid"), ""); }},
    {"BadDxLocatorRefusedNothingStored",
     [](SetupBench& b) {
       b.StoreText("DxGrid", "FN20");
       b.StoreText("Latitudine", "45.000000");
     },
     [](SetupBench& b) {
       b.Type(id::kLatitudeEdit, "50");
       for (const char* bad : {"JN4", "SA00", "JN45fl9", "JN 45"}) {
         b.Type(id::kDxGridEdit, bad);
         b.Save();
       }
     },
     [](SetupBench& b) {
       ASSERT_EQ(b.messages.shown.size(), 4u);
       EXPECT_NE(b.messages.shown[0].find("\"JN4\" is not a Maidenhead locator"),
                 std::string::npos);
       EXPECT_TRUE(b.store.write_order.empty());
       EXPECT_EQ(b.StoredText("DxGrid"), "FN20");
       EXPECT_EQ(b.StoredText("Latitudine"), "45.000000");
       EXPECT_EQ(b.app.settings.DxGrid, "FN20");
       EXPECT_EQ(b.controls.end_result, 0) << "the dialog stays open";
     }},
};

class SetupDialog : public ::testing::TestWithParam<SetupCase> {};

TEST_P(SetupDialog, Behaves) {
  SetupBench bench;
  GetParam().arrange(bench);
  if (IsSkipped())
    return;
  bench.Open();
  GetParam().act(bench);
  GetParam().check(bench);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetupDialog, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A notification after the window has gone must not reach the dead controls.
TEST(SetupDialogLifetime, EventsAfterCloseAreIgnored) {
  SetupBench bench;
  bench.Open();
  bench.Escape();
  bench.dialog.OnDestroy();
  bench.controls.controls.clear();
  bench.dialog.OnControlEvent(id::kBandAux, ControlEvent::kClicked);
  bench.dialog.OnOK();
  EXPECT_EQ(bench.app.settings.Frequency, 1296000000.0);
  EXPECT_TRUE(bench.store.write_order.empty());
}

// A locator typed in Setup: its centre goes into the two position boxes at once, to a tenth
// of a metre; anything that is not a whole locator changes nothing and says so. The text
// beside otherwise shows the locator of the position in the boxes.
TEST(SetupDialogLocator, TypedLocatorSetsThePositionOrIsRefused) {
  const std::string refused =
      "Not a locator: 4 or 6 characters, as JN45 or JN45fl. Position unchanged.";
  const struct {
    const char* typed;
    const char* latitude;   // in its box afterwards
    const char* longitude;  // in its box afterwards
    std::string shown;
  } cases[] = {
      {"JN45fl", "45.479167", "8.458333", "This position: JN45fl"},
      {"jn45FL", "45.479167", "8.458333", "This position: JN45fl"},
      {" JN45 ", "45.500000", "9.000000", "This position: JN45mm"},
      {"FN42", "42.500000", "-71.000000", "This position: FN42mm"},
      {"RR99xx", "89.979167", "179.958333", "This position: RR99xx"},
      {"", "45.462500", "8.000000", "This position: JN45al"},
      {"JN4", "45.462500", "8.000000", refused},
      {"JN45f", "45.462500", "8.000000", refused},
      {"JN45fl7", "45.462500", "8.000000", refused},
      {"ZZ99", "45.462500", "8.000000", refused},
      {"JN45zz", "45.462500", "8.000000", refused},
      {"45.5", "45.462500", "8.000000", refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("typed '") + c.typed + "'");
    SetupBench bench;
    bench.Open();
    EXPECT_EQ(bench.controls.GetText(id::kLocatorText), "This position: JN45al");
    bench.Type(id::kLocatorEdit, c.typed);
    EXPECT_EQ(bench.controls.GetText(id::kLatitudeEdit), c.latitude);
    EXPECT_EQ(bench.controls.GetText(id::kLongitudeEdit), c.longitude);
    EXPECT_EQ(bench.controls.GetText(id::kLocatorText), c.shown);
    bench.Save();
    EXPECT_EQ(bench.StoredText("Latitudine"), c.latitude);
    EXPECT_EQ(bench.StoredText("Longitudine"), c.longitude);
  }
}

TEST(SetupDialogLocator, FollowsThePositionAsItIsTyped) {
  SetupBench bench;
  bench.Open();
  bench.Type(id::kLatitudeEdit, "48,1512");
  bench.Type(id::kLongitudeEdit, "11.58");
  EXPECT_EQ(bench.controls.GetText(id::kLocatorText), "This position: JN58sd");
  bench.Type(id::kLatitudeEdit, "95");
  EXPECT_EQ(bench.controls.GetText(id::kLocatorText), "No position on the Earth");
}

}  // namespace
}  // namespace orvalin
