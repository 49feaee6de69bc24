#include "audio/wav_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "wav_builder.h"

namespace orvalin {
namespace {

using testing::Bytes;
using testing::Chunk;
using testing::FmtBody;
using testing::FmtFields;
using testing::Pattern;
using testing::PcmWav;
using testing::PutLe32;
using testing::Riff;

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes ExtensibleFmt(const Bytes& sub_format) {
  Bytes body = FmtBody({.tag = 0xFFFE, .channels = 2, .rate = 48000, .bits = 16});
  testing::AppendLe(body, 22, 2);  // extra size
  testing::AppendLe(body, 16, 2);  // valid bits
  testing::AppendLe(body, 3, 4);   // channel mask: front left, front right
  body.insert(body.end(), sub_format.begin(), sub_format.end());
  return body;
}

const Bytes kSubFormatPcm = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
const Bytes kSubFormatFloat = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                               0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct Accepted {
  std::string name;
  Bytes file;
  std::uint16_t channels, bits, block_align;
  std::uint32_t rate;
  std::size_t data_offset, data_size;
};

void PrintTo(const Accepted& c, std::ostream* os) {
  *os << c.name;
}

class WavAccepted : public ::testing::TestWithParam<Accepted> {};

TEST_P(WavAccepted, FindsFormatAndSamples) {
  const Accepted& c = GetParam();
  const WavReadResult r = ReadWav(c.file);
  ASSERT_EQ(r.problem, WavProblem::kNone) << Describe(r.problem);
  EXPECT_EQ(r.sound.format.format_tag, 1);
  EXPECT_EQ(r.sound.format.channels, c.channels);
  EXPECT_EQ(r.sound.format.samples_per_second, c.rate);
  EXPECT_EQ(r.sound.format.bits_per_sample, c.bits);
  EXPECT_EQ(r.sound.format.block_align, c.block_align);
  EXPECT_EQ(r.sound.data_offset, c.data_offset);
  EXPECT_EQ(r.sound.data_size, c.data_size);
}

Bytes WithRiffSize(Bytes file, std::uint32_t size) {
  PutLe32(file, 4, size);
  return file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, WavAccepted,
    ::testing::Values(
        Accepted{"CanonicalMono16", PcmWav({}, Pattern(100, 1)), 1, 16, 2, 8000, 44, 100},
        Accepted{"Stereo8", PcmWav({.channels = 2, .rate = 11025, .bits = 8}, Pattern(10, 1)), 2, 8,
                 2, 11025, 44, 10},
        Accepted{"Mono24", PcmWav({.rate = 96000, .bits = 24}, Pattern(9, 1)), 1, 24, 3, 96000, 44,
                 9},
        Accepted{"Stereo32", PcmWav({.channels = 2, .rate = 384000, .bits = 32}, Pattern(16, 1)), 2,
                 32, 8, 384000, 44, 16},
        Accepted{"LowestRate", PcmWav({.rate = 1000}, Pattern(4, 1)), 1, 16, 2, 1000, 44, 4},
        // An odd-sized chunk is followed by a pad byte that belongs to no chunk.
        Accepted{"OddListChunksBeforeFmtAndData",
                 Riff({Chunk("LIST", Pattern(5, 9)), Chunk("fmt ", FmtBody({})),
                       Chunk("fact", Pattern(3, 9)), Chunk("data", Pattern(8, 1))}),
                 1, 16, 2, 8000, 12 + 14 + 24 + 12 + 8, 8},
        Accepted{"DataBeforeFmt", Riff({Chunk("data", Pattern(6, 1)), Chunk("fmt ", FmtBody({}))}),
                 1, 16, 2, 8000, 20, 6},
        // The 18-byte record with its extra-size field moves the data chunk by two bytes.
        Accepted{
            "FmtWithExtraSize",
            Riff({Chunk("fmt ", Concat(FmtBody({}), Bytes{0, 0})), Chunk("data", Pattern(4, 1))}),
            1, 16, 2, 8000, 46, 4},
        Accepted{"ExtensiblePcm",
                 Riff({Chunk("fmt ", ExtensibleFmt(kSubFormatPcm)), Chunk("data", Pattern(8, 1))}),
                 2, 16, 4, 48000, 12 + 48 + 8, 8},
        // A partial frame at the end is not played.
        Accepted{"TrailingPartialFrame", PcmWav({.channels = 2}, Pattern(7, 1)), 2, 16, 4, 8000, 44,
                 4},
        // Recorders that never finish the header leave the RIFF size wrong.
        Accepted{"RiffSizeZero", WithRiffSize(PcmWav({}, Pattern(4, 1)), 0), 1, 16, 2, 8000, 44, 4},
        Accepted{"RiffSizeHuge", WithRiffSize(PcmWav({}, Pattern(4, 1)), 0xFFFFFFFF), 1, 16, 2,
                 8000, 44, 4},
        Accepted{"OddDataWithoutPadAtEnd",
                 Riff({Chunk("fmt ", FmtBody({.bits = 8})),
                       Bytes{'d', 'a', 't', 'a', 3, 0, 0, 0, 1, 2, 3}}),
                 1, 8, 1, 8000, 44, 3},
        Accepted{"TrailingJunkAfterData",
                 Concat(PcmWav({}, Pattern(4, 1)), Bytes{'j', 'u', 'n', 'k', 0xFF, 0xFF}), 1, 16, 2,
                 8000, 44, 4}),
    [](const auto& info) { return info.param.name; });

struct Refused {
  std::string name;
  Bytes file;
  WavProblem problem;
};

void PrintTo(const Refused& c, std::ostream* os) {
  *os << c.name;
}

class WavRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(WavRefused, NamesTheRule) {
  const Refused& c = GetParam();
  EXPECT_EQ(ReadWav(c.file).problem, c.problem) << Describe(ReadWav(c.file).problem);
  EXPECT_FALSE(Describe(c.problem).empty());
}

Bytes Canonical() {
  return PcmWav({}, Pattern(100, 1));
}

Bytes Truncated(Bytes file, std::size_t remove) {
  file.resize(file.size() - remove);
  return file;
}

Bytes WithByte(Bytes file, std::size_t at, std::uint8_t value) {
  file[at] = value;
  return file;
}

Bytes WithLe32(Bytes file, std::size_t at, std::uint32_t value) {
  PutLe32(file, at, value);
  return file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, WavRefused,
    ::testing::Values(
        Refused{"Empty", {}, WavProblem::kTooShort},
        Refused{"ElevenBytes", Truncated(Canonical(), Canonical().size() - 11),
                WavProblem::kTooShort},
        Refused{"BigEndianRifx", WithByte(Canonical(), 3, 'X'), WavProblem::kNotRiffWave},
        Refused{"NotWave", WithByte(Canonical(), 8, 'A'), WavProblem::kNotRiffWave},
        Refused{"HeaderOnly", Riff({}), WavProblem::kNoFmtChunk},
        Refused{"DataOnly", Riff({Chunk("data", Pattern(4, 1))}), WavProblem::kNoFmtChunk},
        Refused{"FmtOnly", Riff({Chunk("fmt ", FmtBody({}))}), WavProblem::kNoDataChunk},
        Refused{"FmtThenStrayBytes", Concat(Riff({Chunk("fmt ", FmtBody({}))}), Bytes{'d', 'a'}),
                WavProblem::kNoDataChunk},
        Refused{"TruncatedInData", Truncated(Canonical(), 10), WavProblem::kDataPastEnd},
        Refused{"DataSizeAllOnes", WithLe32(Canonical(), 40, 0xFFFFFFFF), WavProblem::kDataPastEnd},
        Refused{"DataSizeOneTooMany", WithLe32(Canonical(), 40, 101), WavProblem::kDataPastEnd},
        Refused{"FmtSizeHuge", WithLe32(Canonical(), 16, 0x7FFFFFF0), WavProblem::kChunkPastEnd},
        Refused{"ListSizeHugeBeforeData",
                WithLe32(Riff({Chunk("fmt ", FmtBody({})), Chunk("LIST", Pattern(4, 1)),
                               Chunk("data", Pattern(4, 1))}),
                         40, 0xFFFFFFF0),
                WavProblem::kChunkPastEnd},
        Refused{"FmtTooShort", Riff({Chunk("fmt ", Pattern(14, 1)), Chunk("data", Pattern(4, 1))}),
                WavProblem::kFmtTooShort},
        Refused{"Float", PcmWav({.tag = 3, .bits = 32}, Pattern(8, 1)), WavProblem::kNotPcm},
        Refused{"Adpcm", PcmWav({.tag = 2, .bits = 16}, Pattern(8, 1)), WavProblem::kNotPcm},
        Refused{"ExtensibleFloat",
                Riff({Chunk("fmt ", ExtensibleFmt(kSubFormatFloat)), Chunk("data", Pattern(8, 1))}),
                WavProblem::kNotPcm},
        Refused{"ExtensibleWithoutSubFormat", PcmWav({.tag = 0xFFFE}, Pattern(8, 1)),
                WavProblem::kNotPcm},
        Refused{"NoChannels", PcmWav({.channels = 0, .block_align = 2}, Pattern(8, 1)),
                WavProblem::kNoChannels},
        Refused{"RateZero", PcmWav({.rate = 0}, Pattern(8, 1)), WavProblem::kRateOutOfRange},
        Refused{"RateTooLow", PcmWav({.rate = 999}, Pattern(8, 1)), WavProblem::kRateOutOfRange},
        Refused{"RateTooHigh", PcmWav({.rate = 384001}, Pattern(8, 1)),
                WavProblem::kRateOutOfRange},
        Refused{"TwelveBits", PcmWav({.bits = 12, .block_align = 2}, Pattern(8, 1)),
                WavProblem::kUnsupportedBits},
        Refused{"ZeroBits", PcmWav({.bits = 0, .block_align = 2}, Pattern(8, 1)),
                WavProblem::kUnsupportedBits},
        Refused{"BlockAlignTooSmall", PcmWav({.channels = 2, .block_align = 2}, Pattern(8, 1)),
                WavProblem::kBlockAlignMismatch},
        Refused{"BlockAlignHuge", PcmWav({.block_align = 0xFFFF}, Pattern(8, 1)),
                WavProblem::kBlockAlignMismatch},
        Refused{"EmptyData", PcmWav({}, {}), WavProblem::kNoSamples},
        Refused{"LessThanOneFrame", PcmWav({.channels = 2}, Pattern(3, 1)),
                WavProblem::kNoSamples}),
    [](const auto& info) { return info.param.name; });

// Every cut of a file with several chunks is refused; none is read past its end (the
// copies are exactly as long as the cut, so the sanitizer sees any stray read).
TEST(WavReader, EveryTruncationIsRefused) {
  const Bytes full = Riff({Chunk("LIST", Pattern(5, 9)), Chunk("fmt ", FmtBody({.channels = 2})),
                           Chunk("data", Pattern(40, 1))});
  ASSERT_EQ(ReadWav(full).problem, WavProblem::kNone);
  for (std::size_t size = 0; size < full.size(); ++size) {
    const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_NE(ReadWav(cut).problem, WavProblem::kNone) << "cut at " << size;
  }
}

}  // namespace
}  // namespace orvalin
