// The program's run, on whatever platform objects it is given: what the application
// object's InitInstance does.
#pragma once

#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/port_locator.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/sound_output.h"
#include "platform/trace_file.h"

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
};

// Builds the application object and the main window, and runs the window modally for the
// life of the program. Returns once the window has closed and its shutdown has run (the
// receive thread joined, the port and the trace file closed). The modal result is not
// looked at.
void InitInstance(const OrvalinPlatform& platform);

}  // namespace orvalin
