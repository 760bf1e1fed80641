/*
 * A reader thread splits a descriptor's bytes into numbered lines and queues them; the owning
 * thread, woken by a thread message, takes them with Next and asks Finished whether more can come.
 * The queue and the two end flags are shared under mutex_. The reader can block in poll or while
 * waiting for room, so stopping has to wake it in both places.
 */
#include "host/app/line_reader.h"

#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <cstring>

#include "host/app/input_script.h"
#include "platform/user/message_queue.h"

namespace vantrel::sidebar {

std::unique_ptr<LineReader> LineReader::Open(const std::string& path, DWORD thread, UINT message,
                                             std::string& error) {
  // The empty UniqueFd leaves standard input open when the reader is destroyed.
  if (path == "-") return std::unique_ptr<LineReader>(new LineReader(UniqueFd(), STDIN_FILENO, thread, message));
  UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) {
    error = "cannot read the input " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  // Taken before the move, which would leave file without its descriptor.
  const int fd = file.get();
  return std::unique_ptr<LineReader>(new LineReader(std::move(file), fd, thread, message));
}

LineReader::LineReader(UniqueFd owned, int fd, DWORD thread, UINT message)
    : owned_(std::move(owned)), fd_(fd), thread_(thread), message_(message) {
  reader_ = std::thread([this] { Read(); });
}

LineReader::~LineReader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  room_.notify_all();
  wake_.Write('s');
  if (reader_.joinable()) reader_.join();
}

std::optional<InputLine> LineReader::Next() {
  std::optional<InputLine> line;
  {
    std::lock_guard lock(mutex_);
    if (lines_.empty()) return line;
    line = std::move(lines_.front());
    lines_.pop_front();
  }
  room_.notify_one();
  return line;
}

bool LineReader::Finished() {
  std::lock_guard lock(mutex_);
  return ended_ && lines_.empty();
}

// Blocks while the queue is full. The message is posted after the line is queued, so the woken
// thread can find it.
bool LineReader::Push(InputLine line) {
  {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return stopping_ || lines_.size() < kMaxPendingLines; });
    if (stopping_) return false;
    lines_.push_back(std::move(line));
  }
  PostThreadMessageW(thread_, message_, 0, 0);
  return true;
}

void LineReader::Read() {
  std::string partial;
  long number = 0;
  const auto finish = [&]() {
    if (!partial.empty() && partial.back() == '\r') partial.pop_back();
    const bool more = Push({++number, std::move(partial)});
    // A moved-from string has unspecified contents, so it is emptied explicitly.
    partial.clear();
    return more;
  };
  char buffer[4096];
  for (;;) {
    pollfd fds[2] = {{wake_.ReadEnd(), POLLIN, 0}, {fd_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if ((fds[0].revents & POLLIN) != 0) return;  // stopping
    // Hang-up and error also go on to read, which then ends the loop; ignoring them would make
    // poll return at once, endlessly.
    if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) continue;
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] == '\n') {
        if (!finish()) return;
      } else if (partial.size() <= kMaxInputLineBytes) {
        partial += buffer[i];  // the rest of a line past its limit is dropped
      }
    }
  }
  // A last line without a newline still counts: "a\nb" gives two lines.
  if (!partial.empty()) finish();
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  PostThreadMessageW(thread_, message_, 0, 0);
}

}  // namespace vantrel::sidebar
