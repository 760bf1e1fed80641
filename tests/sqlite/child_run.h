// Test support: a body of test code run in a forked child, for what a test process must not do
// to itself (give up root, mount a file system of its own).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace vantrel::sqlite::testing {

// Runs body in a child process and returns what it returned: the child's report, which the
// parent checks, since the child's own test assertions would go unseen. A child that dies
// reports "child died".
std::string RunInChild(const std::function<std::string()>& body);

// The user whose file permissions the tests check: the caller when it is not root, else nobody.
uid_t UnprivilegedUid();

// In a child: becomes UnprivilegedUid() (with its group, no others). False with why set when it
// cannot.
bool BecomeUnprivileged(std::string& why);

// In a child: whether permissions hold for this process on folder's file system: a file it
// makes there and sets read-only cannot then be opened for writing. False with why set when
// they do not (root, or a file system that ignores modes).
bool PermissionsApply(const std::string& folder, std::string& why);

// Gives path and everything below it to UnprivilegedUid().
void GiveToUnprivileged(const std::string& path);

}  // namespace vantrel::sqlite::testing
