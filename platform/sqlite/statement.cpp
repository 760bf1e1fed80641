#include "platform/sqlite/statement.h"

namespace vantrel::sqlite {

Statement::Statement(Database& db, const char* sql, Lifetime lifetime) {
  if (lifetime == kCached) {
    int rc = SQLITE_OK;
    s_ = db.Cached(sql, rc);
    Note(rc);
  } else {
    Note(sqlite3_prepare_v2(db.Handle(), sql, -1, owned_.put(), nullptr));
    s_ = owned_.get();
  }
  // An empty statement (only blanks or a comment) prepares to nothing and has nothing to step.
  if (s_ == nullptr) Note(SQLITE_MISUSE);
}

Statement::~Statement() {
  if (s_ != nullptr && !owned_) {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
}

Statement& Statement::Bind(int index, std::int64_t value) {
  if (Ok()) Note(sqlite3_bind_int64(s_, index, value));
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // A null pointer would bind NULL, which an empty view may carry.
  const char* data = text.data() != nullptr ? text.data() : "";
  if (Ok()) Note(sqlite3_bind_text64(s_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

Statement& Statement::Bind(int index, std::span<const std::uint8_t> bytes) {
  if (!Ok()) return *this;
  if (bytes.empty()) {
    Note(sqlite3_bind_zeroblob(s_, index, 0));
  } else {
    Note(sqlite3_bind_blob64(s_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
  }
  return *this;
}

int Statement::Step() { return Ok() ? sqlite3_step(s_) : status_; }

std::string_view Statement::Text(int column) const {
  // The pointer first, then its length, as SQLite asks.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
  if (text == nullptr) return {};
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(s_, column))};
}

std::span<const std::uint8_t> Statement::Blob(int column) const {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(s_, column));
  if (data == nullptr) return {};
  return {data, static_cast<std::size_t>(sqlite3_column_bytes(s_, column))};
}

// The type is asked before anything reads the value, since reading converts it.
std::optional<std::string_view> Statement::TextWithin(int column, std::size_t maxBytes) const {
  if (Type(column) != SQLITE_TEXT) return std::nullopt;
  const std::string_view text = Text(column);
  if (text.size() > maxBytes) return std::nullopt;
  return text;
}

std::optional<std::span<const std::uint8_t>> Statement::BlobWithin(int column, std::size_t maxBytes) const {
  const int type = Type(column);
  if (type != SQLITE_BLOB && type != SQLITE_NULL) return std::nullopt;
  const std::span<const std::uint8_t> bytes = Blob(column);
  if (bytes.size() > maxBytes) return std::nullopt;
  return bytes;
}

}  // namespace vantrel::sqlite
