#pragma once
// One piece of work on a thread of its own (a generation run, an export), which can be asked
// to stop and is waited for when its owner goes.

#include <atomic>
#include <functional>
#include <thread>

namespace explorer {

class BackgroundJob {
 public:
  BackgroundJob() = default;
  ~BackgroundJob() { Wait(true); }
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // Runs `work` on a new thread, after the previous work has ended; `work` looks at the flag it
  // is given to know when to stop.
  void Start(std::function<void(const std::atomic<bool>& stop)> work) {
    Wait(false);
    stop_ = false;
    thread_ = std::thread([this, work = std::move(work)] { work(stop_); });
  }
  void AskToStop() { stop_ = true; }
  // Waits for the work to end, asking it to stop first when `stop`.
  void Wait(bool stop) {
    if (stop) stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace explorer
