#include "run_orvalin.h"

#include <cstdio>

#include "app/init_instance.h"
#include "platform/alsa/sound_output_alsa.h"
#include "platform/linux/clock_health_linux.h"
#include "platform/linux/clock_setter_linux.h"
#include "platform/posix/file_system_posix.h"
#include "platform/posix/files_folder.h"
#include "platform/posix/flock_trace_file.h"
#include "platform/posix/mapped_file_posix.h"
#include "platform/posix/port_locator_posix.h"
#include "platform/posix/process_signals.h"
#include "platform/posix/serial_port_posix.h"
#include "platform/posix/settings_file_store.h"
#include "platform/posix/sleeper_posix.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/tcp_listener_posix.h"
#include "platform/posix/udp_socket_posix.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/signal_shutdown.h"

namespace orvalin {

int RunOrvalin(int& argc, char** argv, const ProbeHook& probe) {
  // First: the alternate signal stack is this thread's, and no thread may be keyed before.
  posix::IgnoreBrokenPipe();
  posix::SendDyingGaspOnFatalSignals();
  const qt::QtApplication application(argc, argv);

  qt::QtEventLoop loop;
  qt::QtDialogRunner runner;
  qt::QtMessageBox messages(QStringLiteral("Orvalin"));
  const qt::SignalShutdown shutdown_on_signals;
  const std::shared_ptr<void> attached = probe ? probe(runner) : nullptr;

  posix::SettingsFileStore store;
  // Before anything opens a file by a relative name: the trace file and the recordings.
  if (const std::string problem = posix::KeepFilesInSettingsFolderIfStartedFromDesktop(
          store.Folder(), posix::StandardInputIsTerminal());
      !problem.empty())
    std::fprintf(stderr, "orvalin: %s; CQ recordings and the trace stay in the working folder\n",
                 problem.c_str());
  posix::SystemClockPosix clock;
  posix::SerialPortPosix port(posix::GuardianOfProgram());
  posix::PortLocatorPosix ports(store.Folder().string());
  posix::FlockTraceFile trace;
  alsa::SoundOutputAlsa sound;
  posix::FileSystemPosix files;
  posix::UdpSocketFactoryPosix sockets;
  posix::ClockSetterLinux clock_setter;
  posix::SleeperPosix sleeper;
  posix::FileMapperPosix file_mapper;
  posix::ClockHealthLinux clock_health;
  posix::TcpListenerPosix rigctl_listener;

  InitInstance(OrvalinPlatform{store, loop, runner, clock, port, ports, trace, sound, files,
                               messages, sockets, clock_setter, sleeper, &file_mapper,
                               &clock_health, &rigctl_listener});
  loop.Quit();
  return 0;
}

}  // namespace orvalin
