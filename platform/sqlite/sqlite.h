// The SQLite kit: what the registry and the sidebar's store both need of an SQLite file.
//
// Wraps: opening a file read-write with the settings a caller asks for (folders made, busy
// timeout, write-ahead log, foreign keys, one thread per connection), or for reading only when
// the file, its folder or a full disk allow no more; owners for the connection and its
// statements (UniqueDatabase, UniqueStatement), statements that bind, step and read columns
// (once, or kept prepared by the connection and reset after each use), bounded column readers
// for outside data, transactions that nest as savepoints and roll back unless committed, read
// transactions that see one snapshot, and busy handling: SQLite's busy handler waits up to the
// timeout, and the calls that take a lock (BEGIN IMMEDIATE, the first read of a snapshot, the
// setup pragmas, the version read) retry busy answers until it.
// Leaves out: schemas and their versions beyond reading PRAGMA user_version, results of
// sqlite3_exec, named parameters, floating-point and NULL binds, incremental blob I/O, backups,
// sharing one connection between threads at once. A Database and its statements belong to one
// thread at a time.
// Fails: every call answers an SQLite result code (extended codes are on) and throws nothing;
// the caller maps it to its own errors. Open sets a line that says what went wrong; otherwise
// Database::Message() tells the last failure until the next call, and a Transaction keeps its
// own. A statement that did not prepare, or a parameter that did not bind, is reported by Step
// with that first code, and the statement is not run.
#pragma once

#include "platform/sqlite/database.h"
#include "platform/sqlite/owners.h"
#include "platform/sqlite/statement.h"
#include "platform/sqlite/transaction.h"
