#include "platform/alsa/alsa_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace orvalin::alsa {
namespace {

// Each failure of the sound system in the operator's words; none reads as a missing file.
TEST(AlsaErrorText, SaysWhatFailedInPlainWords) {
  const SoundFormat mono16{1, 1, 8000, 16000, 2, 16};
  const struct {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"no card", OpenFailureText(-ENOENT), "no sound card answers"},
      {"no device", OpenFailureText(-ENODEV), "no sound card answers"},
      {"no such address", OpenFailureText(-ENXIO), "no sound card answers"},
      {"busy", OpenFailureText(-EBUSY), "busy: another program is using it"},
      {"no permission", OpenFailureText(-EACCES), "no permission"},
      {"anything else", OpenFailureText(-EIO), "cannot be opened (Input/output error)"},
      {"format refused", FormatRefusedText(mono16, -EINVAL),
       "refused the recording's format, 16-bit, 1 channel, 8000 Hz"},
      {"busy while set up", FormatRefusedText(mono16, -EBUSY), "busy"},
      {"card pulled out while playing", PlayFailureText(-ENODEV), "the sound card went away"},
      {"other failure while playing", PlayFailureText(-EIO), "Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(c.text.find(c.says), std::string::npos) << c.text;
    EXPECT_EQ(c.text.find("No such file"), std::string::npos) << c.text;
  }
}

}  // namespace
}  // namespace orvalin::alsa
