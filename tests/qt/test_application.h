// The one QApplication of a test program, made on first use (tests run offscreen). It is
// never destroyed: at exit Qt's own statics may already be gone.
#pragma once

#include <QApplication>

namespace orvalin::testing {

inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "orvalin-test";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

}  // namespace orvalin::testing
