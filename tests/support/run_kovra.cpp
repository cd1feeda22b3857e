#include "support/run_kovra.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kovra::testing {

namespace {


std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

KovraRun RunIn(std::shared_ptr<TempDir> home, const std::vector<std::string>& args) {
  KovraRun run;
  run.home = home;
  run.dir = home->path();
  const auto& dir = run.dir;
  const auto outPath = dir / ".stdout", errPath = dir / ".stderr";
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(KOVRA_BINARY));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KOVRA_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = Slurp(outPath);
  run.err = Slurp(errPath);
  return run;
}

}  // namespace

std::string KovraRun::file(const std::string& name) const { return Slurp(dir / name); }

KovraRun RunKovraScript(const std::string& script, const std::vector<std::string>& extraArgs) {
  auto home = std::make_shared<TempDir>();
  std::ofstream(home->path() / "script.txt", std::ios::binary) << script;
  std::vector<std::string> args = {"--headless", "--script", "script.txt"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  return RunIn(home, args);
}

KovraRun RunKovraArgs(const std::vector<std::string>& args) { return RunIn(std::make_shared<TempDir>(), args); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace kovra::testing
