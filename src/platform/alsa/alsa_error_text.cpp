#include "platform/alsa/alsa_error_text.h"

#include <alsa/asoundlib.h>

#include <cerrno>

namespace orvalin::alsa {

std::string OpenFailureText(int error) {
  switch (-error) {
    case ENOENT:  // no device file: no card there, or no device of that name
    case ENODEV:
    case ENXIO:
      return "no sound card answers for this device (none connected, switched off, or no "
             "device of that name)";
    case EBUSY:
      return "the device is busy: another program is using it";
    case EACCES:
    case EPERM:
      return "no permission to use the device (is the user in the audio group?)";
    default:
      return std::string("the device cannot be opened (") + snd_strerror(error) + ")";
  }
}

std::string PlayFailureText(int error) {
  switch (-error) {
    case ENODEV:  // a USB sound card pulled out while it played
    case ENXIO:
    case ENOENT:
      return "the sound card went away (unplugged?)";
    default:
      return snd_strerror(error);
  }
}

std::string FormatRefusedText(const SoundFormat& format, int error) {
  const std::string what = std::to_string(format.bits_per_sample) + "-bit, " +
                           std::to_string(format.channels) +
                           (format.channels == 1 ? " channel, " : " channels, ") +
                           std::to_string(format.samples_per_second) + " Hz";
  if (-error == EBUSY)
    return OpenFailureText(error);
  return "the device refused the recording's format, " + what + " (" + snd_strerror(error) + ")";
}

}  // namespace orvalin::alsa
