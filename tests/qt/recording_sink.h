// A DialogSink that writes down every call and ends the dialog on OK and Cancel, as a
// dialog with no handlers of its own does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace orvalin::testing {

class RecordingSink : public DialogSink {
 public:
  bool OnInitDialog(Controls& c) override {
    controls = &c;
    calls.push_back("init");
    if (on_init)
      on_init(c);
    return true;
  }
  void OnControlEvent(int id, ControlEvent event) override {
    static const char* const kNames[] = {"click", "select", "scroll", "edit"};
    calls.push_back(std::string(kNames[static_cast<int>(event)]) + " " + std::to_string(id));
    if (on_event)
      on_event(id, event);
  }
  void OnOK() override {
    calls.push_back("ok");
    controls->EndDialog(kIdOk);
  }
  void OnCancel() override {
    calls.push_back("cancel");
    controls->EndDialog(kIdCancel);
  }
  void OnDestroy() override {
    calls.push_back("destroy");
    if (on_destroy)
      on_destroy(*controls);
  }

  Controls* controls = nullptr;
  std::vector<std::string> calls;
  std::function<void(Controls&)> on_init;
  std::function<void(int, ControlEvent)> on_event;
  std::function<void(Controls&)> on_destroy;
};

}  // namespace orvalin::testing
