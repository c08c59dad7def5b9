// fork, exec and wait4 around one measuring run.
#include "bench/child_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace corvalt {
namespace bench {

// Runs a program in a forked child whose standard output is a pipe, collects everything written
// there, then reaps the child with wait4 to get its status and peak memory together. DivertStdout
// is the child's side of this: it keeps stray prints out of that pipe.
int RunChild(const std::string& program, const std::vector<std::string>& args,
             std::string* output, int64_t* peakKilobytes) {
  output->clear();
  *peakKilobytes = 0;
  int fds[2];
  if (pipe(fds) != 0) return -1;
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // While the parent still held this write end, read would never report end of file.
  close(fds[1]);
  char chunk[4096];
  ssize_t n = 0;
  // Drained before waiting, since a child blocked on a full pipe could not exit.
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0) {
    output->append(chunk, size_t(n));
  }
  close(fds[0]);
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  *peakKilobytes = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int DivertStdout() {
  std::fflush(stdout);
  const int original = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, 1);
    close(null);
  }
  return original;
}

}  // namespace bench
}  // namespace corvalt
