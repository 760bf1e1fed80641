// One statement: bind its parameters, step it, read the row it stands on (see sqlite.h).
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/sqlite/database.h"
#include "platform/sqlite/owners.h"

namespace vantrel::sqlite {

class Statement {
 public:
  enum Lifetime {
    kOnce,    // prepared for this scope and finalized when it ends
    kCached,  // kept prepared by the database, keyed by the address of sql (a string literal)
  };

  // A cached statement is reset and unbound again when the scope ends, so the next scope finds
  // it fresh and no read stays open behind it.
  Statement(Database& db, const char* sql, Lifetime lifetime = kOnce);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // SQLITE_OK while the statement prepared and every parameter bound, else the first failure's
  // code; Step reports it rather than run a statement with a parameter missing.
  int Status() const { return status_; }
  bool Ok() const { return status_ == SQLITE_OK; }

  // Parameters count from 1. Text and bytes are copied. Empty text and empty bytes are stored as
  // such, never as NULL.
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view text);
  Statement& Bind(int index, std::span<const std::uint8_t> bytes);

  // SQLITE_ROW, SQLITE_DONE, or the error code (Status() when preparing or binding failed).
  int Step();

  // The current row's columns, counting from 0. Views stay valid until the next Step or the end
  // of the scope.
  int Type(int column) const { return sqlite3_column_type(s_, column); }
  std::int64_t Int(int column) const { return sqlite3_column_int64(s_, column); }
  std::string_view Text(int column) const;
  std::span<const std::uint8_t> Blob(int column) const;
  // A column read from outside data: the text, or nullopt when the value is not text or is longer
  // than maxBytes.
  std::optional<std::string_view> TextWithin(int column, std::size_t maxBytes) const;
  // The bytes (none for NULL), or nullopt when the value is neither a blob nor NULL or is longer
  // than maxBytes.
  std::optional<std::span<const std::uint8_t>> BlobWithin(int column, std::size_t maxBytes) const;

 private:
  void Note(int rc) {
    if (status_ == SQLITE_OK) status_ = rc;
  }

  UniqueStatement owned_;  // empty for a cached statement
  sqlite3_stmt* s_ = nullptr;
  int status_ = SQLITE_OK;
};

}  // namespace vantrel::sqlite
