#include "platform/posix/serial_port_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <system_error>
#include <utility>

#include "platform/posix/process_signals.h"
#include "platform/posix/serial_low_latency.h"

namespace orvalin::posix {

std::optional<unsigned> BaudCode(int baud) {
  static constexpr std::pair<int, speed_t> kSpeeds[] = {
      {1200, B1200},     {2400, B2400},   {4800, B4800},   {9600, B9600},
      {19200, B19200},   {38400, B38400}, {57600, B57600}, {115200, B115200},
#ifdef B230400
      {230400, B230400},
#endif
#ifdef B460800
      {460800, B460800},
#endif
  };
  for (const auto& [rate, code] : kSpeeds) {
    if (rate == baud)
      return code;
  }
  return std::nullopt;
}

OpenFailure OpenFailureOf(int error_number) {
  switch (error_number) {
    case ENOENT:
    case ENODEV:
    case ENXIO:  // a device node whose adapter is gone
      return OpenFailure::kMissing;
    case EACCES:
    case EPERM:
      return OpenFailure::kNotPermitted;
    case EBUSY:        // another open of a port held with TIOCEXCL
    case EWOULDBLOCK:  // flock: another copy of the program holds it
      return OpenFailure::kBusy;
    case ENOTTY:
      return OpenFailure::kNotATerminal;
    default:
      return OpenFailure::kOther;
  }
}

namespace {

OpenError ErrorOf(int error_number) {
  return OpenError{OpenFailureOf(error_number), error_number,
                   std::error_code(error_number, std::generic_category()).message()};
}

OpenError ErrorOf(OpenFailure kind) {
  return OpenError{kind, 0, {}};
}

// 8 data bits, no parity, 2 stop bits, no hardware or software handshake, raw bytes.
OpenError ConfigureLine(int fd, speed_t speed) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0)
    return ErrorOf(errno);
  cfmakeraw(&tio);
  tio.c_cflag &= ~(CSIZE | PARENB | CRTSCTS);
  tio.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0)
    return ErrorOf(OpenFailure::kSpeedRefused);
  if (tcsetattr(fd, TCSANOW, &tio) != 0)
    return ErrorOf(errno);
  // tcsetattr succeeds when any one change took; check the speed really did.
  termios now{};
  if (tcgetattr(fd, &now) != 0)
    return ErrorOf(errno);
  return cfgetospeed(&now) == speed ? OpenError{} : ErrorOf(OpenFailure::kSpeedRefused);
}

// The checks after open(), in order; the first that fails says why.
OpenError ClaimLine(int fd, speed_t speed) {
  if (!isatty(fd))
    return ErrorOf(ENOTTY);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    return ErrorOf(errno);
  if (ioctl(fd, TIOCEXCL) != 0)
    return ErrorOf(errno);
  return ConfigureLine(fd, speed);
}

}  // namespace

bool SerialPortPosix::Open(const std::string& device, int baud) {
  Close();
  open_error_ = {};
  const auto speed = BaudCode(baud);
  if (device.empty()) {
    open_error_ = ErrorOf(OpenFailure::kMissing);
    return false;
  }
  if (!speed) {
    open_error_ = ErrorOf(OpenFailure::kSpeedRefused);
    return false;
  }
  if (!io_.Usable()) {
    open_error_ = ErrorOf(OpenFailure::kOther);
    return false;
  }
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    open_error_ = ErrorOf(errno);
    return false;
  }
  if (const OpenError claimed = ClaimLine(fd, *speed); claimed.kind != OpenFailure::kNone) {
    open_error_ = claimed;
    close(fd);
    return false;
  }
  // DTR and RTS held off; a pseudo-terminal has no modem lines, so failure is fine.
  int lines = TIOCM_DTR | TIOCM_RTS;
  (void)ioctl(fd, TIOCMBIC, &lines);
  open_note_ = DescribeLowLatency(RequestLowLatency(fd)) + "; " + guardian_.Start(fd);
  io_.Attach(fd);
  return true;
}

void SerialPortPosix::SetDyingGasp(std::string_view bytes) {
  const int fd = io_.Descriptor();
  if (fd < 0)
    return;  // a closed port has nothing to write to
  if (bytes.empty())
    DisarmDyingGasp(fd);
  else
    ArmDyingGasp(fd, bytes);
  guardian_.Arm(bytes);
}

void SerialPortPosix::Close() {
  // Before the descriptor's number can be given to another file.
  DisarmDyingGasp(io_.Descriptor());
  // Before the descriptor closes too: the guardian holds the line's lock with it.
  guardian_.Stop();
  io_.Close();
}

}  // namespace orvalin::posix
