#!/usr/bin/env python3
"""The HTML manual of the Windows package describes Windows, not Linux.

Usage: windows_manual.py <folder of the HTML pages>

orvalin.html, orvalin-moon.html and orvalin-sntp.html (docs/man with their Windows parts,
cmake/manual_for_platform.py) name what a Windows operator meets (the registry key, COM
ports, Documents\\Orvalin, the waveOut devices, the system-time privilege, the Windows Time
service) and none of Linux's paths, groups, signals, capabilities or sound system. The
filter's own refusals (a part not closed, a part inside a part) are checked too. Exits 77
(skipped) when the pages were not made (no scdoc or mandoc on the build machine).
"""

import html
import os
import re
import subprocess
import sys
import tempfile

PAGES = {
    "orvalin.html": ["HKEY_CURRENT_USER\\SOFTWARE\\Q7zrv_Orvalin", "COM10", "Device Manager",
                     "Documents\\Orvalin", "waveOut", "Run as administrator", "Windows Time",
                     "orvalin.exe"],
    "orvalin-moon.html": ["HKEY_CURRENT_USER\\SOFTWARE\\Q7zrv_Orvalin",
                          "Windows has no default file"],
    "orvalin-sntp.html": ["Run as administrator"],
}
LINUX = ["/dev/tty", "dialout", ".config", "ALSA", "setcap", "CAP_SYS_TIME", "XDG_CONFIG_HOME",
         "SIGINT", "SIGKILL", "/usr/share", "/usr/bin", "QT_SCALE_FACTOR", "chrony", "k3sim",
         "; linux", "; windows", "; end"]
FILTER = os.path.join(os.path.dirname(__file__), "..", "..", "cmake", "manual_for_platform.py")


def text_of(path):
    with open(path, encoding="utf-8") as f:
        return html.unescape(re.sub(r"<[^>]+>", "", f.read()))


def filter_refuses(source):
    with tempfile.TemporaryDirectory() as folder:
        page = os.path.join(folder, "page.scd")
        with open(page, "w", encoding="utf-8") as f:
            f.write(source)
        run = subprocess.run([sys.executable, FILTER, "windows", page,
                              os.path.join(folder, "out.scd")], capture_output=True, text=True)
        return run.returncode == 1 and run.stderr != ""


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    if not os.path.isdir(argv[1]):
        print("skipped: no HTML manual was made")
        return 77
    failures = []
    for page, wanted in PAGES.items():
        path = os.path.join(argv[1], page)
        if not os.path.exists(path):
            failures.append(f"{page}: missing")
            continue
        text = " ".join(text_of(path).split())
        failures += [f"{page}: says nothing of {w!r}" for w in wanted if w not in text]
        failures += [f"{page}: still names {w!r}" for w in LINUX if w in text]
    if not filter_refuses("a\n; windows\nb\n"):
        failures.append("the filter took a part that is not closed")
    if not filter_refuses("; windows\n; linux\n; end\n; end\n"):
        failures.append("the filter took a part inside a part")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
