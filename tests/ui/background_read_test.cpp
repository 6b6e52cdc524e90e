// The read off the window's thread, without a window: what a read started
// and then stopped, or replaced by another, finds is never handed on, and
// the thread that started it never waits for it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/dialog/background_read.h"

namespace skerrit {
namespace {

// Stands in for the window's event loop: the steps handed on, run when the
// test says.
class StepQueue {
 public:
  void Post(std::function<void()> step) {
    const std::lock_guard<std::mutex> lock(mutex_);
    steps_.push_back(std::move(step));
    posted_.notify_all();
  }
  // Waits until `count` steps have been handed on (or a second has passed).
  bool WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return posted_.wait_for(lock, std::chrono::seconds(1), [&] { return steps_.size() >= count; });
  }
  void RunAll() {
    std::deque<std::function<void()>> steps;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      steps.swap(steps_);
    }
    for (const auto& step : steps)
      step();
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> steps_;
};

// A work that waits until released (a file that has not ended), then says
// which read it was.
class Gate {
 public:
  void Open() {
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  BackgroundRead::Work Work(std::string name, std::vector<std::string>& finished) {
    return [this, name, &finished](const std::string&, ReadProgress& progress) {
      // As the reader of a file looks at its stop now and then.
      std::unique_lock<std::mutex> lock(mutex_);
      while (!opened_.wait_for(lock, std::chrono::milliseconds(5),
                               [&] { return open_ || progress.stop.load(); })) {
      }
      return std::function<void()>([name, &finished] { finished.push_back(name); });
    };
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

bool ThreadsEnd() {
  for (int wait = 0; wait < 200 && ReadThreadsRunning(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return !ReadThreadsRunning();
}

TEST(BackgroundRead, OnlyTheLatestReadIsHandedOnAndNoneAfterAStop) {
  StepQueue queue;
  std::vector<std::string> finished;
  Gate first, second, third, fourth;  // outlive the reads' threads
  {
    BackgroundRead read([&queue](std::function<void()> step) { queue.Post(std::move(step)); });
    read.Start("first", first.Work("first", finished));
    ASSERT_TRUE(read.Reading());
    // The second takes the first's place: the first is told to stop.
    read.Start("second", second.Work("second", finished));
    second.Open();
    ASSERT_TRUE(queue.WaitFor(1));
    queue.RunAll();
    EXPECT_EQ(finished, std::vector<std::string>{"second"});
    EXPECT_FALSE(read.Reading());

    // A read stopped after its step was handed on, before it ran: never run.
    read.Start("third", third.Work("third", finished));
    third.Open();
    ASSERT_TRUE(queue.WaitFor(1));
    read.Stop();
    queue.RunAll();
    EXPECT_EQ(finished, std::vector<std::string>{"second"});

    // One still waiting when the reader goes is stopped, not waited for.
    read.Start("fourth", fourth.Work("fourth", finished));
  }
  EXPECT_TRUE(ThreadsEnd());
  queue.RunAll();
  EXPECT_EQ(finished, std::vector<std::string>{"second"});
}

}  // namespace
}  // namespace skerrit
