// Controls that remember their state and record every call, for the dialog logic's tests.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls.h"

namespace orvalin::testing {

class FakeControls : public Controls {
 public:
  struct Control {
    bool enabled = true;
    std::string text;
    int check = kUnchecked;
    int slider_min = 0, slider_max = 100, slider_pos = 0;
    std::vector<std::string> entries;
    int selection = -1;
    std::string tool_tip;
  };

  void Enable(int id, bool enabled) override {
    controls[id].enabled = enabled;
    Log(std::string(enabled ? "enable " : "disable ") + std::to_string(id));
  }
  bool IsEnabled(int id) const override { return Get(id).enabled; }
  void SetText(int id, std::string_view text) override {
    controls[id].text = std::string(text);
    Log("text " + std::to_string(id) + " " + std::string(text));
  }
  std::string GetText(int id) const override { return Get(id).text.substr(0, 255); }
  void SetCheck(int id, int state) override { controls[id].check = state; }
  int GetCheck(int id) const override { return Get(id).check; }
  void SetSliderRange(int id, int minimum, int maximum) override {
    controls[id].slider_min = minimum;
    controls[id].slider_max = maximum;
  }
  void SetSliderPos(int id, int position) override {
    auto& c = controls[id];
    c.slider_pos = std::clamp(position, c.slider_min, c.slider_max);
  }
  int GetSliderPos(int id) const override { return Get(id).slider_pos; }
  void AddListEntry(int id, std::string_view text) override {
    controls[id].entries.emplace_back(text);
  }
  void SelectListEntry(int id, int position) override {
    auto& c = controls[id];
    c.selection = (position >= 0 && position < static_cast<int>(c.entries.size())) ? position : -1;
  }
  int GetListSelection(int id) const override { return Get(id).selection; }
  std::string GetListEntry(int id, int position) const override {
    const auto& c = Get(id);
    return (position >= 0 && position < static_cast<int>(c.entries.size())) ? c.entries[position]
                                                                            : std::string();
  }
  int GetListCount(int id) const override { return static_cast<int>(Get(id).entries.size()); }
  void SetToolTip(int id, std::string_view text) override {
    controls[id].tool_tip = std::string(text);
  }
  PixelSize ScreenRoom() const override { return screen_room; }
  // The window grows in proportion from its size at 100 %.
  PixelSize WindowSizeAt(int percent) const override {
    return {window_at_100.width * percent / 100, window_at_100.height * percent / 100};
  }
  void SetScale(int percent) override {
    scale = percent;
    Log("scale " + std::to_string(percent));
  }
  void SetDrawing(int id, const Drawing& drawing) override { drawings[id] = drawing; }
  void SetLamp(int id, Lamp lamp) override {
    lamps[id] = lamp;
    Log("lamp " + std::to_string(id) + " " + std::to_string(static_cast<int>(lamp)));
  }
  void SetTitle(std::string_view title) override {
    this->title = std::string(title);
    Log("title " + this->title);
  }
  std::string GetTitle() const override { return title; }
  void EndDialog(int result) override { end_result = result; }

  std::map<int, Control> controls;
  std::map<int, Drawing> drawings;
  std::map<int, Lamp> lamps;
  std::string title;
  int scale = 100;
  PixelSize screen_room;  // none by default: every size is offered
  PixelSize window_at_100 = {600, 360};
  int end_result = 0;
  std::vector<std::string> log;

 private:
  const Control& Get(int id) const {
    static const Control kNone{};
    auto it = controls.find(id);
    return it == controls.end() ? kNone : it->second;
  }
  void Log(std::string line) { log.push_back(std::move(line)); }
};

}  // namespace orvalin::testing
