// RAII owners for SQLite handles (internal to platform/registry).
#pragma once

#include <sqlite3.h>

#include <memory>

namespace vantrel::registry {

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using PreparedStatement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

}  // namespace vantrel::registry
