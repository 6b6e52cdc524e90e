// A read of a file, and whatever is made of what it holds (marks converted,
// a calibration built), on a thread of its own that the thread which started
// it never waits for. A file may never end or never be written (a FIFO
// without a writer); the read is then stopped, its thread left to end by
// itself (the reader of marks/mark_file.h ends soon once told to stop), and
// what it finds is dropped. Knows no window system: the finished read's step
// is handed to a poster, which queues it onto the starter's thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "marks/mark_file.h"

namespace skerrit {

// What a read under way shares with the thread that started it.
struct ReadProgress {
  std::atomic<long> rows{0};      // rows read so far, set now and then by the read
  std::atomic<bool> read{false};  // the file is read; what is made of it is under way
  std::atomic<bool> stop{false};  // set by Stop(): the read is to end soon
};

// The watch of a file of marks read with `progress`: its rows counted into
// it, its stop heeded. `progress` must outlive the read.
marks::ReadWatch WatchOf(ReadProgress& progress);

class BackgroundRead {
 public:
  // What runs on the reading thread: reads `path`, counting rows into
  // `progress` and ending soon once its `stop` is set, and returns what is to
  // be done with the outcome on the starter's thread.
  using Work =
      std::function<std::function<void()>(const std::string& path, ReadProgress& progress)>;
  // Queues a finished read's step onto the starter's thread; called on the
  // reading thread. It must not run the step after this object is gone (a
  // queued call to an object that owns this one is dropped with it).
  using Poster = std::function<void(std::function<void()> step)>;

  explicit BackgroundRead(Poster poster);
  // Stops the read under way without waiting for it.
  ~BackgroundRead();
  BackgroundRead(const BackgroundRead&) = delete;
  BackgroundRead& operator=(const BackgroundRead&) = delete;

  // Starts reading `path` (empty: nothing to read, the work takes what it
  // holds) with `work`; a read still under way is stopped first.
  void Start(std::string path, Work work);
  // Stops the read under way: its step never runs, and its progress's stop
  // is set.
  void Stop();

  // A read has been started and neither finished nor stopped.
  bool Reading() const { return current_ != nullptr; }
  // The progress of the read under way; none when there is none.
  const ReadProgress* Progress() const;

 private:
  struct Job;
  Poster poster_;
  std::shared_ptr<Job> current_;
};

// Whether the thread of any read, stopped or not, is still running (blocked
// on a FIFO whose writer never writes, say): the program then ends without
// waiting for it.
bool ReadThreadsRunning();

}  // namespace skerrit
