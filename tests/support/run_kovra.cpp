/*
 * Starts the binary as a child process and gathers what it left behind into a KovraRun. StartIn
 * launches a child whose output goes to files, and Finish waits for it and reads those files back.
 * Keeping the two apart lets several children run at once, each with its own tag in the file
 * names. A single run goes through RunIn, which uses an empty tag.
 */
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

// Starts the binary in the run's directory, its output into .stdout and .stderr (with `tag`).
pid_t StartIn(const KovraRun& run, const std::vector<std::string>& args, const std::string& tag) {
  const auto& dir = run.dir;
  const auto outPath = dir / (".stdout" + tag), errPath = dir / (".stderr" + tag);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  // From here to execv only the child runs. It leaves by _exit, so the exit handlers and unwritten
  // stream buffers it inherited from the test are not run or flushed a second time. As in a shell,
  // 127 means the binary could not be started; 126 here means the directory could not be entered.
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
  return pid;
}

void Finish(KovraRun& run, pid_t pid, const std::string& tag) {
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal reads as 128 plus the signal's number, as a shell reports it:
  // SIGSEGV, 11 on Linux, gives 139.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = Slurp(run.dir / (".stdout" + tag));
  run.err = Slurp(run.dir / (".stderr" + tag));
}

KovraRun RunIn(std::shared_ptr<TempDir> home, const std::vector<std::string>& args) {
  KovraRun run;
  run.home = home;
  run.dir = home->path();
  Finish(run, StartIn(run, args, ""), "");
  return run;
}

std::vector<std::string> ScriptArgs(const std::string& scriptName,
                                    const std::vector<std::string>& extraArgs) {
  std::vector<std::string> args = {"--headless", "--script", scriptName};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  return args;
}

}  // namespace

std::string KovraRun::file(const std::string& name) const {
  return Slurp(dir / name);
}

KovraRun RunKovraScript(const std::string& script, const std::vector<std::string>& extraArgs) {
  return RunKovraScriptIn(std::make_shared<TempDir>(), script, extraArgs);
}

KovraRun RunKovraScriptIn(std::shared_ptr<TempDir> home, const std::string& script,
                          const std::vector<std::string>& extraArgs) {
  home->write("script.txt", script);
  return RunIn(home, ScriptArgs("script.txt", extraArgs));
}

std::vector<KovraRun> RunKovraScriptsTogether(std::shared_ptr<TempDir> home,
                                              const std::vector<std::string>& scripts,
                                              const std::vector<std::string>& extraArgs) {
  std::vector<KovraRun> runs(scripts.size());
  std::vector<pid_t> pids;
  // Every script is on disk before the first child starts, so the starts lie close together. Run 0
  // reads script0.txt and writes .stdout0 and .stderr0.
  for (size_t i = 0; i < scripts.size(); ++i) {
    const std::string tag = std::to_string(i);
    home->write("script" + tag + ".txt", scripts[i]);
    runs[i].home = home;
    runs[i].dir = home->path();
  }
  for (size_t i = 0; i < scripts.size(); ++i) {
    const std::string tag = std::to_string(i);
    pids.push_back(StartIn(runs[i], ScriptArgs("script" + tag + ".txt", extraArgs), tag));
  }
  // Waiting in order of start is enough: a child that ends early keeps its status until its turn,
  // and none can block on unread output, which goes to files.
  for (size_t i = 0; i < scripts.size(); ++i) Finish(runs[i], pids[i], std::to_string(i));
  return runs;
}

KovraRun RunKovraArgs(const std::vector<std::string>& args) {
  return RunIn(std::make_shared<TempDir>(), args);
}

// A final newline adds no empty line: "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace kovra::testing
