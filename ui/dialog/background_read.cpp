#include "ui/dialog/background_read.h"

#include <mutex>
#include <thread>
#include <utility>

namespace skerrit {
namespace {

// The threads of reads begun and not yet ended, stopped ones among them.
std::atomic<int> runningThreads{0};

}  // namespace

struct BackgroundRead::Job {
  std::string path;
  ReadProgress progress;
  std::mutex handing;    // held while the finished step is handed on, and while it is dropped
  bool dropped = false;  // under `handing`
};

BackgroundRead::BackgroundRead(Poster poster) : poster_(std::move(poster)) {}

BackgroundRead::~BackgroundRead() {
  Stop();
}

void BackgroundRead::Start(std::string path, Work work) {
  Stop();
  auto job = std::make_shared<Job>();
  job->path = std::move(path);
  current_ = job;
  ++runningThreads;
  // Detached: a thread blocked on a file is never waited for. What it touches
  // is its own job and the poster, which it uses only while the job is not
  // dropped.
  std::thread([this, job, work = std::move(work), poster = poster_]() mutable {
    std::function<void()> step = work(job->path, job->progress);
    {
      const std::lock_guard<std::mutex> handing(job->handing);
      if (!job->dropped) {
        poster([this, job, step = std::move(step)] {
          // A later Start or a Stop since then drops this one.
          if (current_ != job)
            return;
          current_.reset();
          step();
        });
      }
    }
    // What the thread holds goes before it says it has ended.
    step = nullptr;
    work = nullptr;
    poster = nullptr;
    job.reset();
    --runningThreads;
  }).detach();
}

void BackgroundRead::Stop() {
  if (!current_)
    return;
  const std::shared_ptr<Job> job = std::move(current_);
  current_.reset();
  job->progress.stop = true;
  {
    const std::lock_guard<std::mutex> handing(job->handing);
    job->dropped = true;
  }
}

const ReadProgress* BackgroundRead::Progress() const {
  return current_ ? &current_->progress : nullptr;
}

marks::ReadWatch WatchOf(ReadProgress& progress) {
  return {[&progress](long rows) { progress.rows = rows; }, &progress.stop};
}

bool ReadThreadsRunning() {
  return runningThreads > 0;
}

}  // namespace skerrit
