#pragma once
// Work done in a child process of the test: a second copy of the program, a user without the
// superuser's rights, a measure of memory that the test process's own history cannot blur.
// The children run plain code only (no renders, whose worker threads a fork does not copy) and
// end with _exit, so nothing of the test's own runs twice.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace testproc {

// Starts `work` in a child process; its result is the child's exit status.
inline pid_t Start(const std::function<int()>& work) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = work();
    } catch (...) {
      code = 98;
    }
    ::_exit(code);
  }
  return pid;
}

// The exit status of a child Start made; -1 when it did not exit by itself.
inline int Finish(pid_t pid) {
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

inline int Run(const std::function<int()>& work) { return Finish(Start(work)); }

// A pid no process has any more: that of a child that has ended.
inline pid_t GonePid() {
  const pid_t pid = Start([] { return 0; });
  Finish(pid);
  return pid;
}

// How far the peak memory (resident set) of a child grows while it does `work`, in kilobytes:
// the growth beyond what it had from the test process when it began. -1 when the child failed.
inline long PeakGrowthKb(const std::function<void()>& work) {
  int pipe[2];
  if (::pipe(pipe) != 0) return -1;
  const pid_t pid = Start([&] {
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    work();
    ::getrusage(RUSAGE_SELF, &after);
    const long growth = after.ru_maxrss - before.ru_maxrss;
    return ::write(pipe[1], &growth, sizeof growth) == sizeof growth ? 0 : 1;
  });
  ::close(pipe[1]);
  long growth = -1;
  if (::read(pipe[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  ::close(pipe[0]);
  return Finish(pid) == 0 ? growth : -1;
}

// Runs `work` as a user without the superuser's rights (nobody), in a child when the test runs
// as root, so that permissions hold for it; its result is the exit status.
inline int AsOrdinaryUser(const std::function<int()>& work) {
  if (::geteuid() != 0) return work();
  return Run([&] {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
        ::setresuid(65534, 65534, 65534) != 0)
      return 97;
    return work();
  });
}

}  // namespace testproc
