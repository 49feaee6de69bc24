#include "probe/startup_probe.h"

#include <time.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace orvalin::probe {

namespace {

// Milliseconds since the kernel started this process; -1 when /proc cannot tell.
long MsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  if (!std::getline(stat, line))
    return -1;
  // Field 22, start time in clock ticks since boot; fields after the command name, which
  // is in parentheses and may hold blanks.
  const auto close = line.rfind(')');
  if (close == std::string::npos)
    return -1;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long start_ticks = 0;
  if (!(fields >> start_ticks))
    return -1;
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0)
    return -1;
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  if (ticks_per_second <= 0)
    return -1;
  const long long now_ms = now.tv_sec * 1000LL + now.tv_nsec / 1000000;
  return static_cast<long>(now_ms - static_cast<long long>(start_ticks) * 1000 / ticks_per_second);
}

// A "VmRSS:"-style line of /proc/self/status, in kB; -1 when absent.
long StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0)
      return std::stol(line.substr(key.size()));
  }
  return -1;
}

}  // namespace

StartupProbe::StartupProbe(qt::QtDialogRunner& runner,
                           std::chrono::steady_clock::time_point main_entered,
                           const ProbeOptions& options)
    : main_entered_(main_entered),
      stats_(options.startup_stats),
      screenshot_(QString::fromStdString(options.screenshot)),
      open_caption_(QString::fromStdString(options.screenshot_open)),
      screenshot_delay_ms_(options.screenshot_delay_ms) {
  if (!stats_ && screenshot_.isEmpty())
    return;
  runner.SetBeforeShow([this](QDialog& window) {
    if (painted_ && !opened_ && !open_caption_.isEmpty())
      opened_ = &window;
    if (watched_ || painted_)
      return;
    watched_ = &window;
    window.installEventFilter(this);
  });
}

bool StartupProbe::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && watched == watched_ && !painted_) {
    painted_ = true;
    // After this paint has been drawn.
    QTimer::singleShot(0, this, [this] { OnFirstPaint(); });
  }
  return QObject::eventFilter(watched, event);
}

void StartupProbe::OnFirstPaint() {
  if (stats_) {
    const auto since_main = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - main_entered_);
    std::fprintf(stderr,
                 "startup: window shown %ld ms after process start (%lld ms after main); "
                 "resident %.1f MB, peak %.1f MB\n",
                 MsSinceProcessStart(), static_cast<long long>(since_main.count()),
                 StatusKb("VmRSS:") / 1024.0, StatusKb("VmHWM:") / 1024.0);
  }
  if (!screenshot_.isEmpty()) {
    OpenByCaption();  // first, so that the dialog is up when the delay ends
    QTimer::singleShot(screenshot_delay_ms_, this, [this] {
      QWidget* shown = opened_ ? opened_.data() : watched_.data();
      if (shown && !shown->grab().save(screenshot_, "PNG")) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(screenshot_));
      }
      if (opened_) {
        // A window under a modal dialog takes no close: it is closed once the dialog is.
        connect(
            opened_, &QDialog::finished, this,
            [] { QTimer::singleShot(0, qApp, &QApplication::closeAllWindows); },
            Qt::SingleShotConnection);
      }
      QApplication::closeAllWindows();
    });
  }
}

void StartupProbe::OpenByCaption() {
  if (open_caption_.isEmpty() || !watched_)
    return;
  for (auto* button : watched_->findChildren<QPushButton*>()) {
    if (button->text() == open_caption_) {
      // Later, as the operator would: the click runs the dialog's own modal loop, in which
      // the screenshot is taken.
      QTimer::singleShot(0, button, &QAbstractButton::click);
      return;
    }
  }
  std::fprintf(stderr, "screenshot: no button %s\n", qPrintable(open_caption_));
}

}  // namespace orvalin::probe
