// The Doppler strategies: the shifts each gives from fixed range rates, and where they put
// the two VFOs for a contact on a nominal frequency.
#include "moon/eme_doppler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "moon/two_way_doppler.h"

namespace orvalin {
namespace {

using M = DopplerMode;

// Legs whose ends all move alike: each station's up and down legs are its half echo, as the
// modes took them before the legs had their own light times.
PathRates Legs(double my_rate, double dx_rate) {
  return {my_rate, dx_rate, my_rate, dx_rate};
}

ModeShifts ShiftsOf(DopplerMode mode, double f, double my_rate, double dx_rate) {
  return ShiftsFor(mode, f, my_rate, Legs(my_rate, dx_rate));
}

struct ShiftCase {
  const char* name;
  DopplerMode mode;
  double mhz;
  double my_rate, dx_rate;   // km/s
  double receive, transmit;  // Hz from the nominal frequency
};

// D = -f rdot / c; 1296 MHz at 0.3 km/s receding is -1296.897 Hz one way.
const ShiftCase kShiftCases[] = {
    {"own echo, receding", M::kOwnEcho, 1296, 0.3, -0.1, -2593.7944042608306, 0.0},
    {"own echo ignores the DX station", M::kOwnEcho, 10368, -0.45, 0.2, 31125.532851129967, 0.0},
    {"DX, receding from me, approaching the DX", M::kDx, 1296, 0.3, -0.1, -864.5981347536102, 0.0},
    {"DX, approaching me, receding from the DX", M::kDx, 10368, -0.45, 0.2, 8645.981347536102, 0.0},
    {"DX, Moon still for me", M::kDx, 432, 0.0, 0.5, -720.4984456280084, 0.0},
    {"constant on Moon, receding", M::kConstantOnMoon, 1296, 0.3, -0.1, -1296.8972021304153,
     1296.8972021304153},
    {"constant on Moon, approaching", M::kConstantOnMoon, 10368, -0.45, 0.2, 15562.766425564983,
     -15562.766425564983},
    {"full Doppler to DX: the DX hears the nominal", M::kFullToDx, 1296, 0.3, -0.1,
     -864.5981347536102, 864.5981347536102},
    {"none: both VFOs stay", M::kNone, 10368, -0.45, 0.2, 0.0, 0.0},
};

TEST(ShiftsFor, EachModeFromFixedRangeRates) {
  for (const ShiftCase& c : kShiftCases) {
    SCOPED_TRACE(c.name);
    const ModeShifts s = ShiftsOf(c.mode, c.mhz * 1e6, c.my_rate, c.dx_rate);
    EXPECT_NEAR(s.receive_hz, c.receive, 1e-6);
    EXPECT_NEAR(s.transmit_hz, c.transmit, 1e-6);
    if (c.mode != M::kNone) {
      EXPECT_EQ(s.figure_hz, s.receive_hz);
    }
  }
}

// Each leg is read where its mode needs it: the heard signal's legs for receive, the sent
// signal's for transmit.
TEST(ShiftsFor, EachHalfTakesItsOwnLegs) {
  const double f = 10368e6;
  const PathRates legs{0.1, 0.2, 0.3, 0.4};
  const ModeShifts moon = ShiftsFor(M::kConstantOnMoon, f, 0.9, legs);
  EXPECT_EQ(moon.receive_hz, OneWayDopplerHz(0.1, f));
  EXPECT_EQ(moon.transmit_hz, -OneWayDopplerHz(0.3, f));
  const ModeShifts full = ShiftsFor(M::kFullToDx, f, 0.9, legs);
  EXPECT_EQ(full.receive_hz, OneWayDopplerHz(0.1, f) + OneWayDopplerHz(0.2, f));
  EXPECT_EQ(full.transmit_hz, -(OneWayDopplerHz(0.3, f) + OneWayDopplerHz(0.4, f)));
  EXPECT_EQ(ShiftsFor(M::kDx, f, 0.9, legs).receive_hz, full.receive_hz);
}

// None moves no VFO; its figure is the own echo's, as the own echo mode shows it.
TEST(ShiftsFor, NoneShowsTheEchoAndMovesNothing) {
  const double f = 10368e6;
  const ModeShifts none = ShiftsFor(M::kNone, f, -0.3, Legs(0.1, 0.2));
  EXPECT_EQ(none.figure_hz, ShiftsFor(M::kOwnEcho, f, -0.3, PathRates{}).receive_hz);
  EXPECT_EQ(none.receive_hz, 0.0);
  EXPECT_EQ(none.transmit_hz, 0.0);
}

// The own-echo figure is the one the window has always shown, to the last bit.
TEST(ShiftsFor, OwnEchoIsTheTwoWayShiftUnchanged) {
  for (const double rate : {-0.4567891, -0.0123, 0.0, 0.2, 0.3999999}) {
    for (const double f : {144e6, 432.1e6, 1296.05e6, 10368.2e6, 24048e6}) {
      EXPECT_EQ(ShiftsOf(M::kOwnEcho, f, rate, 0.1).receive_hz, TwoWayDopplerHz(rate, f));
    }
  }
}

TEST(ShiftsFor, DxModeWithoutADxStationIsNoNumber) {
  const double none = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(ShiftsOf(M::kDx, 1296e6, 0.3, none).receive_hz));
  EXPECT_TRUE(std::isnan(ShiftsOf(M::kFullToDx, 1296e6, 0.3, none).receive_hz));
  EXPECT_TRUE(std::isnan(ShiftsOf(M::kFullToDx, 1296e6, 0.3, none).transmit_hz));
  EXPECT_FALSE(std::isnan(ShiftsOf(M::kOwnEcho, 1296e6, 0.3, none).receive_hz));
  EXPECT_FALSE(std::isnan(ShiftsOf(M::kConstantOnMoon, 1296e6, 0.3, none).receive_hz));
  EXPECT_FALSE(std::isnan(ShiftsOf(M::kNone, 1296e6, 0.3, none).figure_hz));
  EXPECT_TRUE(NeedsDxStation(M::kDx));
  EXPECT_TRUE(NeedsDxStation(M::kFullToDx));
  EXPECT_FALSE(NeedsDxStation(M::kConstantOnMoon));
  EXPECT_FALSE(NeedsDxStation(M::kNone));
}

struct SplitCase {
  const char* name;
  DopplerMode mode;
  double transmit, receive;  // Hz
  double separation;         // receive less transmit
};

// 1296.050 MHz nominal, 0.3 km/s receding from me, 0.1 km/s approaching the DX station.
const SplitCase kSplitCases[] = {
    {"own echo: send on the nominal, hear the echo below", M::kOwnEcho, 1296050000.0,
     1296047406.1055, -2593.8945},
    {"DX: send on the nominal, hear the DX below", M::kDx, 1296050000.0, 1296049135.3685,
     -864.6315},
    {"constant on Moon: send above, hear below", M::kConstantOnMoon, 1296051296.9472,
     1296048703.0528, -2593.8945},
    {"full Doppler to DX: send above so the DX hears the nominal, hear the DX below", M::kFullToDx,
     1296050864.6315, 1296049135.3685, -1729.2630},
    {"none: both on the nominal", M::kNone, 1296050000.0, 1296050000.0, 0.0},
};

TEST(FrequenciesFor, WhereEachModePutsTheVfos) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(c.name);
    const ModeShifts s = ShiftsOf(c.mode, 1296.05e6, 0.3, -0.1);
    const SplitFrequencies f = FrequenciesFor(1296.05e6, s);
    EXPECT_NEAR(f.transmit_hz, c.transmit, 1e-3);
    EXPECT_NEAR(f.receive_hz, c.receive, 1e-3);
    EXPECT_NEAR(s.Separation(), c.separation, 1e-3);
  }
}

// In the constant-on-Moon mode both stations' signals reach the Moon on the nominal
// frequency, whatever their range rates.
TEST(FrequenciesFor, ConstantOnMoonMeetsOnTheNominalAtTheMoon) {
  const double f0 = 10368.1e6;
  const double me = 0.37, dx = -0.21;
  const SplitFrequencies mine = FrequenciesFor(f0, ShiftsOf(M::kConstantOnMoon, f0, me, dx));
  const SplitFrequencies theirs = FrequenciesFor(f0, ShiftsOf(M::kConstantOnMoon, f0, dx, me));
  // Up one leg, the signal moves by the sender's one-way shift (to first order in v/c).
  EXPECT_NEAR(mine.transmit_hz + OneWayDopplerHz(me, f0), f0, 0.01);
  EXPECT_NEAR(theirs.transmit_hz + OneWayDopplerHz(dx, f0), f0, 0.01);
  // And down to me by mine: heard where my receiver listens.
  EXPECT_NEAR(f0 + OneWayDopplerHz(me, f0), mine.receive_hz, 0.01);
}

// In full Doppler to DX the DX station, correcting nothing, hears this station on the
// nominal frequency and is heard where this station listens.
TEST(FrequenciesFor, FullDopplerToDxLeavesThePartnerOnTheNominal) {
  const double f0 = 10368.1e6;
  const PathRates legs{0.37, -0.21, 0.38, -0.22};
  const SplitFrequencies mine = FrequenciesFor(f0, ShiftsFor(M::kFullToDx, f0, 0.0, legs));
  EXPECT_NEAR(
      mine.transmit_hz + OneWayDopplerHz(legs.sent_here, f0) + OneWayDopplerHz(legs.sent_to_dx, f0),
      f0, 0.01);
  EXPECT_NEAR(f0 + OneWayDopplerHz(legs.heard_from_dx, f0) + OneWayDopplerHz(legs.heard_here, f0),
              mine.receive_hz, 0.01);
}

// Stored numbers never change: the new modes come after the first three.
TEST(DopplerModeOf, OnlyTheStoredNumbers) {
  EXPECT_EQ(DopplerModeOf(0), M::kOwnEcho);
  EXPECT_EQ(DopplerModeOf(1), M::kDx);
  EXPECT_EQ(DopplerModeOf(2), M::kConstantOnMoon);
  EXPECT_EQ(DopplerModeOf(3), M::kFullToDx);
  EXPECT_EQ(DopplerModeOf(4), M::kNone);
  EXPECT_EQ(DopplerModeOf(5), std::nullopt);
  EXPECT_EQ(DopplerModeOf(-1), std::nullopt);
}

// Every mode's tool tip names what WSJT-X calls it.
TEST(DopplerModeHelp, NamesTheWsjtxEquivalent) {
  const char* const kWsjtx[] = {"Own Echo", "Receive only", "Constant frequency on Moon",
                                "Full Doppler to DX Grid", "None"};
  for (int m = 0; m < kDopplerModeCount; ++m) {
    const std::string help(DopplerModeHelp(static_cast<DopplerMode>(m)));
    EXPECT_NE(help.find(std::string("WSJT-X: ") + kWsjtx[m]), std::string::npos) << help;
  }
}

}  // namespace
}  // namespace orvalin
