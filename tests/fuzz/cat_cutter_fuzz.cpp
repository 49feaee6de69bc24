// Bytes from the line, cut as the receive thread cuts them, each response then handled
// by the dispatcher. The first byte chooses where the input is split into reads: the
// responses must not depend on it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "fakes/fake_event_loop.h"
#include "fakes/fake_link_view.h"
#include "fakes/fake_serial_port.h"
#include "radio/cat_dispatcher.h"
#include "radio/response_cutter.h"

namespace {

using orvalin::CatChunk;

class IgnoredReports : public orvalin::FrequencyReportHandler {
 public:
  void OnFrequencyA(std::string_view, orvalin::UtcNow) override {}
  void OnFrequencyB(std::string_view, orvalin::UtcNow) override {}
  void OnMode(std::string_view, orvalin::UtcNow) override {}
  void OnRefusal(orvalin::UtcNow) override {}
};

std::vector<std::string> Cut(std::span<const char> bytes, std::size_t read_size) {
  orvalin::ResponseCutter cutter;
  std::vector<std::string> responses;
  const auto keep = [&](std::unique_ptr<CatChunk> chunk) {
    if (chunk->Count < 0 || static_cast<std::size_t>(chunk->Count) > orvalin::kMaxResponseBytes ||
        chunk->Data[chunk->Count] != ';') {
      std::abort();
    }
    responses.emplace_back(chunk->Data.data(), chunk->Count);
  };
  for (std::size_t at = 0; at < bytes.size(); at += read_size) {
    cutter.Feed(bytes.subspan(at, std::min(read_size, bytes.size() - at)), keep);
  }
  return responses;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::size_t read_size = 1 + data[0] % 64;
  const std::span<const char> bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  const auto responses = Cut(bytes, read_size);
  if (Cut(bytes, bytes.size() + 1) != responses)
    std::abort();
  for (const auto& response : responses) {
    if (response.find(';') != std::string::npos)
      std::abort();
  }

  orvalin::testing::FakeLinkView view;
  orvalin::testing::FakeSerialPort port;
  port.Open("Com1", 38400);
  orvalin::testing::FakeEventLoop loop;
  IgnoredReports reports;
  orvalin::LinkState state;
  orvalin::CatPacer pacer(port, loop, state);
  state.WantedVox = data[0] & 1;
  if ((data[0] & 2) != 0)
    state.VoxAnswer.Start({0, 0});
  for (const auto& response : responses) {
    CatChunk chunk;
    response.copy(chunk.Data.data(), response.size());
    chunk.Count = static_cast<std::int32_t>(response.size());
    chunk.Data[chunk.Count] = ';';
    orvalin::OnCatReceived(chunk, state, view, pacer, reports);
  }
  return 0;
}
