// The registry: HKEY_CLASSES_ROOT and HKEY_CURRENT_USER, stored in SQLite.
//
// Replaces: the Win32 registry calls the system and the platform layer make (the W forms and the
// A forms below). Keys hold subkeys and typed values; key and value names compare without regard
// to ASCII case and keep the case they were first written in; subkeys and values enumerate in
// that case-insensitive order, so listings are stable. Every change is one SQLite transaction, so
// a process killed at any moment leaves the old state or the new one, never half of a change; the
// database is in WAL mode with a busy timeout, so processes and threads writing at once all
// succeed, one after the other. vantrel::RegistryTransaction (transaction.h) groups several
// changes of one thread into one.
// The store is the file that VANTREL_REGISTRY names; without it,
// $XDG_CONFIG_HOME/vantrel/registry.sqlite3 (~/.config when XDG_CONFIG_HOME is unset). The file and
// its folder are made on first use. A store that cannot be written (the file or its folder
// read-only, the disk full) is opened for reading: lookups go on, and every change fails with
// ERROR_ACCESS_DENIED and a debug line naming the file. A changed VANTREL_REGISTRY takes effect at
// a thread's next call outside a transaction; handles opened on the earlier file are then refused.
// Leaves out: other hives (HKEY_LOCAL_MACHINE and friends), the merge of the per-user classes into
// HKEY_CLASSES_ROOT, security descriptors, volatile keys (stored like the others), symbolic
// links, the 32/64-bit views (the KEY_WOW64 flags are ignored), change notification, key classes
// (accepted, not stored), case folding beyond ASCII.
// Limits: a key name component kMaxKeyNameChars characters, a value name kMaxValueNameChars, a
// value kMaxValueBytes bytes, a path kMaxKeyDepth levels; a name may not hold an unpaired
// surrogate; past any of these a call fails with ERROR_INVALID_PARAMETER.
// Fails: each call returns a Win32 error code (LSTATUS) and never sets the last error:
// ERROR_FILE_NOT_FOUND for a missing key or value, ERROR_MORE_DATA with the size needed for a short
// buffer, ERROR_INVALID_PARAMETER for malformed paths and arguments, ERROR_INVALID_HANDLE for a
// handle that is not open, ERROR_KEY_DELETED for a key deleted since it was opened,
// ERROR_ACCESS_DENIED for a write through a handle opened without the right, deleting a key that
// has subkeys, or any change to a store open for reading only; ERROR_DISK_FULL when the disk has no
// room for a change (nothing of it is kept); ERROR_UNSUPPORTED_TYPE when RegGetValue's type filter
// refuses the value; and ERROR_REGISTRY_IO_FAILED, ERROR_CANTREAD or ERROR_CANTWRITE when the store
// cannot be opened, read or written, each with one debug line that says why.
#pragma once

#include "platform/base/errors.h"
#include "platform/base/unique_any.h"
#include "platform/base/wintypes.h"

using HKEY = struct HKEY__*;
using PHKEY = HKEY*;
using LSTATUS = LONG;
using REGSAM = DWORD;

// The predefined keys, sign-extended as on 64-bit Windows.
inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000000u)));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000001u)));

constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_BADDB = 1009;
constexpr DWORD ERROR_BADKEY = 1010;
constexpr DWORD ERROR_CANTOPEN = 1011;
constexpr DWORD ERROR_CANTREAD = 1012;
constexpr DWORD ERROR_CANTWRITE = 1013;
constexpr DWORD ERROR_REGISTRY_CORRUPT = 1015;
constexpr DWORD ERROR_REGISTRY_IO_FAILED = 1016;
constexpr DWORD ERROR_KEY_DELETED = 1018;
constexpr DWORD ERROR_UNSUPPORTED_TYPE = 1630;

// Value types. Any type number may be stored; these are the ones with a meaning here.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights; a handle allows what it was opened with (the predefined keys allow all).
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM DELETE = 0x00010000;
constexpr REGSAM READ_CONTROL = 0x00020000;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;
constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0x0;
constexpr DWORD REG_OPTION_VOLATILE = 0x1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// RegGetValue type filter and options.
constexpr DWORD RRF_RT_REG_NONE = 0x00000001;
constexpr DWORD RRF_RT_REG_SZ = 0x00000002;
constexpr DWORD RRF_RT_REG_EXPAND_SZ = 0x00000004;
constexpr DWORD RRF_RT_REG_BINARY = 0x00000008;
constexpr DWORD RRF_RT_REG_DWORD = 0x00000010;
constexpr DWORD RRF_RT_REG_MULTI_SZ = 0x00000020;
constexpr DWORD RRF_RT_REG_QWORD = 0x00000040;
constexpr DWORD RRF_RT_DWORD = RRF_RT_REG_BINARY | RRF_RT_REG_DWORD;
constexpr DWORD RRF_RT_QWORD = RRF_RT_REG_BINARY | RRF_RT_REG_QWORD;
constexpr DWORD RRF_RT_ANY = 0x0000FFFF;
constexpr DWORD RRF_NOEXPAND = 0x10000000;
constexpr DWORD RRF_ZEROONFAILURE = 0x20000000;

namespace vantrel {
constexpr DWORD kMaxKeyNameChars = 255;
constexpr DWORD kMaxValueNameChars = 16383;
constexpr DWORD kMaxValueBytes = 1u << 20;
constexpr DWORD kMaxKeyDepth = 512;
}  // namespace vantrel

struct SECURITY_ATTRIBUTES;

// subKey: a path of names joined by backslashes below key ("" or, where allowed, null means key
// itself). Every missing key on the path is made.
extern "C" LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                                   REGSAM access, SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition);
extern "C" LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                                   REGSAM access, SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition);
extern "C" LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
extern "C" LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
extern "C" LSTATUS RegCloseKey(HKEY key);

// name null or "" is the key's default value. String types are stored as given (UTF-16 bytes,
// the NUL included by convention); the A form converts them from the ANSI code page.
extern "C" LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD bytes);
extern "C" LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD bytes);
// data null with bytes given asks for the size; the stored bytes come back as they are (a string
// is NUL-terminated only if it was stored so).
extern "C" LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                    LPDWORD bytes);
extern "C" LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                    LPDWORD bytes);
// Reads a value of key\subKey (subKey may be null) if its type passes the RRF_RT_* filter.
// Strings always come back NUL-terminated; REG_EXPAND_SZ is expanded from the environment (and
// then reported as REG_SZ) unless RRF_NOEXPAND is given.
extern "C" LSTATUS RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR name, DWORD flags, LPDWORD type, PVOID data,
                                LPDWORD bytes);
extern "C" LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name);
extern "C" LSTATUS RegDeleteValueA(HKEY key, LPCSTR name);
// Deletes key\subKey with its values; it must have no subkeys.
extern "C" LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
extern "C" LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey);
// Deletes key\subKey with everything below it; with subKey null, empties key itself.
extern "C" LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey);
extern "C" LSTATUS RegDeleteTreeA(HKEY key, LPCSTR subKey);
// nameChars: the buffer's size in characters on input, the name's length without its NUL on
// output; on ERROR_MORE_DATA it is set to the size needed, NUL included.
extern "C" LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved,
                                 LPWSTR keyClass, LPDWORD classChars, FILETIME* lastWrite);
extern "C" LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved,
                                 LPDWORD type, LPBYTE data, LPDWORD bytes);
extern "C" LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classChars, LPDWORD reserved,
                                    LPDWORD subKeys, LPDWORD maxSubKeyChars, LPDWORD maxClassChars, LPDWORD values,
                                    LPDWORD maxValueNameChars, LPDWORD maxValueBytes, LPDWORD securityBytes,
                                    FILETIME* lastWrite);

namespace vantrel {

// Owns an open key and closes it.
using UniqueHkey = UniqueAny<HKEY, RegCloseKey>;

}  // namespace vantrel
