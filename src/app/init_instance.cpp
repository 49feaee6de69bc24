#include "app/init_instance.h"

#include "app/orvalin_app.h"
#include "console/main_dialog_template.h"
#include "console/orvalin_dlg.h"

namespace orvalin {

void InitInstance(const OrvalinPlatform& platform) {
  COrvalinApp app(platform.store);
  COrvalinDlg dialog(app, MainWindowServices{platform.loop, platform.clock, platform.port,
                                             platform.ports, platform.trace, platform.runner,
                                             platform.sound, platform.files, platform.messages});
  (void)platform.runner.RunModal(main_dialog::Template(), dialog);
}

}  // namespace orvalin
