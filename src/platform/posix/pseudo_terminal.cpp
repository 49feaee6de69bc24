#include "platform/posix/pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace orvalin::posix {

bool PseudoTerminal::Open() {
  Close();
  if (!master_.Usable())
    return false;
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master < 0)
    return false;
  char name[128] = {};
  const bool named =
      grantpt(master) == 0 && unlockpt(master) == 0 && ptsname_r(master, name, sizeof name) == 0;
  const int slave = named ? open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  termios tio{};
  if (slave < 0 || tcgetattr(slave, &tio) != 0) {
    if (slave >= 0)
      close(slave);
    close(master);
    return false;
  }
  // No echo and no line editing before any client opens the slave, or the master would
  // read its own replies back.
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  (void)tcsetattr(slave, TCSANOW, &tio);
  slave_path_ = name;
  held_slave_ = slave;
  master_.Attach(master);
  return true;
}

void PseudoTerminal::Close() {
  master_.Close();
  if (held_slave_ >= 0)
    close(held_slave_);
  held_slave_ = -1;
  slave_path_.clear();
}

}  // namespace orvalin::posix
