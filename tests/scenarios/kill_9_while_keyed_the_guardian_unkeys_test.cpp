// The program is killed with SIGKILL (as the OOM killer kills) while the K3 is keyed, by a
// CQ or by a rig-control client's PTT: no handler of the program runs, and its port
// guardian sends "RX;" to the simulated K3 within 100 ms.
// - CQ SSB: the program's window (Qt offscreen, main_window_rig.h) runs in a child process
//   forked before any thread exists, against the simulator in this process.
// - PTT: the orvalin program itself, with Debian's rigctl as its client (skipped where
//   rigctl is not installed).
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "audio/temp_dir.h"
#include "audio/wav_builder.h"
#include "console/main_dialog_template.h"
#include "k3sim/k3_simulator.h"
#include "main_window_rig.h"
#include "platform/posix/file_system_posix.h"
#include "window_operations.h"

extern char** environ;

namespace orvalin::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kUnkeyedWithin{100};

bool Reaches(const k3sim::K3Simulator& sim, bool transmitting, milliseconds patience) {
  const auto give_up = Clock::now() + patience;
  while (sim.Snapshot().transmitting != transmitting) {
    if (Clock::now() > give_up)
      return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

// Kills `program` and returns how long the K3 then stayed keyed (the patience, if for good).
milliseconds KeyedAfterKill(const k3sim::K3Simulator& sim, pid_t program) {
  const auto killed = Clock::now();
  kill(program, SIGKILL);
  Reaches(sim, false, milliseconds(2000));
  const auto keyed = std::chrono::duration_cast<milliseconds>(Clock::now() - killed);
  int status = 0;
  waitpid(program, &status, 0);
  return keyed;
}

// The program's window in this (forked) process: SSB set-up, then CQ SSB, then serving
// events until it is killed.
[[noreturn]] void RunWindowAndCall(const std::string& radio) {
  MainWindowRig rig({}, ORVALIN_PORT_GUARDIAN);
  const auto link = rig.folder.path() / "Com1";
  std::filesystem::remove(link);  // the rig's own simulator stays unused
  std::filesystem::create_symlink(radio, link);
  posix::FileSystemPosix files;
  rig.file_system = &files;
  rig.sound.devices = {{"default", "a device that plays for as long as it is let"}};
  rig.store.values["AudioDevice"] = {ValueType::kDword, {}, 0u};
  rig.Run([&](qt::QtDialog& window) {
    if (!WaitFor([&] { return window.IsEnabled(main_dialog::kSsb); }))
      _exit(3);
    Click(window, main_dialog::kSsb);  // SSB
    if (!WaitFor([&] { return window.IsEnabled(main_dialog::kCqSsb); }))
      _exit(4);
    Click(window, main_dialog::kCqSsb);  // CQ SSB
    WaitFor([] { return false; });
  });
  _exit(5);
}

TEST(Kill9WhileKeyed, DuringCqTheGuardianSendsRxWithin100Ms) {
  TempDir folder;
  const auto saved_dir = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());      // where the window finds CQ.wav
  const Bytes wav = PcmWav({}, Pattern(160000, 3));  // ten seconds: keyed all along
  std::ofstream("CQ.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  k3sim::K3Simulator sim({});
  ASSERT_TRUE(sim.Ok()) << sim.Error();
  const pid_t program = fork();
  ASSERT_GE(program, 0);
  if (program == 0)
    RunWindowAndCall(sim.SlavePath());
  std::filesystem::current_path(saved_dir);
  ASSERT_TRUE(sim.Start());
  if (!Reaches(sim, true, milliseconds(kPatienceMs))) {
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    FAIL() << "the CQ never keyed";
  }
  EXPECT_LE(KeyedAfterKill(sim, program), kUnkeyedWithin);
}

// A loopback port nobody listens on.
int FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  close(probe);
  return ntohs(address.sin_port);
}

// Starts `argv` in `folder` with `environment` added; standard input from `input` (-1:
// the test's), standard output to /dev/null, standard error to `error_file`.
pid_t Start(std::vector<std::string> argv, const std::vector<std::string>& environment,
            const std::filesystem::path& folder, int input, const std::string& error_file) {
  std::vector<std::string> env(environment);
  for (char** variable = environ; *variable != nullptr; ++variable)
    env.emplace_back(*variable);  // the first of a name wins
  std::vector<char*> argv_c;
  for (std::string& arg : argv)
    argv_c.push_back(arg.data());
  argv_c.push_back(nullptr);
  std::vector<char*> env_c;
  for (std::string& variable : env)
    env_c.push_back(variable.data());
  env_c.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (input >= 0)
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int result = posix_spawnp(&pid, argv_c[0], &actions, nullptr, argv_c.data(), env_c.data());
  posix_spawn_file_actions_destroy(&actions);
  return result == 0 ? pid : -1;
}

bool FileSays(const std::filesystem::path& file, const std::string& text) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {}).find(text) != std::string::npos;
}

bool Within(milliseconds patience, const std::function<bool()>& done) {
  const auto give_up = Clock::now() + patience;
  while (!done()) {
    if (Clock::now() > give_up)
      return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

TEST(Kill9WhileKeyed, ForARigctlClientTheGuardianSendsRxWithin100Ms) {
  if (system("command -v rigctl >/dev/null") != 0)
    GTEST_SKIP() << "rigctl not found (Debian package libhamlib-utils)";
  TempDir folder;
  const auto config = folder.path() / "config" / "Q7zrv_Orvalin";
  std::filesystem::create_directories(config);
  const int port = FreePort();
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(port));
  std::ofstream(config / "settings.reg")
      << "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q7zrv_Orvalin]\r\n"
         "\"Com\"=dword:00000001\r\n\"ComSpeed\"=dword:00009600\r\n\"RigctlPort\"=dword:"
      << hex << "\r\n";
  k3sim::Options options;
  options.link_path = (config / "Com1").string();
  k3sim::K3Simulator sim(options);
  ASSERT_TRUE(sim.Ok()) << sim.Error();
  ASSERT_TRUE(sim.Start());

  const auto errors = folder.path() / "orvalin.err";
  const pid_t program =
      Start({ORVALIN_PROGRAM},
            {"XDG_CONFIG_HOME=" + (folder.path() / "config").string(), "QT_QPA_PLATFORM=offscreen"},
            folder.path(), -1, errors.string());
  ASSERT_GT(program, 0);
  const std::string listening = "Rig-control port " + std::to_string(port) + ": no clients";
  const bool up = Within(milliseconds(kPatienceMs), [&] { return FileSays(errors, listening); });

  int commands[2];
  ASSERT_EQ(pipe2(commands, O_CLOEXEC), 0);  // rigctl's copy of the read end only
  const pid_t client =
      up ? Start({"rigctl", "-m", "2", "-r", "127.0.0.1:" + std::to_string(port), "-"}, {},
                 folder.path(), commands[0], (folder.path() / "rigctl.err").string())
         : -1;
  close(commands[0]);
  ASSERT_EQ(write(commands[1], "T 1\n", 4), 4);
  const bool keyed = client > 0 && Reaches(sim, true, milliseconds(kPatienceMs));
  if (keyed) {
    EXPECT_LE(KeyedAfterKill(sim, program), kUnkeyedWithin);
  } else {
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
  }
  close(commands[1]);  // rigctl ends at the end of its input
  if (client > 0)
    waitpid(client, nullptr, 0);
  EXPECT_TRUE(up) << "the program did not listen on " << port;
  EXPECT_TRUE(keyed) << "the client did not key the transmitter";
}

}  // namespace
}  // namespace orvalin::testing
