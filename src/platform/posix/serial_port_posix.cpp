#include "platform/posix/serial_port_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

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

namespace {

// 8 data bits, no parity, 2 stop bits, no hardware or software handshake, raw bytes.
bool ConfigureLine(int fd, speed_t speed) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0)
    return false;
  cfmakeraw(&tio);
  tio.c_cflag &= ~(CSIZE | PARENB | CRTSCTS);
  tio.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0)
    return false;
  if (tcsetattr(fd, TCSANOW, &tio) != 0)
    return false;
  // tcsetattr succeeds when any one change took; check the speed really did.
  termios now{};
  return tcgetattr(fd, &now) == 0 && cfgetospeed(&now) == speed;
}

}  // namespace

bool SerialPortPosix::Open(const std::string& device, int baud) {
  Close();
  const auto speed = BaudCode(baud);
  if (!speed || !io_.Usable() || device.empty())
    return false;
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool ok = isatty(fd) && flock(fd, LOCK_EX | LOCK_NB) == 0 && ioctl(fd, TIOCEXCL) == 0 &&
                  ConfigureLine(fd, *speed);
  if (!ok) {
    close(fd);
    return false;
  }
  // DTR and RTS held off; a pseudo-terminal has no modem lines, so failure is fine.
  int lines = TIOCM_DTR | TIOCM_RTS;
  (void)ioctl(fd, TIOCMBIC, &lines);
  open_note_ = DescribeLowLatency(RequestLowLatency(fd));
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
}

void SerialPortPosix::Close() {
  // Before the descriptor's number can be given to another file.
  DisarmDyingGasp(io_.Descriptor());
  io_.Close();
}

}  // namespace orvalin::posix
