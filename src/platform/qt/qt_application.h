// The Qt application of the program: made first, before any widget, timer or event loop,
// named "Orvalin" and given the program's icon; it lives as long as the run.
#pragma once

#include <memory>

class QApplication;

namespace orvalin::qt {

class QtApplication {
 public:
  // Qt takes the options it knows out of `argc` and `argv`, which must outlive this object.
  QtApplication(int& argc, char** argv);
  ~QtApplication();
  QtApplication(const QtApplication&) = delete;
  QtApplication& operator=(const QtApplication&) = delete;

 private:
  std::unique_ptr<QApplication> application_;
};

}  // namespace orvalin::qt
