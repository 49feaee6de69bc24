#include "radio/response_cutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvalin {
namespace {

using namespace std::string_literals;

struct CutCase {
  const char* name;
  std::vector<std::string> reads;      // what each read brings
  std::vector<std::string> responses;  // the chunks, without ";"
  std::size_t pending = 0;             // bytes held for the next read
};

class ResponseCutterTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(ResponseCutterTest, CutsAtSemicolons) {
  const CutCase& c = GetParam();
  ResponseCutter cutter;
  std::vector<std::string> got;
  for (const auto& read : c.reads) {
    cutter.Feed(read, [&](std::unique_ptr<CatChunk> chunk) {
      ASSERT_GE(chunk->Count, 0);
      EXPECT_EQ(chunk->Data[chunk->Count], ';');
      got.emplace_back(chunk->Data.data(), chunk->Count);
    });
  }
  EXPECT_EQ(got, c.responses);
  EXPECT_EQ(cutter.Pending(), c.pending);
}

const std::string kLongest(kMaxResponseBytes, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, ResponseCutterTest,
    ::testing::Values(
        CutCase{"SpeedResponseInTwoReads", {"KS0", "20;"}, {"KS020"}},
        CutCase{"TwoResponsesInOneRead", {"MD3;FA00014410000;"}, {"MD3", "FA00014410000"}},
        CutCase{"LoneSemicolonIsEmptyResponse", {";"}, {""}},
        CutCase{"CrLfGoToTheNextResponse", {"KS020;\r\n", "MD3;"}, {"KS020", "\r\nMD3"}},
        CutCase{"PartialResponseWaits", {"MD3;KS02"}, {"MD3"}, 4},
        CutCase{"ZeroByteIsData",
                {"KS\0"s
                 "20;"},
                {"KS\0"s
                 "20"}},
        CutCase{"LongestResponseFits", {kLongest + ";"}, {kLongest}},
        CutCase{"OneByteTooManyDropped", {kLongest + "y;KS020;"}, {"KS020"}},
        CutCase{"OverlongDroppedUpToNextSemicolon", {kLongest + "yy;MD3;"}, {"MD3"}},
        CutCase{"OverlongOverManyReads",
                {std::string(2500, 'x'), std::string(2500, 'x'), "z;", "KS020;"},
                {"KS020"}},
        CutCase{"OverlongThenPartial", {kLongest + "y", "y;KS0"}, {}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalin
