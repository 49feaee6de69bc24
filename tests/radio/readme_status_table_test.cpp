// The README's table of what the status line says is the program's own words: each row
// matches a text LinkStatusText gives (an "…" in a row stands for any text), and each state
// of the link an operator can meet has its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "radio/link_keeper.h"
#include "radio/link_status.h"

namespace orvalin {
namespace {

const std::string kEllipsis = "\u2026";

// The first column of every row of the table headed "The status line says".
std::vector<std::string> ReadmeRows() {
  std::ifstream in(ORVALIN_README);
  std::string line;
  std::vector<std::string> rows;
  bool in_table = false;
  while (std::getline(in, line)) {
    const std::size_t bar = line.find('|');
    if (bar == std::string::npos) {
      if (in_table)
        break;
      continue;
    }
    const std::string row = line.substr(bar + 1);
    const std::string first = row.substr(0, row.find('|'));
    const std::string cell =
        first.substr(first.find_first_not_of(' '),
                     first.find_last_not_of(' ') - first.find_first_not_of(' ') + 1);
    if (cell == "The status line says") {
      in_table = true;
    } else if (in_table && cell.find_first_not_of('-') != std::string::npos) {
      rows.push_back(cell);
    }
  }
  return rows;
}

// `text` read against a row in which each "…" stands for any text.
bool Matches(const std::string& row, const std::string& text) {
  std::vector<std::string> pieces;
  for (std::size_t from = 0;;) {
    const std::size_t gap = row.find(kEllipsis, from);
    pieces.push_back(row.substr(from, gap == std::string::npos ? gap : gap - from));
    if (gap == std::string::npos)
      break;
    from = gap + kEllipsis.size();
  }
  if (pieces.size() == 1)
    return text == row;
  if (!text.starts_with(pieces.front()))
    return false;
  std::size_t at = pieces.front().size();
  for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
    const std::size_t found = text.find(pieces[i], at);
    if (found == std::string::npos)
      return false;
    at = found + pieces[i].size();
  }
  return text.size() >= at + pieces.back().size() && text.ends_with(pieces.back());
}

LinkStatus On(LinkCondition condition, OpenFailure why = OpenFailure::kNone,
              PortRoute route = {"/home/op/.config/Q7zrv_Orvalin/Com1", "/dev/ttyUSB0", true}) {
  LinkStatus status;
  status.condition = condition;
  status.route = std::move(route);
  status.com = 1;
  status.baud = 38400;
  status.error.kind = why;
  return status;
}

// What the program says in each state an operator meets, on the README's example port.
std::vector<std::string> ProgramTexts() {
  LinkStatus silent = On(LinkCondition::kSilent);
  silent.silent_seconds = static_cast<int>(kSilentAfter.count());
  LinkStatus no_port = On(LinkCondition::kOpenFailed, OpenFailure::kMissing, {"", "", false});
  no_port.com = 0;
  const PortRoute by_id{"/home/op/.config/Q7zrv_Orvalin/Com1", "/dev/serial/by-id/usb-FTDI", true};
  const PortRoute unlinked{"/dev/ttyUSB0", "/dev/ttyUSB0", false};
  std::vector<LinkStatus> states = {
      On(LinkCondition::kAnswering),
      On(LinkCondition::kWaiting),
      silent,
      On(LinkCondition::kOpenFailed, OpenFailure::kNotPermitted),
      On(LinkCondition::kOpenFailed, OpenFailure::kBusy),
      On(LinkCondition::kOpenFailed, OpenFailure::kMissing, unlinked),
      On(LinkCondition::kOpenFailed, OpenFailure::kMissing, by_id),
      On(LinkCondition::kOpenFailed, OpenFailure::kNotATerminal),
      On(LinkCondition::kOpenFailed, OpenFailure::kSpeedRefused),
      On(LinkCondition::kLost),
      no_port,
  };
  std::vector<std::string> texts;
  for (const LinkStatus& state : states)
    texts.push_back(LinkStatusText(state));
  return texts;
}

TEST(ReadmeStatusTable, EachRowIsTheProgramsWordsAndEachStateHasARow) {
  const std::vector<std::string> rows = ReadmeRows();
  ASSERT_GE(rows.size(), 5u) << "the table in " << ORVALIN_README;
  const std::vector<std::string> texts = ProgramTexts();
  for (const std::string& row : rows) {
    EXPECT_TRUE(std::ranges::any_of(texts, [&](const std::string& t) { return Matches(row, t); }))
        << "the README says \"" << row << "\", which the program never does";
  }
  for (const std::string& text : texts) {
    EXPECT_TRUE(std::ranges::any_of(rows, [&](const std::string& r) { return Matches(r, text); }))
        << "no README row for \"" << text << "\"";
  }
}

TEST(ReadmeStatusTable, AnEllipsisStandsForAnyText) {
  EXPECT_TRUE(Matches("Cannot open …: it is bad", "Cannot open /dev/x: it is bad"));
  EXPECT_TRUE(Matches("a … b … c", "a 1 b 2 c"));
  EXPECT_FALSE(Matches("a … c", "a 1 b"));
  EXPECT_FALSE(Matches("exact", "exactly"));
  EXPECT_FALSE(Matches("ab…ba", "aba")) << "the ends do not overlap";
}

}  // namespace
}  // namespace orvalin
