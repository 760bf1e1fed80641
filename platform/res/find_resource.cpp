// FindResource and the calls on the handle it returns.
#include <algorithm>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/res/module_table.h"
#include "platform/res/resources.h"

namespace vantrel::res {
namespace {

// Stored names are at most this long, so reading a longer one can stop one unit after it: the
// text read cannot match.
constexpr std::size_t kMaxNameLength = blob::kMaxOrdinal;

// The key for a name argument's text; the text it views is kept in `kept`.
ResourceKey TextKey(std::u16string text, std::u16string& kept) {
  // "#123" names the ordinal 123.
  if (text.size() >= 2 && text.size() <= 6 && text[0] == u'#' &&
      std::all_of(text.begin() + 1, text.end(), [](char16_t c) { return IsAsciiDigit(c); })) {
    std::uint32_t value = 0;
    // At most five digits get here, so the value stays below 100000 and cannot overflow; "#65536"
    // exceeds kMaxOrdinal and is looked up as a name.
    for (std::size_t i = 1; i < text.size(); ++i) value = value * 10 + (text[i] - u'0');
    if (value <= blob::kMaxOrdinal) return {true, static_cast<std::uint16_t>(value), {}};
  }
  for (char16_t& c : text) c = ToUpperAscii(c);
  // The key views `kept`, not the local text, so `kept` must outlive the key.
  kept = std::move(text);
  return {false, 0, kept};
}

std::u16string BoundedText(LPCWSTR text) {
  std::u16string out;
  for (std::size_t i = 0; text[i] != 0 && i <= kMaxNameLength; ++i) out.push_back(text[i]);
  return out;
}

// Each byte becomes one UTF-16 unit. The cast to unsigned char keeps bytes from 0x80 up from
// turning negative where char is signed.
std::u16string BoundedText(LPCSTR text) {
  std::u16string out;
  for (std::size_t i = 0; text[i] != 0 && i <= kMaxNameLength; ++i)
    out.push_back(Cp1252ToWide(static_cast<unsigned char>(text[i])));
  return out;
}

template <class Char>
ResourceKey KeyFor(const Char* name, std::u16string& kept) {
  // A pointer value below 0x10000 is an ordinal and must not be dereferenced, so this test comes
  // before any read; null becomes ordinal 0.
  if (IS_INTRESOURCE(name)) return {true, static_cast<std::uint16_t>(reinterpret_cast<ULONG_PTR>(name)), {}};
  return TextKey(BoundedText(name), kept);
}

template <class Char>
HRSRC Find(HMODULE module, const Char* name, const Char* type) {
  const std::optional<BlobView> blob = FindModuleBlob(module);
  if (!blob) return nullptr;
  // These hold the texts the keys view, and so must live until FindEntry has returned.
  std::u16string nameText, typeText;
  const ResourceKey nameKey = KeyFor(name, nameText);
  const ResourceKey typeKey = KeyFor(type, typeText);
  // The handle is the address of the entry inside the blob's own table, which EntryAt later maps
  // back; nothing is allocated for it.
  return reinterpret_cast<HRSRC>(const_cast<blob::Entry*>(FindEntry(*blob, nameKey, typeKey)));
}

}  // namespace

// Scans in table order and returns the first match. typeSeen separates the two errors: the type
// exists without that name, or no entry has the type.
const blob::Entry* FindEntry(const BlobView& blob, const ResourceKey& name, const ResourceKey& type) {
  bool typeSeen = false;
  for (const blob::Entry& entry : blob.Entries()) {
    if (!blob.Matches(entry.type, type)) continue;
    typeSeen = true;
    if (blob.Matches(entry.name, name)) return &entry;
  }
  SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

namespace {

// The entry behind `resource` and its blob, when `module` (null: the executable) registered it.
const blob::Entry* Resolve(HMODULE module, HRSRC resource, std::optional<BlobView>& blob) {
  blob = FindModuleBlob(module);
  const blob::Entry* entry = blob ? blob->EntryAt(resource) : nullptr;
  // Replaces the error FindModuleBlob may have set, so a module without resources also reports an
  // invalid handle.
  if (entry == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return entry;
}

}  // namespace
}  // namespace vantrel::res

using namespace vantrel::res;

extern "C" HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) { return Find(module, name, type); }

extern "C" HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) { return Find(module, name, type); }

extern "C" HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  std::optional<BlobView> blob;
  const blob::Entry* entry = Resolve(module, resource, blob);
  // The bytes lie in the module's blob, not in the local view, so the pointer outlives this call.
  return entry == nullptr ? nullptr : const_cast<std::uint8_t*>(blob->Data(*entry).data());
}

extern "C" LPVOID LockResource(HGLOBAL data) { return data; }

// 0 stands for failure and also for an empty resource.
extern "C" DWORD SizeofResource(HMODULE module, HRSRC resource) {
  std::optional<BlobView> blob;
  const blob::Entry* entry = Resolve(module, resource, blob);
  return entry == nullptr ? 0 : entry->size;
}

// FALSE is the success value of this call; LoadResource allocates nothing, so there is nothing to
// free.
extern "C" BOOL FreeResource(HGLOBAL) { return FALSE; }
