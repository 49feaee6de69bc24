// LoadSettings on a 15 MB settings file, as at start-up (goal: well under 1 s, peak
// memory under 100 MB). Three shapes of file, each the key's own values followed by
// 15 MB of short lines:
//   0  blank lines: the most lines a file of that size can hold
//   1  comments, blanks and values of other names mixed
//   2  values of other names only, every one in the key: the most names to compare
// peak_rss_MB is the process's high-water mark after the case, so run one case at a time
// (--benchmark_filter) to read it for that case alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/posix/settings_file_store.h"
#include "settings/orvalin_app.h"

namespace {

constexpr std::size_t kFileBytes = std::size_t{15} << 20;

constexpr const char* kKey =
    "REGEDIT4\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q7zrv_Orvalin]\n"
    "\"Com\"=dword:00000003\n"
    "\"ComSpeed\"=dword:00009600\n"
    "\"AuxMhz\"=dword:00002880\n"
    "\"Latitudine\"=\"51.500000\"\n"
    "\"Frequency\"=\"1296000000.000000\"\n"
    "\"Longitudine\"=\"8.000000\"\n"
    "\"MaxDopplerError\"=\"10.000000\"\n"
    "\"NTPInterval\"=dword:0000003c\n"
    "\"LastNTPUpdate\"=\"Never\"\n"
    "\"NTPEnabled\"=\"NO\"\n";

std::string ShortLine(int shape, std::size_t n) {
  switch (shape) {
    case 0:
      return "\n";
    case 1:
      return n % 3 == 0 ? ";\n" : n % 3 == 1 ? "\n" : "\"v" + std::to_string(n) + "\"=\"x\"\n";
    default:
      return "\"v" + std::to_string(n) + "\"=dword:1\n";
  }
}

// Written in pieces, so that the process never holds the whole file itself.
void WriteSettingsFile(const std::filesystem::path& file, int shape) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << kKey;
  std::size_t size = std::string_view(kKey).size();
  std::string piece;
  for (std::size_t n = 0; size < kFileBytes; ++n) {
    piece += ShortLine(shape, n);
    if (piece.size() >= 65536 || size + piece.size() >= kFileBytes) {
      out << piece;
      size += piece.size();
      piece.clear();
    }
  }
}

double PeakRssMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_LoadSettingsFrom15MB(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "orvalin-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  WriteSettingsFile(std::filesystem::path(folder) / "settings.reg",
                    static_cast<int>(state.range(0)));
  orvalin::posix::SettingsFileStore store(folder);
  for (auto _ : state) {
    orvalin::COrvalinApp app(store);
    app.LoadSettings();
    benchmark::DoNotOptimize(app.settings.Com);
  }
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_LoadSettingsFrom15MB)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
