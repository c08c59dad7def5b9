// fork, setrlimit and exec; wait4 gives the child's peak memory and time.
#include "testing/bounded_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "testing/file_builder.h"
#include "testing/resource_meter.h"

namespace corvalt {
namespace testfile {
namespace {

// Runs a program in a forked child and gathers its costs in the parent. The child redirects its
// standard streams, limits itself and becomes the program. The parent waits, takes exit, memory
// and time from wait4, and only then reads the two files, since the child writes them until it
// ends.
double Seconds(const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; }

// In the child: only async-signal-safe calls until exec.
[[noreturn]] void Exec(const std::string& program,
                       const std::vector<std::string>& args,
                       const std::string& output, const std::string& errors,
                       int64_t limitBytes, int timeoutSeconds) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  const int in = open("/dev/null", O_RDONLY);
  const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0 || err < 0) _exit(127);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  // Soft and hard limits are equal, so an unprivileged program cannot raise them, and they survive
  // exec.
  const rlimit space{rlim_t(limitBytes), rlim_t(limitBytes)};
  const rlimit cpu{rlim_t(timeoutSeconds), rlim_t(timeoutSeconds)};
  setrlimit(RLIMIT_AS, &space);
  setrlimit(RLIMIT_CPU, &cpu);
  execv(program.c_str(), argv.data());
  // Reached only when execv fails. The parent sees a normal exit with status 127, as for a failed
  // open above; _exit skips the atexit handlers and stdio buffers copied from the parent.
  _exit(127);
}

}  // namespace

BoundedRun RunBounded(const std::string& program,
                      const std::vector<std::string>& args,
                      const std::string& output, int64_t limitBytes,
                      int timeoutSeconds) {
  BoundedRun run;
  TempFile errors("stderr.txt");
  InstructionCounter counter(true);
  counter.Start();
  const pid_t child = fork();
  // The defaults stand here: exited false with status -1, which is no signal number.
  if (child < 0) return run;
  if (child == 0) {
    Exec(program, args, output, errors.path(), limitBytes, timeoutSeconds);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.instructions = counter.Available() ? counter.Stop() : -1;
  run.exited = WIFEXITED(status);
  // Exit code 3 gives exited true and status 3; death by SIGKILL gives exited false and status 9.
  run.status = run.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  // Linux reports ru_maxrss in kilobytes: 2048 becomes 2097152 bytes.
  run.peakBytes = int64_t(usage.ru_maxrss) * 1024;
  run.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  struct stat written {};
  if (stat(output.c_str(), &written) == 0) run.outputBytes = written.st_size;
  if (std::FILE* f = std::fopen(errors.path().c_str(), "rb")) {
    char buffer[4096];
    // The count from fread sets the length, so the buffer needs no terminator and an empty file
    // gives an empty string.
    run.err.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
    std::fclose(f);
  }
  return run;
}

}  // namespace testfile
}  // namespace corvalt
