#include "app/init_instance.h"

#include "console/main_dialog_template.h"
#include "console/orvalin_dlg.h"
#include "settings/orvalin_app.h"
#include "timesync/sntp_client.h"

namespace orvalin {

void InitInstance(const OrvalinPlatform& platform) {
  COrvalinApp app(platform.store);
  CSNTPClient time_client(platform.sockets, platform.clock, platform.clock_setter);
  COrvalinDlg dialog(app, MainWindowServices{platform.loop, platform.clock, platform.port,
                                             platform.ports, platform.trace, platform.runner,
                                             platform.sound, platform.files, platform.messages,
                                             time_client, platform.sleeper, platform.file_mapper});
  (void)platform.runner.RunModal(main_dialog::Template(), dialog);
}

}  // namespace orvalin
