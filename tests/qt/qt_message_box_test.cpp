#include "platform/qt/qt_message_box.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "test_application.h"

namespace orvalin::qt {
namespace {

TEST(QtMessageBox, ShowsTheTextWithAStopIconUntilDismissed) {
  testing::TestApplication();
  QtMessageBox messages(QStringLiteral("Orvalin"));
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  QTimer::singleShot(0, [&] {
    auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    title = shown->windowTitle();
    text = shown->text();
    icon = shown->icon();
    buttons = static_cast<int>(shown->buttons().size());
    shown->button(QMessageBox::Ok)->click();
  });
  messages.ShowError("Cannot open CQ.wav");
  EXPECT_EQ(title, "Orvalin");
  EXPECT_EQ(text, "Cannot open CQ.wav");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, 1);
}

}  // namespace
}  // namespace orvalin::qt
