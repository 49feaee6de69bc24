#include "settings/time_sync_status.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace orvalin {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// A count read from the store may stand anywhere in the DWORD's range.
TEST(TimeSyncStatus, CountsWrapAroundAsTheStoredDword) {
  const struct {
    std::int32_t stored;
    std::int32_t next;
  } rows[] = {{0, 1}, {kMax, kMin}, {-1, 0}, {kMin, kMin + 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored);
    Settings loaded;
    loaded.NTPSuccess = row.stored;
    loaded.NTPFailures = row.stored;
    TimeSyncStatus status;
    status.Restart(loaded, "pool.ntp.org");
    EXPECT_EQ(status.CountSuccess(), row.next);
    EXPECT_EQ(status.CountFailure(4), row.next);
    EXPECT_EQ(status.Get().NTPSuccess, row.next);
    EXPECT_EQ(status.Get().NTPFailures, row.next);
  }
}

TEST(TimeSyncStatus, FailuresGoRoundThePoolAndAttemptsNameTheirServer) {
  TimeSyncStatus status;
  status.Restart(Settings{}, "pool.ntp.org");
  EXPECT_EQ(status.StartAttempt("pool.ntp.org"), "0.pool.ntp.org");
  for (const char* next : {"1.pool.ntp.org", "2.pool.ntp.org", "0.pool.ntp.org"}) {
    status.CountFailure(3);
    EXPECT_EQ(status.StartAttempt("pool.ntp.org"), next);
    EXPECT_EQ(status.Get().NTPServer, next);
  }
}

// Each load starts the figures from what it read, the pool from its first server; the
// latest adjustment stays.
TEST(TimeSyncStatus, RestartTakesTheLoadedFiguresAndKeepsTheAdjustment) {
  TimeSyncStatus status;
  status.StartAttempt("pool.ntp.org");
  status.CountFailure(4);
  status.CountFailure(4);
  status.CountSuccess();
  status.RecordAdjust("-1.50");
  status.SetInterval(5);

  Settings loaded;
  loaded.NTPInterval = 30;
  loaded.NTPSuccess = 17;
  loaded.NTPFailures = 2;
  status.Restart(loaded, "pool.ntp.org");

  const TimeSyncStatus::Snapshot now = status.Get();
  EXPECT_EQ(now.NTPServerIndex, 0);
  EXPECT_EQ(now.NTPServer, "0.pool.ntp.org");
  EXPECT_EQ(now.NTPSuccess, 17);
  EXPECT_EQ(now.NTPFailures, 2);
  EXPECT_EQ(now.NTPAdjust, "-1.50");
  EXPECT_EQ(status.Interval(), 30);
}

}  // namespace
}  // namespace orvalin
