/*
 * Keeps the registered plug-ins and the sidebar's instances in an SQLite database, over one
 * connection per Store. Open prepares the layout before a Store exists, so the other methods can
 * count on the tables. A method that returns false has gone through Fail or Refuse, which record
 * the kind of failure and its message; a row that is merely absent is mostly told through a found
 * flag. Reads check each row and leave out the ones they cannot use, and saves of settings are
 * guarded by a revision number.
 */
#include "host/store/store.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "host/store/store_rows.h"
#include "host/store/store_schema.h"
#include "platform/sqlite/sqlite.h"

namespace vantrel::sidebar {

std::string Store::DefaultPath() {
  // A non-empty override is the database file itself, not a directory; an empty one counts as
  // unset.
  if (const char* file = std::getenv("VANTREL_SIDEBAR_STORE"); file != nullptr && *file != '\0') return file;
  // A relative XDG_DATA_HOME is passed over, and HOME decides instead. With /data here the store
  // is /data/vantrel/sidebar.db; with neither variable usable the path starts at the current
  // directory.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/')
    return std::string(data) + "/vantrel/sidebar.db";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/.local/share/vantrel/sidebar.db";
}

// Gives null and fills error when the file cannot be opened or its layout cannot be prepared. The
// connection moves into the Store only after both steps, so no Store stands on a half-prepared
// database.
std::unique_ptr<Store> Store::Open(const std::string& path, std::string& error, int waitMs) {
  sqlite::Database db;
  std::string why;
  if (const int rc = db.Open(path, {.busyTimeoutMs = waitMs}, why); rc != SQLITE_OK) {
    error = "cannot open the sidebar store " + path + ": " + why;
    return nullptr;
  }
  if (!PrepareLayout(db, path, error)) return nullptr;
  return std::unique_ptr<Store>(new Store(path, std::move(db)));
}

Store::~Store() = default;

// Takes the message from the connection as it is now, so call it before another statement runs
// there and replaces the error.
bool Store::Fail(const char* what, int rc) { return Fail(what, rc, SqliteMessage(db_, rc)); }

// For callers that hold a message already, such as a transaction's own. The result is false in
// every case, which lets a caller record the failure and leave in one return.
bool Store::Fail(const char* what, int rc, const std::string& given) {
  const std::string message = Cause(db_, rc, given);
  failure_ = FailureOf(rc);
  switch (failure_) {
    case StoreFailure::kLocked:
      error_ = std::string(what) + ": " + LockedMessage(path_);
      break;
    case StoreFailure::kDamaged:
      error_ = std::string(what) + ": the sidebar store " + path_ + " is damaged: " + message;
      break;
    default:
      error_ = std::string(what) + " in the sidebar store " + path_ + ": " + message;
      break;
  }
  return false;
}

// For limits and conflicts the store decides itself, where there is no SQLite code to translate.
bool Store::Refuse(StoreFailure failure, std::string error) {
  failure_ = failure;
  error_ = std::move(error);
  return false;
}

// Exactly kMaxSettingsBytes still passes. Both callers ask before they open a transaction, so
// oversized settings never wait for a lock.
bool Store::CheckSettings(const std::string& name, std::size_t bytes) {
  if (bytes <= kMaxSettingsBytes) return true;
  return Refuse(StoreFailure::kLimit, "the settings of " + name + " are " + ByteCount(bytes) + ", more than the " +
                                          ByteCount(kMaxSettingsBytes) + " the store keeps; nothing was saved");
}

bool Store::PutPlugin(const DisplayPlugin& plugin) {
  constexpr const char* kWhat = "cannot register the plug-in";
  const std::pair<const char*, const std::string*> texts[] = {
      {"CLSID", &plugin.clsid}, {"title", &plugin.title}, {"description", &plugin.description}, {"icon", &plugin.icon}};
  for (const auto& [field, text] : texts) {
    // The CLSID is one of the texts checked here and may be the oversized one, so the message
    // quotes only its first 64 bytes.
    if (text->size() > kMaxTextBytes)
      return Refuse(StoreFailure::kLimit, std::string(kWhat) + " " + plugin.clsid.substr(0, 64) + ": its " + field +
                                              " is " + ByteCount(text->size()) + ", more than the " + ByteCount(kMaxTextBytes) +
                                              " the store keeps");
  }
  // Holds the count and the insert together; each return before Commit abandons both.
  sqlite::Transaction transaction(db_);
  if (transaction.Status() != SQLITE_OK) return Fail(kWhat, transaction.Status(), transaction.Error());
  // The plug-in's own row is not counted, so one that is already registered can register again
  // when the store is full. Only a further CLSID is refused once kMaxPlugins others are there.
  sqlite::Statement others(db_, "SELECT count(*) FROM plugins WHERE clsid <> ?");
  int rc = others.Bind(1, plugin.clsid).Step();
  if (rc != SQLITE_ROW) return Fail(kWhat, rc);
  if (static_cast<std::size_t>(others.Int(0)) >= kMaxPlugins)
    return Refuse(StoreFailure::kLimit, std::string(kWhat) + " " + plugin.clsid + ": the sidebar keeps at most " +
                                            std::to_string(kMaxPlugins) + " display plug-ins; unregister one first");
  // REPLACE swaps out a conflicting row whole, so a repeated registration brings its new title,
  // description and icon instead of failing.
  sqlite::Statement put(db_, "INSERT OR REPLACE INTO plugins(clsid, title, description, icon) VALUES(?, ?, ?, ?)");
  put.Bind(1, plugin.clsid).Bind(2, plugin.title).Bind(3, plugin.description).Bind(4, plugin.icon);
  if ((rc = put.Step()) != SQLITE_DONE) return Fail(kWhat, rc);
  if ((rc = transaction.Commit()) != SQLITE_OK) return Fail(kWhat, rc, transaction.Error());
  return true;
}

// A CLSID that is not stored deletes nothing and still counts as success, so removing twice does
// no harm.
bool Store::RemovePlugin(const std::string& clsid) {
  sqlite::Statement remove(db_, "DELETE FROM plugins WHERE clsid = ?");
  if (const int rc = remove.Bind(1, clsid).Step(); rc != SQLITE_DONE) return Fail("cannot remove the plug-in", rc);
  return true;
}

// A row with a problem does not fail the call: it is skipped and gets a line in leftOut, if the
// caller passed one. Only the first problem of a row is told.
bool Store::Plugins(std::vector<DisplayPlugin>& out, std::vector<std::string>* leftOut) {
  out.clear();
  if (leftOut != nullptr) leftOut->clear();
  LeftOutLines lines(leftOut, path_);
  sqlite::Statement list(db_, "SELECT clsid, title, description, icon, rowid FROM plugins ORDER BY clsid");
  int rc;
  while ((rc = list.Step()) == SQLITE_ROW) {
    std::string why = TextProblem(list, 0, "its CLSID");
    if (why.empty()) why = TextProblem(list, 1, "its title");
    if (why.empty()) why = TextProblem(list, 2, "its description");
    if (why.empty()) why = TextProblem(list, 3, "its icon");
    // Counts the rows accepted so far, so a skipped row takes no place. As the list is ordered by
    // CLSID, the highest ones fall out when there are too many.
    if (why.empty() && out.size() == kMaxPlugins)
      why = "the sidebar keeps at most " + std::to_string(kMaxPlugins) + " display plug-ins";
    if (!why.empty()) {
      // A registration goes with its plug-in's unregistration; by hand it is a row of plugins.
      lines.Add("the display plug-in", "plugins", list.Int(4), std::nullopt, why, nullptr);
      continue;
    }
    out.push_back({std::string(list.Text(0)), std::string(list.Text(1)), std::string(list.Text(2)),
                   std::string(list.Text(3))});
  }
  // The loop also ends on an error, and out may then hold part of the list.
  if (rc != SQLITE_DONE) return Fail("cannot read the plug-ins", rc);
  return true;
}

// Searches what Plugins accepts, so a row left out there counts as not found. The comparison is
// exact, letter case included, and out stays as it was when nothing matches.
bool Store::FindPlugin(const std::string& clsid, DisplayPlugin& out, bool& found) {
  found = false;
  std::vector<DisplayPlugin> all;
  if (!Plugins(all)) return false;
  for (DisplayPlugin& plugin : all) {
    if (plugin.clsid == clsid) {
      out = std::move(plugin);
      found = true;
    }
  }
  return true;
}

// The cheap checks on the texts come first and the query for room last. The length is checked
// before the name or CLSID goes into a message or the database.
bool Store::CheckNewInstance(const std::string& name, const std::string& clsid) {
  if (name.empty()) return Refuse(StoreFailure::kLimit, "an instance needs a name");
  if (name.size() > kMaxTextBytes)
    return Refuse(StoreFailure::kLimit, "the name of an instance is at most " + ByteCount(kMaxTextBytes) +
                                            "; this one is " + ByteCount(name.size()));
  for (const char c : name) {
    // Plain char may be signed: the UTF-8 byte 0xC3 would then be -61, fall below 0x20 and get an
    // accented name refused. As unsigned it is 195 and passes.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      return Refuse(StoreFailure::kLimit, "the name of an instance is one line of text without control characters");
  }
  if (clsid.size() > kMaxTextBytes)
    return Refuse(StoreFailure::kLimit, "the CLSID of " + name + " is " + ByteCount(clsid.size()) + ", more than the " +
                                            ByteCount(kMaxTextBytes) + " the store keeps");
  return CheckRoom("cannot add the instance");
}

// The answer holds only as long as nobody else can insert, so AddInstance asks inside its
// transaction.
bool Store::CheckRoom(const char* what) {
  sqlite::Statement count(db_, "SELECT count(*) FROM instances");
  const int rc = count.Step();
  if (rc != SQLITE_ROW) return Fail(what, rc);
  if (static_cast<std::size_t>(count.Int(0)) < kMaxInstances) return true;
  return Refuse(StoreFailure::kLimit, "the sidebar keeps at most " + std::to_string(kMaxInstances) +
                                          " instances and the store holds " + std::to_string(count.Int(0)) +
                                          "; remove one first (sidebar --list names them, sidebar --remove NAME "
                                          "removes one)");
}

bool Store::AddInstance(const std::string& name, const std::string& clsid, std::span<const std::uint8_t> settings,
                        std::int64_t* revision) {
  constexpr const char* kWhat = "cannot add the instance";
  if (!CheckSettings(name, settings.size())) return false;
  sqlite::Transaction transaction(db_);
  if (transaction.Status() != SQLITE_OK) return Fail(kWhat, transaction.Status(), transaction.Error());
  // Inside the transaction, so that no other writer adds one between the count and the insert.
  if (!CheckNewInstance(name, clsid)) return false;
  // A new instance goes last. In an empty table max is NULL, so coalesce gives 0 and the position
  // is 1; with positions 1 and 3 left after a removal it is 4, and gaps are not filled.
  sqlite::Statement add(db_,
                        "INSERT INTO instances(name, clsid, settings, position, revision)"
                        " VALUES(?, ?, ?, (SELECT coalesce(max(position), 0) + 1 FROM instances), 1)");
  int rc = add.Bind(1, name).Bind(2, clsid).Bind(3, settings).Step();
  // The key itself detects a taken name, so no lookup is needed first. This code must be tested
  // before the general failure below, which would report it as a database error.
  if (rc == SQLITE_CONSTRAINT_PRIMARYKEY) return Refuse(StoreFailure::kTaken, "there is already an instance named " + name);
  if (rc != SQLITE_DONE) return Fail(kWhat, rc);
  if ((rc = transaction.Commit()) != SQLITE_OK) return Fail(kWhat, rc, transaction.Error());
  // Written only after the commit, so a failed add leaves the caller's value alone. It matches the
  // 1 in the INSERT.
  if (revision != nullptr) *revision = 1;
  return true;
}

bool Store::RemoveInstance(const std::string& name, bool& found) {
  found = false;
  sqlite::Statement remove(db_, "DELETE FROM instances WHERE name = ?");
  if (const int rc = remove.Bind(1, name).Step(); rc != SQLITE_DONE) return Fail("cannot remove the instance", rc);
  // Tells a deleted row from a name that was not there; both return true.
  found = db_.Changes() > 0;
  return true;
}

bool Store::Instances(std::vector<InstanceRecord>& out, std::vector<std::string>* leftOut) {
  out.clear();
  if (leftOut != nullptr) leftOut->clear();
  LeftOutLines lines(leftOut, path_);
  const std::string sql = std::string(kInstanceColumns) + " ORDER BY position";
  sqlite::Statement list(db_, sql.c_str());
  // The shared column text takes the settings bound as its first parameter, so it must be bound
  // before the first Step.
  list.Bind(1, static_cast<std::int64_t>(kMaxSettingsBytes));
  int rc;
  while ((rc = list.Step()) == SQLITE_ROW) {
    InstanceRecord record;
    std::string why;
    ReadInstance(list, record, why);
    // Rows come by position, so beyond the limit it is the last instances that are left out.
    if (why.empty() && out.size() == kMaxInstances)
      why = "the sidebar shows at most " + std::to_string(kMaxInstances) + " instances";
    if (!why.empty()) {
      lines.Add("the instance", "instances", list.Int(kInstanceRowidColumn), NameOf(list), why, "sidebar --remove");
      continue;
    }
    out.push_back(std::move(record));
  }
  if (rc != SQLITE_DONE) return Fail("cannot read the instances", rc);
  return true;
}

// A missing name is success with found false. A stored row that fails the checks is an error here,
// unlike in Instances, which skips it and goes on.
bool Store::FindInstance(const std::string& name, InstanceRecord& out, bool& found) {
  found = false;
  const std::string sql = std::string(kInstanceColumns) + " WHERE name = ?2";
  sqlite::Statement find(db_, sql.c_str());
  find.Bind(1, static_cast<std::int64_t>(kMaxSettingsBytes)).Bind(2, name);
  const int rc = find.Step();
  if (rc == SQLITE_DONE) return true;
  if (rc != SQLITE_ROW) return Fail("cannot read the instance", rc);
  std::string why;
  InstanceRecord record;
  ReadInstance(find, record, why);
  if (!why.empty()) {
    std::vector<std::string> line;
    // Borrows the line that Instances would write for this row, so both describe a bad row alike.
    LeftOutLines(&line, path_).Add("the instance", "instances", find.Int(kInstanceRowidColumn), NameOf(find), why, "sidebar --remove");
    return Refuse(StoreFailure::kLimit, line.front());
  }
  out = std::move(record);
  found = true;
  return true;
}

// Saves only if the stored revision is still the one the caller started from. Two processes that
// both read revision 7 cannot overwrite each other: the first save makes it 8, and the second
// matches no row and gets kChanged. On success revision moves on, so the caller can save again.
bool Store::SaveSettings(const std::string& name, std::span<const std::uint8_t> settings, std::int64_t& revision,
                         bool keepPrevious, const std::function<void()>& beforeCommit) {
  constexpr const char* kWhat = "cannot save the settings";
  if (!CheckSettings(name, settings.size())) return false;
  sqlite::Transaction transaction(db_);
  if (transaction.Status() != SQLITE_OK) return Fail(kWhat, transaction.Status(), transaction.Error());
  // The right-hand sides all read the row as it was before the update, so refused receives the
  // previous settings although the same statement replaces them. Without keepPrevious it stays as
  // it is.
  sqlite::Statement save(db_,
                         "UPDATE instances SET refused = CASE WHEN ?4 THEN settings ELSE refused END,"
                         " refusal = NULL, settings = ?1, revision = revision + 1 WHERE name = ?2 AND revision = ?3");
  int rc = save.Bind(1, settings).Bind(2, name).Bind(3, revision).Bind(4, std::int64_t{keepPrevious}).Step();
  if (rc != SQLITE_DONE) return Fail(kWhat, rc);
  // No row matched, either because the name is gone or because the revision moved on. The second
  // query, in the same transaction, tells which.
  if (db_.Changes() == 0) {
    sqlite::Statement stored(db_, "SELECT revision FROM instances WHERE name = ?");
    rc = stored.Bind(1, name).Step();
    if (rc == SQLITE_DONE) return Refuse(StoreFailure::kMissing, "there is no instance named " + name);
    if (rc != SQLITE_ROW) return Fail(kWhat, rc);
    return Refuse(StoreFailure::kChanged, "the settings of " + name +
                                              " were saved by another process meanwhile (revision " +
                                              std::to_string(stored.Int(0)) + ", this one started from " +
                                              std::to_string(revision) + ")");
  }
  // Runs with the row updated but not yet committed, and not at all for a refused save. The commit
  // can still fail afterwards, with the hook's work already done.
  if (beforeCommit) beforeCommit();
  if ((rc = transaction.Commit()) != SQLITE_OK) return Fail(kWhat, rc, transaction.Error());
  // Follows the revision + 1 of the UPDATE, and only once that is committed.
  ++revision;
  return true;
}

// For callers without a revision: it takes the current one and so replaces whatever was saved
// before. A save by another process between this read and the update is still caught as kChanged.
bool Store::SaveSettings(const std::string& name, std::span<const std::uint8_t> settings,
                         const std::function<void()>& beforeCommit) {
  sqlite::Statement stored(db_, "SELECT revision FROM instances WHERE name = ?");
  const int rc = stored.Bind(1, name).Step();
  if (rc == SQLITE_DONE) return Refuse(StoreFailure::kMissing, "there is no instance named " + name);
  if (rc != SQLITE_ROW) return Fail("cannot save the settings", rc);
  std::int64_t revision = stored.Int(0);
  return SaveSettings(name, settings, revision, false, beforeCommit);
}

// The revision ties the note to the settings that were refused; if newer ones were saved
// meanwhile, no row matches and the call still succeeds. The note does not raise the revision, so
// it upsets no pending save, and the next save clears it.
bool Store::NoteRefusal(const std::string& name, std::int64_t revision, const std::string& why) {
  sqlite::Statement note(db_, "UPDATE instances SET refusal = ?1 WHERE name = ?2 AND revision = ?3");
  const std::string_view text = std::string_view(why).substr(0, kMaxTextBytes);
  if (const int rc = note.Bind(1, text).Bind(2, name).Bind(3, revision).Step(); rc != SQLITE_DONE)
    return Fail("cannot note the refused settings", rc);
  return true;
}

// SQLite changes this number when another connection commits, not for this connection's own
// commits. Only values read through the same Store can be compared.
bool Store::DataVersion(std::int64_t& version) {
  sqlite::Statement read(db_, "PRAGMA data_version");
  const int rc = read.Step();
  if (rc != SQLITE_ROW) return Fail("cannot read the store's change counter", rc);
  version = read.Int(0);
  return true;
}

// Reads names and revisions without the settings, which is enough to see which instances were
// saved since a caller last looked.
bool Store::Revisions(std::vector<std::pair<std::string, std::int64_t>>& out) {
  out.clear();
  sqlite::Statement list(db_, "SELECT name, revision FROM instances ORDER BY position");
  int rc;
  while ((rc = list.Step()) == SQLITE_ROW) {
    // A name past the bounds belongs to no running instance.
    if (TextProblem(list, 0, "").empty()) out.emplace_back(std::string(list.Text(0)), list.Int(1));
  }
  if (rc != SQLITE_DONE) return Fail("cannot read the instances' revisions", rc);
  return true;
}

}  // namespace vantrel::sidebar
