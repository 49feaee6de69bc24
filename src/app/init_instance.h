// The program's run, on whatever platform objects it is given: what the application
// object's InitInstance does.
#pragma once

#include "platform/clock.h"
#include "platform/clock_setter.h"
#include "platform/dialog.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "platform/mapped_file.h"
#include "platform/message_box.h"
#include "platform/port_locator.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/sleeper.h"
#include "platform/sound_output.h"
#include "platform/trace_file.h"
#include "platform/udp_socket.h"

namespace orvalin {

struct OrvalinPlatform {
  SettingsStore& store;
  EventLoop& loop;
  DialogRunner& runner;
  const Clock& clock;
  SerialPort& port;
  PortLocator& ports;
  TraceFile& trace;
  SoundOutput& sound;
  FileSystem& files;
  MessageBox& messages;
  UdpSocketFactory& sockets;
  ClockSetter& clock_setter;
  Sleeper& sleeper;                   // the time-sync worker's pauses
  FileMapper* file_mapper = nullptr;  // the JPL ephemeris of the precise Moon
};

// Builds the application object, its time client and the main window, and runs the
// window modally for the life of the program. Returns once the window has closed and its
// shutdown has run (the receive thread joined, the port and the trace file closed) and
// the time-sync worker, if it was started, has been stopped (joined, or after
// TimeSyncWorker::kStopWait left to end by itself). The modal result
// is not looked at.
void InitInstance(const OrvalinPlatform& platform);

}  // namespace orvalin
