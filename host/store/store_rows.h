// Reading the store's rows against its bounds: a row within them becomes a record; a row past
// them becomes a line that names it and says how to remove it, so that one bad row never keeps
// the others from being served.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/store/store.h"
#include "platform/sqlite/statement.h"

namespace vantrel::sidebar {

// "12 bytes".
std::string ByteCount(std::size_t count);

// Why a text column is past its bounds; empty when it is within them.
std::string TextProblem(const sqlite::Statement& row, int column, const char* what);

// Gathers the lines about rows past the bounds, one a row up to kMaxLines, then a count.
class LeftOutLines {
 public:
  static constexpr std::size_t kMaxLines = 32;

  // lines may be null: nothing is gathered then.
  LeftOutLines(std::vector<std::string>* lines, const std::string& path) : lines_(lines), path_(path) {}
  ~LeftOutLines();
  LeftOutLines(const LeftOutLines&) = delete;
  LeftOutLines& operator=(const LeftOutLines&) = delete;

  // A row of table, left out because of why. A row with a name it can be given to `removal`
  // (a command) is named by it; any other by its rowid, with the SQL that deletes it.
  void Add(const char* kind, const char* table, std::int64_t rowid, std::optional<std::string_view> name,
           const std::string& why, const char* removal);

 private:
  std::vector<std::string>* lines_;
  const std::string& path_;
  std::size_t uncounted_ = 0;
};

// The columns an instance is read with, for a statement that goes on with WHERE or ORDER BY;
// ?1 is the largest settings stream read.
extern const char* const kInstanceColumns;
constexpr int kInstanceRowidColumn = 9;

// Reads the instance the statement stands on; why is set instead when it is past the bounds.
void ReadInstance(const sqlite::Statement& row, InstanceRecord& record, std::string& why);
// The name column when it is text.
std::optional<std::string_view> NameOf(const sqlite::Statement& row);

}  // namespace vantrel::sidebar
