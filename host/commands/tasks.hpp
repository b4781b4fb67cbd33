#pragma once
// The asynchronous runtime: a few worker threads that run the host's slow commands
// (network relays) so the event loop never waits on them.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vel::host {

class TaskRunner {
public:
  explicit TaskRunner(unsigned workers = 4);
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  void spawn(std::function<void()> task);

private:
  void loop();
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace vel::host
