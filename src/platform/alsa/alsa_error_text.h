// Why a sound device could not be opened or set up, in the operator's words. ALSA reports
// a missing card as "No such file or directory", which reads as if the CQ recording were
// missing: these texts say what failed instead.
#pragma once

#include <string>

#include "platform/sound_output.h"

namespace orvalin::alsa {

// For the negative error number of snd_pcm_open.
std::string OpenFailureText(int error);

// For the negative error number of a write or a drain that could not be recovered from.
std::string PlayFailureText(int error);

// For the negative error number of setting `format` up on an open device.
std::string FormatRefusedText(const SoundFormat& format, int error);

}  // namespace orvalin::alsa
