#!/usr/bin/env python3
"""check_module_boundaries.py on small trees: a clean one, and one per kind of violation."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_module_boundaries as check  # noqa: E402

# A small project: interfaces, a POSIX layer, two logic folders and the program.
GRAPH = """\
exposes orvalin_platform platform/clock.h src/platform/clock.h
exposes orvalin_platform_posix platform/posix src/platform/posix
exposes orvalin_radio radio src/radio
exposes orvalin_moon moon src/moon
exposes orvalin_run run.h src/run.h
source orvalin_run src/run.cpp
source orvalin src/main.cpp
links orvalin_platform_posix orvalin_platform
links orvalin_radio orvalin_platform
links orvalin_radio Threads::Threads
links orvalin_moon orvalin_radio
links orvalin_run orvalin_platform_posix
links orvalin orvalin_run
"""

FILES = {
    "src/platform/clock.h": "#include <chrono>\n",
    "src/platform/posix/system_clock.h": '#include <unistd.h>\n#include "platform/clock.h"\n',
    "src/radio/cat.h": '#include <string>\n#include "platform/clock.h"\n',
    "src/radio/cat.cpp": '#include "radio/cat.h"\n',
    "src/moon/tick.cpp": '#include "moon/tick.h"\n#include "radio/cat.h"\n',
    "src/moon/tick.h": "#include <cmath>\n",
    "src/run.h": "#include <QObject>\n",
    "src/run.cpp": '#include "run.h"\n#include "platform/posix/system_clock.h"\n',
    "src/main.cpp": '#include "run.h"\n',
}

# (case, lines added to files (new or not), lines added to the graph, the violation expected
# or None)
CASES = (
    ("a clean tree passes", {}, "", None),
    ("a folder includes one its library does not link",
     {"src/radio/cat.cpp": '#include "moon/tick.h"\n'}, "",
     'src/radio/cat.cpp: includes "moon/tick.h" of orvalin_moon, which orvalin_radio does '
     "not link"),
    ("only direct links count",
     {"src/moon/tick.h": '#include "platform/clock.h"\n'}, "",
     'src/moon/tick.h: includes "platform/clock.h" of orvalin_platform, which orvalin_moon '
     "does not link"),
    ("a layer is not part of the interfaces",
     {"src/radio/cat.cpp": '#include "platform/posix/system_clock.h"\n'},
     "", 'src/radio/cat.cpp: includes "platform/posix/system_clock.h" of '
     "orvalin_platform_posix, which orvalin_radio does not link"),
    ("a link with no include", {}, "links orvalin_radio orvalin_moon\n",
     "orvalin_radio links orvalin_moon but includes none of its headers"),
    ("an include nothing offers", {"src/moon/tick.h": '#include "fakes/fake_clock.h"\n'}, "",
     'src/moon/tick.h: includes "fakes/fake_clock.h", which no library offers'),
    ("a file in no library", {"src/extra/helper.h": "#include <vector>\n"}, "",
     "src/extra/helper.h: belongs to no library"),
    ("Qt in the logic", {"src/moon/tick.h": "#include <QTimer>\n"}, "",
     "src/moon/tick.h: includes <QTimer> of Qt"),
    ("ALSA in the logic", {"src/moon/tick.h": "#include <alsa/asoundlib.h>\n"}, "",
     "src/moon/tick.h: includes <alsa/asoundlib.h> of ALSA"),
    ("termios in the logic", {"src/radio/cat.h": "#include <termios.h>\n"}, "",
     "src/radio/cat.h: includes <termios.h> of the POSIX terminal interface"),
    ("sockets in the logic", {"src/radio/cat.h": "  #  include <sys/socket.h>\n"}, "",
     "src/radio/cat.h: includes <sys/socket.h> of POSIX"),
    ("unistd in the logic", {"src/radio/cat.h": "#include <unistd.h>\n"}, "",
     "src/radio/cat.h: includes <unistd.h> of POSIX"),
    ("pthread in the logic", {"src/radio/cat.h": "#include <pthread.h>\n"}, "",
     "src/radio/cat.h: includes <pthread.h> of POSIX"),
    ("Win32 in the logic", {"src/radio/cat.h": "#include <Windows.h>\n"}, "",
     "src/radio/cat.h: includes <Windows.h> of Win32"),
    ("Winsock in the logic", {"src/radio/cat.cpp": "#include <winsock2.h>\n"}, "",
     "src/radio/cat.cpp: includes <winsock2.h> of Win32"),
    ("another platform's layer is left out",
     {"src/platform/win32/clock_win32.cpp": '#include <windows.h>\n#include "moon/tick.h"\n'},
     "elsewhere src/platform/win32\n", None),
    ("another platform's layer is still a file in no library when not named",
     {"src/platform/win32/clock_win32.cpp": "#include <windows.h>\n"}, "",
     "src/platform/win32/clock_win32.cpp: belongs to no library"),
)


class CheckModuleBoundariesTest(unittest.TestCase):
    def test_cases(self):
        for case, files, graph, expected in CASES:
            with self.subTest(case), tempfile.TemporaryDirectory() as project:
                for path in FILES.keys() | files.keys():
                    os.makedirs(os.path.join(project, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(project, path), "w", encoding="utf-8") as out:
                        out.write(FILES.get(path, "") + files.get(path, ""))
                found = check.violations(project, check.Graph((GRAPH + graph).splitlines()))
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertTrue(found[0].startswith(expected), found)

    def test_an_unreadable_graph_line_is_an_error(self):
        with self.assertRaises(ValueError):
            check.Graph(["exposes orvalin_radio"])


if __name__ == "__main__":
    unittest.main()
