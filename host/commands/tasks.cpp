#include "commands/tasks.hpp"

namespace vel::host {

TaskRunner::TaskRunner(unsigned workers) {
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { loop(); });
}

TaskRunner::~TaskRunner() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& t : threads_) t.join();
}

void TaskRunner::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void TaskRunner::loop() {
  while (true) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      task();
    } catch (...) {
      // A task answers its own caller; an escaped exception must not end the host.
    }
  }
}

}  // namespace vel::host
