#!/usr/bin/env python3
"""Checks the includes of src/ against the link graph CMake writes at configure time.

Each folder of src/ is one library (each platform layer too). A file may include the
headers of its own library and of the libraries its library links directly; a library
links only libraries whose headers it includes; and the logic folders include no Qt, ALSA,
terminal, socket or other POSIX header: they use the standard library and the interfaces
in src/platform/.

Usage: check_module_boundaries.py <project folder> <build folder>/module_graph.txt
Prints one line per violation and exits with 1 when there is any.
"""

import os
import re
import sys
from collections import defaultdict

LOGIC_FOLDERS = ("app", "settings", "radio", "moon", "tracking", "views", "rigctl", "audio", "timesync",
                 "console")

# Headers the logic must not include: (pattern at the start of the name, what they belong to).
FORBIDDEN_HEADERS = (
    (r"Q", "Qt"),
    (r"alsa/", "ALSA"),
    (r"termios\.h$", "the POSIX terminal interface"),
    (r"(sys|netinet|arpa)/", "POSIX"),
    (r"(unistd|fcntl|poll|pthread|signal|netdb|dirent|dlfcn|semaphore)\.h$", "POSIX"),
    (r"(?i)(windows|winsock2|ws2tcpip|winreg|winbase|winuser|mmsystem|mmeapi|commctrl)\.h$",
     "Win32"),
)

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class Graph:
    """What module_graph.txt says (see cmake/OrvalinModules.cmake)."""

    def __init__(self, lines):
        self.exposes = []  # (target, include path, project path)
        self.sources = defaultdict(set)  # target -> project paths
        self.links = defaultdict(set)  # target -> targets
        self.elsewhere = []  # project paths that only another platform's build compiles
        for number, line in enumerate(lines, 1):
            fields = line.split()
            if not fields:
                continue
            if fields[0] == "exposes" and len(fields) == 4:
                self.exposes.append(tuple(fields[1:]))
            elif fields[0] == "source" and len(fields) == 3:
                self.sources[fields[1]].add(fields[2])
            elif fields[0] == "links" and len(fields) == 3:
                self.links[fields[1]].add(fields[2])
            elif fields[0] == "elsewhere" and len(fields) == 2:
                self.elsewhere.append(fields[1])
            else:
                raise ValueError(f"module graph line {number} not understood: {line!r}")
        self.modules = {target for target, _, _ in self.exposes}

    def built_elsewhere(self, path):
        """True for a file of another platform's layer or main, which this build leaves out."""
        return any(path == other or path.startswith(other + "/") for other in self.elsewhere)

    def owner(self, path):
        """The target a project file belongs to: the one whose include root offers it (or
        its folder), else the one that compiles it."""
        for target, _, exposed in self.exposes:
            if path == exposed or os.path.dirname(path) == exposed:
                return target
        for target, sources in self.sources.items():
            if path in sources:
                return target
        return None

    def offering(self, project, include):
        """The targets whose include root resolves `include` to an existing file."""
        found = set()
        for target, name, exposed in self.exposes:
            if include == name:
                rest = ""
            elif include.startswith(name + "/"):
                rest = include[len(name) :]
            else:
                continue
            if os.path.isfile(os.path.join(project, exposed + rest)):
                found.add(target)
        return found


def source_files(project):
    for folder, _, names in os.walk(os.path.join(project, "src")):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(folder, name), project)


def includes(project, path):
    with open(os.path.join(project, path), encoding="utf-8") as text:
        for line in text:
            match = INCLUDE.match(line)
            if match:
                yield match.group(1), match.group(2)


def forbidden_header(header):
    for pattern, what in FORBIDDEN_HEADERS:
        if re.match(pattern, header):
            return what
    return None


def is_logic(path):
    parts = path.split("/")
    return len(parts) > 2 and parts[0] == "src" and parts[1] in LOGIC_FOLDERS


def violations(project, graph):
    found = []
    used = defaultdict(set)  # target -> targets whose headers it includes
    with_files = set()  # targets that own files of src/
    for path in source_files(project):
        if graph.built_elsewhere(path):
            continue
        target = graph.owner(path)
        if target is None:
            found.append(f"{path}: belongs to no library")
            continue
        with_files.add(target)
        for kind, header in includes(project, path):
            if kind == "<":
                what = forbidden_header(header)
                if what and is_logic(path):
                    found.append(f"{path}: includes <{header}> of {what}; the logic uses the "
                                 "standard library and src/platform/*.h only")
                continue
            beside = os.path.normpath(os.path.join(os.path.dirname(path), header))
            if os.path.isfile(os.path.join(project, beside)):
                offering = {graph.owner(beside) or target}
            else:
                offering = graph.offering(project, header)
            if not offering:
                found.append(f'{path}: includes "{header}", which no library offers')
                continue
            allowed = offering & ({target} | graph.links[target])
            if not allowed:
                names = ", ".join(sorted(offering))
                found.append(f'{path}: includes "{header}" of {names}, which {target} does '
                             "not link")
            used[target] |= allowed
    for target in sorted(with_files):
        for link in sorted(graph.links[target] & graph.modules):
            if link not in used[target]:
                found.append(f"{target} links {link} but includes none of its headers")
    return found


def main(argv):
    if len(argv) != 3:
        print("usage: check_module_boundaries.py <project folder> <module_graph.txt>",
              file=sys.stderr)
        return 2
    project, graph_file = argv[1], argv[2]
    with open(graph_file, encoding="utf-8") as text:
        graph = Graph(text.read().splitlines())
    if not graph.modules:
        print(f"{graph_file}: no library offers headers", file=sys.stderr)
        return 2
    found = violations(project, graph)
    for line in found:
        print(line)
    if found:
        return 1
    print("src/: every include within what its library links")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
