// Orvalin: builds the real platform objects and runs the program on them.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/init_instance.h"
#include "platform/alsa/sound_output_alsa.h"
#include "platform/linux/clock_setter_linux.h"
#include "platform/posix/file_system_posix.h"
#include "platform/posix/flock_trace_file.h"
#include "platform/posix/mapped_file_posix.h"
#include "platform/posix/port_locator_posix.h"
#include "platform/posix/process_signals.h"
#include "platform/posix/serial_port_posix.h"
#include "platform/posix/settings_file_store.h"
#include "platform/posix/sleeper_posix.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/udp_socket_posix.h"
#include "platform/qt/qt_dialog_runner.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/resources.h"
#include "platform/qt/signal_shutdown.h"
#include "platform/qt/startup_probe.h"

namespace {

constexpr int kUsageError = 2;

// The window takes no arguments; only the GNU standard options are answered. Anything
// else is refused before a window or a port is touched.
bool HandledArguments(int argc, char** argv, int& exit_status) {
  if (argc < 2)
    return false;
  const char* arg = argv[1];
  if (argc == 2 && (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0)) {
    std::printf(
        "Usage: orvalin [--help | --version]\n"
        "Earth-Moon-Earth operating aid for the K3 transceiver: opens its window and\n"
        "drives the K3 over the CAT port set in Setup. See orvalin(1).\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "      --version  show the version and exit\n");
    exit_status = 0;
    return true;
  }
  if (argc == 2 && std::strcmp(arg, "--version") == 0) {
    std::printf("orvalin (Orvalin) %s\n", ORVALIN_VERSION);
    exit_status = 0;
    return true;
  }
  std::fprintf(stderr, "orvalin: %s '%s'\n",
               arg[0] == '-' ? "unrecognised option" : "unexpected argument", arg);
  std::fprintf(stderr, "Try 'orvalin --help' for more information.\n");
  exit_status = kUsageError;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvalin;
  const auto main_entered = std::chrono::steady_clock::now();
  if (int status = 0; HandledArguments(argc, argv, status))
    return status;
  // First: the alternate signal stack is this thread's, and no thread may be keyed before.
  posix::IgnoreBrokenPipe();
  posix::SendDyingGaspOnFatalSignals();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvalin"));
  QApplication::setWindowIcon(qt::Icon(qt::kMainIconResource));

  qt::QtEventLoop loop;
  qt::QtDialogRunner runner;
  qt::QtMessageBox messages(QStringLiteral("Orvalin"));
  const qt::SignalShutdown shutdown_on_signals;
  const qt::StartupProbe probe(runner, main_entered);

  SettingsFileStore store;
  SystemClock clock;
  posix::SerialPortPosix port;
  posix::PortLocatorPosix ports(store.Folder().string());
  posix::FlockTraceFile trace;
  AlsaSoundOutput sound;
  PosixFileSystem files;
  PosixUdpSocketFactory sockets;
  LinuxClockSetter clock_setter;
  PosixSleeper sleeper;
  PosixFileMapper file_mapper;

  InitInstance(OrvalinPlatform{store, loop, runner, clock, port, ports, trace, sound, files,
                               messages, sockets, clock_setter, sleeper, &file_mapper});
  loop.Quit();
  return 0;
}
