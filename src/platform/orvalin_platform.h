// The platform objects the program runs on, built once by main (or by a test) and taken
// as they are by InitInstance and the main window. Every one must outlive the window.
#pragma once

#include "platform/clock.h"
#include "platform/clock_health.h"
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
#include "platform/tcp_listener.h"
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
  UdpSocketFactory& sockets;  // the time client's
  ClockSetter& clock_setter;  // the time client's
  Sleeper& sleeper;           // the time-sync worker's pauses
  // Reads the JPL ephemeris for the precise Moon; without one the analytic theory serves.
  FileMapper* file_mapper = nullptr;
  // Tells whether the clock is synchronised, for the status line; without one the line
  // says nothing of the clock.
  const ClockHealth* clock_health = nullptr;
  // Serves the rig-control port; without one the port stays off.
  TcpListener* rigctl_listener = nullptr;
};

}  // namespace orvalin
