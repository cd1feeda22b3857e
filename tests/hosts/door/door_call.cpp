/*
 * Puts the program at the far end of a real telnet connection. The caller is a telnet client in a
 * tmux terminal; the other side is socat running the program as a board's door, or
 * systemd-socket-activate running it as a telnet service. Either way the listener starts first,
 * its log shows when it is ready, and only then does the terminal open and connect. The program's
 * exit code goes into the file `status` in the test's directory, which Status waits for. Teardown
 * closes the terminal before it stops the listener.
 */
#include "hosts/door/door_call.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <thread>

#include "support/screen_rows.h"

namespace kovra::testing {

namespace {

// os.read returns whatever has arrived and os.write skips Python's buffering, so a prompt without
// a line end shows at once. Bytes below 128 decode to themselves, which leaves terminal escape
// sequences intact.
constexpr char kDecoder[] =
    "import codecs, os\n"
    "decoder = codecs.getincrementaldecoder('cp437')()\n"
    "while True:\n"
    "    data = os.read(0, 65536)\n"
    "    if not data:\n"
    "        break\n"
    "    os.write(1, decoder.decode(data).encode('utf-8'))\n";

bool Installed(const char* command) {
  return std::system(("command -v " + std::string(command) + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs `command` in `dir` with its standard error in `log`.
pid_t StartListener(const TempDir& dir, const std::string& log,
                    const std::vector<std::string>& command) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The child leaves through _exit, so it runs none of the test program's exit handlers and does
    // not flush its copied output buffers. The log's relative path needs this chdir first.
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

void StopListener(pid_t& pid) {
  // After a stop `pid` is -1, so a second call does nothing. The test matters: kill with -1 would
  // signal every process the user may signal.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // Reaps the child, so no zombie stays behind and the listener has ended when this returns.
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// The port a listener says in its log that it listens on ("" when it stopped or took too long).
std::string WaitForPort(const TempDir& dir, const std::string& log, const char* pattern,
                        bool required = true) {
  const std::regex listening(pattern);
  // 200 looks 50 ms apart, about 10 seconds. A listener that fails at once still costs the whole
  // time, since only the log is watched.
  for (int i = 0; i < 200; ++i) {
    std::smatch match;
    const std::string text = dir.read(log);
    // The pattern needs one group, the port. It is copied into the returned string before `text`,
    // which the match points into, goes away.
    if (std::regex_search(text, match, listening)) return match[1];
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (required) throw std::runtime_error("no listener: " + dir.read(log));
  return "";
}

// A port of 127.0.0.1 that no one listens on now.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address asks for port 0, which lets the system choose; getsockname then tells which
  // port it was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("no free port");
  }
  close(fd);
  return ntohs(address.sin_port);
}

// telnet to the port, its output decoded from code page 437 on its way to the screen.
std::string CallerCommand(const std::string& port) {
  // The final sleep keeps the terminal open after telnet ends, so the last screen can still be
  // read.
  return "telnet 127.0.0.1 " + port + " | python3 -u decode.py; exec sleep 600";
}

// Ends the caller's telnet, which drops the connection: its escape character, then quit.
void HangUpTelnet(TmuxSession& terminal) {
  terminal.Keys({"C-]"});
  terminal.Type("quit\r");
}

}  // namespace

bool DoorToolsAvailable() {
  return TmuxSession::Available() && Installed("socat") && Installed("telnet") &&
         Installed("python3");
}

std::string TelnetDoor32(const std::string& realName, const std::string& alias, int minutesLeft) {
  return "2\r\n" + std::to_string(DoorCall::kLineHandle) + "\r\n38400\r\nTest BBS 1.0\r\n1\r\n" +
         realName + "\r\n" + alias + "\r\n20\r\n" + std::to_string(minutesLeft) + "\r\n1\r\n1\r\n";
}

DoorCall::DoorCall(TempDir& dir, const std::string& dropFile,
                   const std::vector<std::string>& extraArgs, int cols, int rows)
    : dir_(dir) {
  dir.write("door32.sys", dropFile);
  dir.write("decode.py", kDecoder);
  // Quoted in two layers: each argument for the inner shell, then the whole command for door.sh.
  // With exec the program replaces the inner shell, so the `$?` that door.sh writes is the
  // program's own exit code.
  std::string door = "exec " + ShellQuoted(KOVRA_BINARY) + " --door door32.sys";
  for (const auto& arg : extraArgs) door += " " + ShellQuoted(arg);
  // As a board runs a door: the caller's connection on its own descriptor, standard input and
  // output elsewhere.
  dir.write("door.sh", "exec " + std::to_string(kLineHandle) +
                           "<&0 </dev/null >door.out 2>door.err\n"
                           "sh -c " +
                           ShellQuoted(door) + "\necho $? > status\n");

  // Port 0 lets the system choose, and `-d -d` makes socat log the choice. `nofork` gives door.sh
  // the connection itself as standard input, which it then copies to kLineHandle.
  socat_ = StartListener(
      dir, "socat.log",
      {"socat", "-d", "-d", "TCP-LISTEN:0,bind=127.0.0.1", "SYSTEM:sh door.sh,nofork"});
  const std::string port =
      WaitForPort(dir, "socat.log", "listening on AF=2 127\\.0\\.0\\.1:([0-9]+)");
  tmux_.emplace(dir.path(), CallerCommand(port), cols, rows);
}

DoorCall::~DoorCall() {
  tmux_.reset();
  StopListener(socat_);
}

std::optional<int> DoorCall::Status(double seconds) {
  return WaitForStatusFile(dir_, seconds);
}

void DoorCall::HangUp() {
  HangUpTelnet(*tmux_);
}

bool TelnetServiceCall::Available() {
  return DoorToolsAvailable() && Installed("systemd-socket-activate");
}

TelnetServiceCall::TelnetServiceCall(TempDir& dir, const std::vector<std::string>& extraArgs,
                                     int cols, int rows)
    : dir_(dir) {
  dir.write("decode.py", kDecoder);
  std::string program = ShellQuoted(KOVRA_BINARY) + " --telnet";
  for (const auto& arg : extraArgs) program += " " + ShellQuoted(arg);
  // With --inetd the connection is standard input and output, so errors go to a file to keep them
  // off the caller's screen.
  const std::string run = program + " 2>telnet.err; echo $? > status";
  // A port that was free a moment ago; another taker of it makes the listener fail, and the
  // next one is tried.
  for (int attempt = 0; attempt < 5 && tmux_ == std::nullopt; ++attempt) {
    const std::string port = std::to_string(FreePort());
    listener_ = StartListener(dir, "listener.log",
                              {"systemd-socket-activate", "--accept", "--inetd", "--listen",
                               "127.0.0.1:" + port, "sh", "-c", run});
    // Passing false turns a failed start into an empty string instead of an exception, so the loop
    // can go on to another port.
    if (!WaitForPort(dir, "listener.log", "Listening on 127\\.0\\.0\\.1:([0-9]+)", false).empty()) {
      tmux_.emplace(dir.path(), CallerCommand(port), cols, rows);
    } else {
      // Reaps this listener before the next attempt overwrites its pid.
      StopListener(listener_);
    }
  }
  // Each failed attempt has stopped its own listener, so nothing is left running, although the
  // destructor does not run when a constructor throws.
  if (!tmux_) throw std::runtime_error("no listener: " + dir.read("listener.log"));
}

TelnetServiceCall::~TelnetServiceCall() {
  tmux_.reset();
  StopListener(listener_);
}

std::optional<int> TelnetServiceCall::Status(double seconds) {
  return WaitForStatusFile(dir_, seconds);
}

void TelnetServiceCall::HangUp() {
  HangUpTelnet(*tmux_);
}

}  // namespace kovra::testing
