// The main window's status line: short texts by part, composed into the one control at
// the foot of the window. The link's state comes first, on a line of its own; the clock's
// health and any other notice follow on the second line in the order they first came,
// separated by " · ". Adding a notice is one call: SetStatus("rig-control", "Rig-control
// port 4532: 2 clients"); an empty text takes it off. The control is written only when
// the composed text changes, so a screen reader hears each change once.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/controls.h"
#include "views/status_view.h"

namespace orvalin {

class StatusLine final : public StatusView {
 public:
  // `controls` must outlive the line; `id` is the status control's number.
  StatusLine(Controls& controls, int id);

  void SetStatus(std::string_view part, std::string_view text) override;
  // The text as shown.
  const std::string& Text() const { return shown_; }
  // One part's text; empty when the part is not on the line.
  std::string_view Part(std::string_view part) const;

 private:
  std::string Compose() const;

  Controls& controls_;
  const int id_;
  // Kept in the order shown: the link, the clock, then notices as they first came.
  std::vector<std::pair<std::string, std::string>> parts_;
  std::string shown_;
};

}  // namespace orvalin
