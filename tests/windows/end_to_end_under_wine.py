#!/usr/bin/env python3
"""orvalin.exe under Wine and Xvfb against the Linux orvalin-k3sim, through Wine's COM-port
mapping.

Usage: end_to_end_under_wine.py <wine> <wineserver> <wine_session.sh> <orvalin.exe>
                                <window_driver.exe> <orvalin-k3sim> [<test.exe>...]

Each <test.exe> (a GoogleTest program of the Win32 layer that needs a display, and skips
without one) runs on the same display first.

The simulator's pseudo-terminal is mapped as COM9 of the prefix ($WINEPREFIX/dosdevices/
com9) and the program's Com setting is 9. The link comes up (the driver waits for SSB to
be enabled), the driver clicks SSB and then Split TX by control number, the simulated radio
ends in USB with split on and VFO B off VFO A by the shift. Debian's rigctl (a Linux client,
`-m 2`) then shares the radio through the program's rig-control port on 127.0.0.1: it reads
the frequency, mode and PTT and sets VFO A, which the simulated radio takes; with eight
idle clients holding every place, rigctl as a ninth is served and the client silent
longest is closed, the others kept. CQ SSB then
plays a one-second CQ.wav through winmm into Wine's ALSA driver, whose default device is
a file here (ALSA_CONFIG_PATH): the radio is keyed before the sound starts and unkeyed only
after most of it has gone out, and the file holds the whole tone. The Pass Chart button
opens the chart window, whose chart is painted (GDI) within 30 s. The window's close box
ends the program within 15 s with the transmitter unkeyed. Exits 77 (skipped)
without Xvfb, rigctl or the Linux simulator.

Wine's desktop process holds the display it was started with, for the whole session: so
this test ends the display-less session of the other tests, runs in one of its own on
Xvfb, and leaves a display-less one started again (wine_session.sh) for the tests after it.
"""

import json
import math
import os
import shutil
import socket
import subprocess
import sys
import struct
import tempfile
import time
import wave

SSB, SPLIT_TX, CQ_SSB = 1024, 1010, 1005  # src/console/main_dialog_template.h
PASS_CHART, CHART = 1167, 1180  # the main window's button, the chart window's drawing
PLACES = 8  # clients the rig-control port serves at once (TcpLimits)
CQ_RATE, CQ_SECONDS = 8000, 1.0
CQ_BYTES = int(CQ_RATE * CQ_SECONDS) * 2  # 16-bit mono
MODE_USB = 2
PORT = "com9"


def wait_for(condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


def start_xvfb(xvfb, started):
    """A display of our own: the first number from 90 with no lock whose server comes up."""
    for number in range(90, 200):
        if os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        server = subprocess.Popen([xvfb, f":{number}", "-screen", "0", "1024x768x24", "-nolisten",
                                   "tcp"], stderr=subprocess.DEVNULL)
        if wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{number}") or
                    server.poll() is not None, 10) and server.poll() is None:
            started.append(server)
            return number
        if server.poll() is None:
            server.kill()
    return None


def read_state(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def write_cq(folder):
    """CQ.wav (the FileName setting's default): a 1 kHz tone, 16-bit mono."""
    frames = b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * 1000 * n / CQ_RATE)))
                      for n in range(int(CQ_RATE * CQ_SECONDS)))
    with wave.open(os.path.join(folder, "CQ.wav"), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(CQ_RATE)
        out.writeframes(frames)


def alsa_file_sink(folder):
    """An ALSA configuration whose default device writes what it plays into a file."""
    sink = os.path.join(folder, "played.raw")
    conf = os.path.join(folder, "asound.conf")
    with open(conf, "w", encoding="ascii") as out:
        out.write('pcm.!default { type file slave.pcm "null" file "%s" format "raw" }\n' % sink)
    return "/usr/share/alsa/alsa.conf:" + conf, sink


def check_cq_playback(wine, driver, env, state, sink):
    """What goes wrong when CQ SSB plays the recording, in words."""
    size = lambda: os.path.getsize(sink) if os.path.exists(sink) else 0
    keyed = lambda: (read_state(state) or {}).get("transmitting") is True
    if subprocess.run([wine, driver, "click", str(CQ_SSB)], env=env, timeout=60).returncode != 0:
        return ["the driver could not click CQ SSB"]
    if not wait_for(keyed, 10):
        return ["CQ SSB never keyed the radio"]
    at_keying = size()
    if not wait_for(lambda: not keyed(), 15):
        return ["the radio stayed keyed after the recording"]
    at_unkeying = size()
    time.sleep(0.5)
    print(f"CQ: {at_keying} bytes played when keyed, {at_unkeying} when unkeyed, "
          f"{size()} in all, of {CQ_BYTES}")
    failures = []
    if at_keying > CQ_BYTES // 4:
        failures.append(f"{at_keying} bytes played before the radio was keyed")
    if at_unkeying < CQ_BYTES * 3 // 4:
        failures.append(f"unkeyed with only {at_unkeying} bytes played")
    with open(sink, "rb") as played:
        samples = played.read()
    loud = sum(1 for (v,) in struct.iter_unpack("<h", samples[:len(samples) // 2 * 2])
               if abs(v) > 6000)
    if loud < CQ_RATE * CQ_SECONDS * 0.4:
        failures.append(f"the tone did not go out: {loud} loud samples")
    return failures


def free_port():
    """A TCP port on 127.0.0.1 that nothing listens on now."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def rig(rigctl, port, *commands):
    """rigctl's answers, one a line; None when it fails."""
    done = subprocess.run([rigctl, "-m", "2", "-r", f"127.0.0.1:{port}", *commands],
                          capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        print("rigctl failed:", done.stdout, done.stderr)
        return None
    return done.stdout.split()


def check_rig_control_port(rigctl, port, state):
    """What goes wrong when rigctl shares the radio through the program, in words."""
    before = read_state(state) or {}
    got = rig(rigctl, port, "f", "m", "t")
    if got is None or len(got) != 4:
        return [f"rigctl read {got}"]
    print("rigctl read (f, m, t):", " ".join(got))
    failures = []
    if int(got[0]) != before.get("vfo_a_hz"):
        failures.append(f"rigctl read {got[0]} Hz, the radio has {before.get('vfo_a_hz')}")
    if got[1] != "USB" or got[3] != "0":
        failures.append(f"rigctl read mode {got[1]}, PTT {got[3]}")
    wanted = before.get("vfo_a_hz", 0) + 1000
    if rig(rigctl, port, "F", str(wanted)) is None:
        failures.append("rigctl could not set VFO A")
    elif not wait_for(lambda: (read_state(state) or {}).get("vfo_a_hz") == wanted, 10):
        failures.append(f"VFO A never became {wanted}: {read_state(state)}")
    return failures


def check_eviction(rigctl, port):
    """With every place of the port taken by idle clients, rigctl as a ninth is served in the
    place of the one silent longest, as on Linux; the others stay."""
    idle = []
    try:
        for _ in range(PLACES):
            client = socket.create_connection(("127.0.0.1", port), timeout=10)
            client.sendall(b"f\n")
            if not client.recv(64).strip().isdigit():
                return ["an idle client was not answered"]
            idle.append(client)
            time.sleep(0.05)  # each heard from later than the one before
        if rig(rigctl, port, "f") is None:
            return ["rigctl as a ninth client was not served"]
        failures = []
        idle[0].settimeout(5)
        try:
            if idle[0].recv(64) != b"":
                failures.append("the client silent longest was answered, not closed")
        except (socket.timeout, ConnectionResetError):
            pass  # reset: closed too; a time-out leaves the failure below
        else:
            print("rigctl took the place of the client silent longest")
        for client in idle[1:]:
            client.sendall(b"f\n")
            if not client.recv(64).strip().isdigit():
                failures.append("a client that was not silent longest lost its place")
        return failures
    except OSError as error:
        return [f"the idle clients: {error}"]
    finally:
        for client in idle:
            client.close()


def main(argv):
    if len(argv) < 7:
        print(__doc__, file=sys.stderr)
        return 2
    wine, wineserver, session, program, driver, simulator = argv[1:7]
    display_tests = argv[7:]
    xvfb = shutil.which("Xvfb")
    rigctl = shutil.which("rigctl")
    if xvfb is None or rigctl is None or not os.access(simulator, os.X_OK):
        print("skipped: needs Xvfb, rigctl and the Linux build's orvalin-k3sim")
        return 77
    prefix = os.environ["WINEPREFIX"]
    work = tempfile.mkdtemp(prefix="orvalin-e2e-")
    link = os.path.join(prefix, "dosdevices", PORT)
    state = os.path.join(work, "state.json")
    started = []
    try:
        number = start_xvfb(xvfb, started)
        if number is None:
            print("no display could be started")
            return 1
        env = dict(os.environ, DISPLAY=f":{number}")
        subprocess.run([wineserver, "-k"], stderr=subprocess.DEVNULL)
        subprocess.run([wineserver, "-w"], stderr=subprocess.DEVNULL)
        # Wine's background programs start here, on this display, with no output of theirs.
        subprocess.run([wine, "wineboot"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)

        for test in display_tests:
            if subprocess.run([wine, test], env=env, timeout=120).returncode != 0:
                print(f"{os.path.basename(test)} failed on the display")
                return 1

        if os.path.lexists(link):
            os.remove(link)
        sim = subprocess.Popen([simulator, "--link=" + link, "--state-file=" + state],
                               stdout=subprocess.DEVNULL)
        started.append(sim)
        if not wait_for(lambda: os.path.lexists(link), 10):
            print("the simulator made no device")
            return 1
        subprocess.run([wine, "reg", "add", r"HKCU\SOFTWARE\Q7zrv_Orvalin", "/v", "Com", "/t",
                        "REG_DWORD", "/d", "9", "/f"], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        rig_port = free_port()
        subprocess.run([wine, "reg", "add", r"HKCU\SOFTWARE\Q7zrv_Orvalin", "/v", "RigctlPort",
                        "/t", "REG_DWORD", "/d", str(rig_port), "/f"], env=env, check=True,
                       stdout=subprocess.DEVNULL)

        write_cq(work)
        alsa_config, sink = alsa_file_sink(work)
        orvalin = subprocess.Popen([wine, program], cwd=work,
                                   env=dict(env, ALSA_CONFIG_PATH=alsa_config))
        started.append(orvalin)
        clicks = subprocess.run([wine, driver, "click", str(SSB), str(SPLIT_TX)], env=env,
                                timeout=90)
        if clicks.returncode != 0:
            print("the driver could not click SSB and Split TX")
            return 1
        split = lambda: (read_state(state) or {}).get("split") is True
        if not wait_for(split, 15):
            print("the radio never went into split:", read_state(state))
            return 1
        time.sleep(1.5)  # the split's read-back and step-out
        rig_failures = check_rig_control_port(rigctl, rig_port, state)
        rig_failures += check_eviction(rigctl, rig_port)
        rig_failures += check_cq_playback(wine, driver, env, state, sink)
        chart = subprocess.run([wine, driver, "chart", str(PASS_CHART), str(CHART)], env=env,
                               timeout=90)
        if chart.returncode != 0:
            rig_failures.append("the pass chart was not drawn")
        closing = subprocess.run([wine, driver, "close"], env=env, timeout=60)
        try:
            status = orvalin.wait(timeout=15)
        except subprocess.TimeoutExpired:
            print("orvalin.exe did not end after its window closed")
            return 1
        final = read_state(state)
        print("final state:", {k: final.get(k) for k in
                               ("mode_a", "mode_b", "split", "transmitting", "vfo_a_hz",
                                "vfo_b_hz", "unknown")})
        failures = rig_failures
        if closing.returncode != 0:
            failures.append("the window did not close")
        if status != 0:
            failures.append(f"orvalin.exe ended with status {status}")
        if final.get("mode_a") != MODE_USB or final.get("mode_b") != MODE_USB:
            failures.append("not in USB after SSB")
        if final.get("split") is not True:
            failures.append("split is off")
        if final.get("vfo_a_hz") == final.get("vfo_b_hz"):
            failures.append("VFO B is not offset by the shift")
        if final.get("transmitting") is not False:
            failures.append("the transmitter is keyed")
        if final.get("unknown") != 0:
            failures.append("the radio got commands it does not know")
        for failure in failures:
            print(failure)
        return 1 if failures else 0
    finally:
        for process in reversed(started):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
        if os.path.lexists(link):
            os.remove(link)
        shutil.rmtree(work, ignore_errors=True)
        subprocess.run([wineserver, "-k"], stderr=subprocess.DEVNULL)
        subprocess.run([wineserver, "-w"], stderr=subprocess.DEVNULL)
        subprocess.run([session, "start", wine, wineserver])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
