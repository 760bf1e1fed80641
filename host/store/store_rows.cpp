/*
 * Judges store rows against the bounds and yields either a filled record or a line explaining why
 * the row was left out. The reason from ReadInstance and the name from NameOf are what
 * LeftOutLines::Add builds its line from, together with the rowid. The closing count is appended
 * only by the LeftOutLines destructor, so the list is complete once that object is gone.
 */
#include "host/store/store_rows.h"

#include <sqlite3.h>

namespace vantrel::sidebar {

namespace {

// A name longer than this is not repeated in a message; the row is named by its rowid.
constexpr std::size_t kMaxQuotedNameBytes = 1u << 16;

// name as one word for a POSIX shell.
std::string ShellQuoted(std::string_view name) {
  // A quote inside the name closes the word, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  std::string quoted = "'";
  for (const char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string ByteCount(std::size_t count) { return std::to_string(count) + " bytes"; }

std::string TextProblem(const sqlite::Statement& row, int column, const char* what) {
  if (row.Type(column) != SQLITE_TEXT) return std::string(what) + " is not text";
  // The bound counts bytes, not characters: 4096 passes, 4097 is refused.
  const std::size_t bytes = row.Text(column).size();
  if (bytes > kMaxTextBytes) return std::string(what) + " is " + ByteCount(bytes) + ", more than the " +
                                    ByteCount(kMaxTextBytes) + " the store keeps";
  return {};
}

LeftOutLines::~LeftOutLines() {
  // Writes through a pointer and a reference, so the list and the path must outlive this object.
  // Starting from an empty list, 40 rows give 32 lines and then "and 8 more rows".
  if (lines_ != nullptr && uncounted_ > 0)
    lines_->push_back("and " + std::to_string(uncounted_) + " more rows of the store " + path_ +
                      " are past its bounds (remove some of those above first)");
}

void LeftOutLines::Add(const char* kind, const char* table, std::int64_t rowid, std::optional<std::string_view> name,
                       const std::string& why, const char* removal) {
  if (lines_ == nullptr) return;
  // Tests the caller's whole list, so lines already in it before this object was made use up the
  // allowance too.
  if (lines_->size() >= kMaxLines) {
    ++uncounted_;
    return;
  }
  std::string line = std::string(kind) + " ";
  if (removal != nullptr && name && name->size() <= kMaxQuotedNameBytes) {
    line += ShellQuoted(*name) + " is left out: " + why + "; remove it with: " + removal + " " + ShellQuoted(*name);
  } else {
    line += "in row " + std::to_string(rowid) + " is left out: " + why + "; remove it with: sqlite3 " +
            ShellQuoted(path_) + " \"DELETE FROM " + table + " WHERE rowid = " + std::to_string(rowid) + "\"";
  }
  lines_->push_back(std::move(line));
}

// ReadInstance and kInstanceRowidColumn address these columns by number, so order and numbers must
// change together. The CASE returns NULL for a stream longer than ?1, while length(settings) still
// reports its real size for the message.
const char* const kInstanceColumns =
    "SELECT name, clsid, position, revision, refusal, typeof(settings), length(settings),"
    " CASE WHEN length(settings) <= ?1 THEN settings END, coalesce(length(refused), 0), rowid FROM instances";

void ReadInstance(const sqlite::Statement& row, InstanceRecord& record, std::string& why) {
  why = TextProblem(row, 0, "its name");
  if (why.empty()) why = TextProblem(row, 1, "its CLSID");
  const std::string_view type = row.Text(5);
  const auto bytes = static_cast<std::size_t>(row.Int(6));
  if (why.empty() && type != "blob" && type != "null") why = "its settings are not a byte stream";
  if (why.empty() && bytes > kMaxSettingsBytes)
    why = "its settings are " + ByteCount(bytes) + ", more than the " + ByteCount(kMaxSettingsBytes) + " the store keeps";
  // Leaves before any field is assigned, so a refused row does not alter the caller's record.
  if (!why.empty()) return;
  record.name.assign(row.Text(0));
  record.clsid.assign(row.Text(1));
  // Relies on ?1 being at least kMaxSettingsBytes; with a smaller value, a stream between the two
  // would pass the size check yet arrive here as NULL.
  const std::span<const std::uint8_t> settings = row.Blob(7);
  record.settings.assign(settings.begin(), settings.end());
  record.order = row.Int(2);
  record.revision = row.Int(3);
  // The store's own note: kept within bounds by cutting rather than refusing the instance.
  if (row.Type(4) == SQLITE_TEXT) record.refusal.assign(row.Text(4).substr(0, kMaxTextBytes));
  record.keptRefusedBytes = static_cast<std::size_t>(row.Int(8));
}

// A row without a text name gives nullopt, which makes LeftOutLines::Add fall back to the rowid.
// The view does not own its bytes, so use it before the statement moves on.
std::optional<std::string_view> NameOf(const sqlite::Statement& row) {
  if (row.Type(0) != SQLITE_TEXT) return std::nullopt;
  return row.Text(0);
}

}  // namespace vantrel::sidebar
