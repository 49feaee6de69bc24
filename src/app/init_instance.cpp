#include "app/init_instance.h"

#include "app/orvalin_app.h"
#include "console/main_dialog_template.h"
#include "console/orvalin_dlg.h"
#include "timesync/sntp_client.h"

namespace orvalin {

void InitInstance(const OrvalinPlatform& platform) {
  COrvalinApp app(platform.store);
  CSNTPClient time_client(platform.sockets, platform.clock, platform.clock_setter);
  COrvalinDlg dialog(app, platform, time_client);
  (void)platform.runner.RunModal(main_dialog::Template(), dialog);
}

}  // namespace orvalin
