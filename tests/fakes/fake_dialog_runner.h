// A dialog runner that writes down which dialogs were asked for and ends each at once
// with `result`, without running its sink.
#pragma once

#include <vector>

#include "platform/dialog.h"

namespace orvalin::testing {

class FakeDialogRunner : public DialogRunner {
 public:
  int RunModal(const DialogTemplate& dialog, DialogSink&) override {
    runs.push_back(dialog.resource_id);
    return result;
  }

  std::vector<int> runs;  // resource ids, in order
  int result = kIdCancel;
};

}  // namespace orvalin::testing
