// Orvalin on Windows: the program on the Win32 layer's platform objects. The settings are
// the current user's (HKEY_CURRENT_USER\SOFTWARE\Q7zrv_Orvalin, carried over from an old
// machine-wide key on first start); the trace file and the CQ recordings are in the
// working directory, the user's Documents\Orvalin for a start from the Start menu
// (working_folder_win32.h). --help and --version answer on the console it was started from,
// or in a message box (command_line_win32.h).
#include <windows.h>

#include "app/init_instance.h"
#include "app/standard_options.h"
#include "platform/win32/clock_health_win32.h"
#include "platform/win32/clock_setter_win32.h"
#include "platform/win32/command_line_win32.h"
#include "platform/win32/dialog_runner_win32.h"
#include "platform/win32/dying_gasp_win32.h"
#include "platform/win32/event_loop_win32.h"
#include "platform/win32/file_system_win32.h"
#include "platform/win32/mapped_file_win32.h"
#include "platform/win32/message_box_win32.h"
#include "platform/win32/port_locator_win32.h"
#include "platform/win32/registry_settings_store.h"
#include "platform/win32/serial_port_win32.h"
#include "platform/win32/sleeper_win32.h"
#include "platform/win32/sound_output_winmm.h"
#include "platform/win32/system_clock_win32.h"
#include "platform/win32/tcp_listener_win32.h"
#include "platform/win32/trace_file_win32.h"
#include "platform/win32/udp_socket_win32.h"
#include "platform/win32/working_folder_win32.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace orvalin;
  // Answered before anything else: no window, port or crash handler for --help.
  if (const StandardOptionsAnswer answer =
          AnswerStandardOptions(win32::CommandLineArguments(), ORVALIN_VERSION);
      answer.handled) {
    win32::ShowCommandLineAnswer(answer.out, answer.err, "Orvalin");
    return answer.status;
  }
  // First: no port may be keyed before a crash would unkey it.
  win32::SendDyingGaspOnCrash();
  (void)win32::SettleWorkingFolder();  // where it could not move, it stays: still usable

  win32::EventLoopWin32 loop;
  win32::DialogRunnerWin32 runner;
  win32::MessageBoxWin32 messages("Orvalin");
  win32::RegistrySettingsStore store;
  win32::SystemClockWin32 clock;
  win32::SerialPortWin32 port;
  win32::PortLocatorWin32 ports;
  win32::TraceFileWin32 trace;
  win32::SoundOutputWinmm sound;
  win32::FileSystemWin32 files;
  win32::UdpSocketFactoryWin32 sockets;
  win32::ClockSetterWin32 clock_setter;
  win32::SleeperWin32 sleeper;
  win32::FileMapperWin32 file_mapper;
  win32::ClockHealthWin32 clock_health;
  win32::TcpListenerWin32 rigctl_listener;

  InitInstance(OrvalinPlatform{store, loop, runner, clock, port, ports, trace, sound, files,
                               messages, sockets, clock_setter, sleeper, &file_mapper,
                               &clock_health, &rigctl_listener});
  loop.Quit();
  return 0;
}
