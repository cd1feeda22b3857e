#include "hosts/door/door_call.h"

#include <fcntl.h>
#include <signal.h>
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
  std::string door = "exec " + ShellQuoted(KOVRA_BINARY) + " --door door32.sys";
  for (const auto& arg : extraArgs) door += " " + ShellQuoted(arg);
  // As a board runs a door: the caller's connection on its own descriptor, standard input and
  // output elsewhere.
  dir.write("door.sh", "exec " + std::to_string(kLineHandle) +
                           "<&0 </dev/null >door.out 2>door.err\n"
                           "sh -c " +
                           ShellQuoted(door) + "\necho $? > status\n");

  socat_ = fork();
  if (socat_ < 0) throw std::runtime_error("fork failed");
  if (socat_ == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int log = open("socat.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(log, STDERR_FILENO);
    execlp("socat", "socat", "-d", "-d", "TCP-LISTEN:0,bind=127.0.0.1", "SYSTEM:sh door.sh,nofork",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // The port socat was given, from its log.
  const std::regex listening("listening on AF=2 127\\.0\\.0\\.1:([0-9]+)");
  std::string port;
  for (int i = 0; i < 200 && port.empty(); ++i) {
    std::smatch match;
    const std::string log = dir.read("socat.log");
    if (std::regex_search(log, match, listening)) {
      port = match[1];
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  if (port.empty()) throw std::runtime_error("socat did not listen: " + dir.read("socat.log"));
  tmux_.emplace(dir.path(), "telnet 127.0.0.1 " + port + " | python3 -u decode.py; exec sleep 600",
                cols, rows);
}

DoorCall::~DoorCall() {
  tmux_.reset();
  if (socat_ > 0) {
    kill(socat_, SIGTERM);
    waitpid(socat_, nullptr, 0);
  }
}

std::optional<int> DoorCall::Status(double seconds) {
  return WaitForStatusFile(dir_, seconds);
}

void DoorCall::HangUp() {
  tmux_->Keys({"C-]"});  // telnet's escape character, then its quit command
  tmux_->Type("quit\r");
}

}  // namespace kovra::testing
