// Owners of SQLite's own handles: a connection closes, a statement is finalized.
#pragma once

#include <sqlite3.h>

#include "platform/base/unique_any.h"

namespace vantrel::sqlite {

// sqlite3_close_v2 lets the connection go once its last statement is finalized, whatever the order.
using UniqueDatabase = UniqueAny<sqlite3*, sqlite3_close_v2>;
using UniqueStatement = UniqueAny<sqlite3_stmt*, sqlite3_finalize>;

}  // namespace vantrel::sqlite
