/*
 * Starts the quote site as a child process, learns its port through a pipe on the child's standard
 * output, and stops it when the object goes away. The constructor blocks until the port number
 * arrives, so Stat() can build its URL from port_ straight away. Each Stat() call is one separate
 * HTTP request whose body is searched for a single counter.
 */
#include "tests/support/quote_site_child.h"

#include <curl/curl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <stdexcept>

extern char** environ;

namespace vantrel {

QuoteSiteChild::QuoteSiteChild(const char* path) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const char* argv[] = {path, "--port", "0", "--print-port", "--quiet", "--seed", "7", nullptr};
  const int spawned = posix_spawn(&pid_, path, &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its copy of the write end. Otherwise a child that exits without
  // printing a port would leave fscanf waiting forever instead of reaching end of file.
  close(out[1]);
  if (spawned != 0) throw std::runtime_error(std::string("cannot start ") + path);
  FILE* lines = fdopen(out[0], "r");
  if (lines == nullptr || std::fscanf(lines, "%d", &port_) != 1) throw std::runtime_error("quote site gave no port");
  // The rest of its output is not read; it writes only the port line.
  std::fclose(lines);
}

QuoteSiteChild::~QuoteSiteChild() {
  // A pid of -1 passed to kill() would signal every process the user may signal. The wait after
  // the signal reaps the child, so no zombie stays behind.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

namespace {
size_t AppendBody(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  // libcurl treats any other count than the one it passed in as a write error and ends the
  // transfer.
  return size * count;
}
}  // namespace

long QuoteSiteChild::Stat(const std::string& name) const {
  std::string body;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return -1;
  const std::string url = "http://127.0.0.1:" + std::to_string(port_) + "/_stats";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  const CURLcode result = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (result != CURLE_OK) return -1;
  std::smatch match;
  // Takes the first match: for the name `hits`, a body with `"hits": 12` gives 12. A missing name
  // or a value that does not start with a digit gives -1.
  if (!std::regex_search(body, match, std::regex("\"" + name + "\"\\s*:\\s*(\\d+)"))) return -1;
  return std::stol(match[1]);
}

}  // namespace vantrel
