// regdump [KEY]: prints every key and value below KEY (HKEY_CLASSES_ROOT\CLSID, HKCU\Software,
// ...), or the whole registry, one line each, in the registry's own order (names compared
// without case), from the store VANTREL_REGISTRY names. A key's line is its path; a value's line
// is its key's path, the value's name ("@" for the default value) and its data:
//   HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32 "ThreadingModel" = REG_SZ "Apartment"
// The whole dump reads one snapshot of the registry, so a program writing to it meanwhile (a
// server re-registering) is seen before or after its change, never half-way; taking the
// snapshot waits for a busy store up to the registry's timeout. Nothing is printed unless all of
// it was read.
// Exits 1 when KEY is not a key of the registry or the store cannot be read.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/wstring.h"
#include "platform/registry/key_path.h"
#include "platform/registry/registry.h"
#include "platform/registry/transaction.h"

namespace {

std::string Quoted(std::u16string_view text) {
  std::string out = "\"";
  for (char c : vantrel::WideToUtf8(text)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::u16string Units(const std::vector<BYTE>& data) {
  std::u16string text(data.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  return text;
}

std::string Hex(const std::vector<BYTE>& data) {
  std::string out;
  for (BYTE b : data) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", b);
    out += hex;
  }
  return out;
}

std::string Render(DWORD type, const std::vector<BYTE>& data) {
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      std::u16string text = Units(data);
      if (!text.empty() && text.back() == u'\0') text.pop_back();
      return std::string(type == REG_SZ ? "REG_SZ " : "REG_EXPAND_SZ ") + Quoted(text);
    }
    case REG_MULTI_SZ: {
      std::string out = "REG_MULTI_SZ";
      std::u16string text = Units(data);
      while (!text.empty() && text.back() == u'\0') text.pop_back();
      std::size_t at = 0;
      while (at <= text.size() && !text.empty()) {
        const std::size_t end = std::min(text.find(u'\0', at), text.size());
        out += " " + Quoted(std::u16string_view(text).substr(at, end - at));
        at = end + 1;
      }
      return out;
    }
    case REG_DWORD:
      if (data.size() == 4) {
        const DWORD v = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<DWORD>(data[3]) << 24);
        char text[40];
        std::snprintf(text, sizeof text, "REG_DWORD 0x%08x (%u)", v, v);
        return text;
      }
      return "REG_DWORD" + Hex(data);
    case REG_BINARY:
      return "REG_BINARY" + Hex(data);
    case REG_QWORD:
      return "REG_QWORD" + Hex(data);
    case REG_NONE:
      return "REG_NONE" + Hex(data);
    default:
      return "REG_TYPE(" + std::to_string(type) + ")" + Hex(data);
  }
}

// Appends key (open, named path) and everything below it to out; false when the store failed.
bool Dump(HKEY key, const std::u16string& path, std::string& out) {
  const std::string shown = vantrel::WideToUtf8(path);
  out += shown + "\n";
  DWORD maxName = 0, maxData = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName, &maxData, nullptr,
                       nullptr) != ERROR_SUCCESS)
    return false;
  for (DWORD i = 0;; ++i) {
    std::u16string name(maxName + 1, u'\0');
    std::vector<BYTE> data(maxData);
    DWORD chars = maxName + 1, bytes = maxData, type = 0;
    const LSTATUS status = RegEnumValueW(key, i, name.data(), &chars, nullptr, &type, data.data(), &bytes);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) return false;
    name.resize(chars);
    data.resize(bytes);
    out += shown + " " + (name.empty() ? std::string("@") : Quoted(name)) + " = " + Render(type, data) + "\n";
  }
  for (DWORD i = 0;; ++i) {
    char16_t name[vantrel::kMaxKeyNameChars + 1];
    DWORD chars = vantrel::kMaxKeyNameChars + 1;
    const LSTATUS status = RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) return false;
    vantrel::UniqueHkey child;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, child.put()) != ERROR_SUCCESS) return false;
    if (!Dump(child.get(), path + u"\\" + std::u16string(name, chars), out)) return false;
  }
  return true;
}

// The key's path as the store spells it (the command line may use another case).
std::u16string StoredPath(HKEY root, vantrel::registry::Hive hive, const std::u16string& sub) {
  std::u16string path(vantrel::registry::HiveName(hive));
  std::vector<std::u16string_view> parts;
  vantrel::registry::SplitKeyPath(sub, parts);
  vantrel::UniqueHkey parent;
  HKEY at = root;
  for (const std::u16string_view part : parts) {
    std::u16string stored(part);
    for (DWORD i = 0;; ++i) {
      char16_t name[vantrel::kMaxKeyNameChars + 1];
      DWORD chars = vantrel::kMaxKeyNameChars + 1;
      if (RegEnumKeyExW(at, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      if (vantrel::EqualsIgnoreCase(std::u16string_view(name, chars), part)) {
        stored.assign(name, chars);
        break;
      }
    }
    path += u"\\" + stored;
    vantrel::UniqueHkey next;
    if (RegOpenKeyExW(at, stored.c_str(), 0, KEY_READ, next.put()) != ERROR_SUCCESS) break;
    parent = std::move(next);
    at = parent.get();
  }
  return path;
}

bool DumpPath(std::u16string_view full, std::string& out) {
  vantrel::registry::Hive hive{};
  std::u16string_view below;
  if (!vantrel::registry::SplitRootedPath(full, hive, below)) {
    std::fprintf(stderr, "regdump: %s is not under HKEY_CLASSES_ROOT or HKEY_CURRENT_USER\n",
                 vantrel::WideToUtf8(full).c_str());
    return false;
  }
  const HKEY root = hive == vantrel::registry::Hive::ClassesRoot ? HKEY_CLASSES_ROOT : HKEY_CURRENT_USER;
  vantrel::UniqueHkey key;
  const std::u16string sub(below);
  const LSTATUS status = RegOpenKeyExW(root, sub.c_str(), 0, KEY_READ, key.put());
  if (status != ERROR_SUCCESS) {
    std::fprintf(stderr, "regdump: %s: %s\n", vantrel::WideToUtf8(full).c_str(),
                 status == ERROR_FILE_NOT_FOUND ? "no such key" : ("error " + std::to_string(status)).c_str());
    return false;
  }
  const std::u16string path = StoredPath(root, hive, sub);
  if (!Dump(key.get(), path, out)) {
    std::fprintf(stderr, "regdump: the registry could not be read below %s\n", vantrel::WideToUtf8(path).c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: regdump [KEY]\n");
    return 2;
  }
  const vantrel::RegistrySnapshot snapshot;
  if (snapshot.Status() != ERROR_SUCCESS) {
    std::fprintf(stderr, "regdump: the registry could not be read (error %ld)\n", static_cast<long>(snapshot.Status()));
    return 1;
  }
  std::string out;
  const bool read = argc == 2 ? DumpPath(vantrel::Utf8ToWide(argv[1]), out)
                              : DumpPath(u"HKEY_CLASSES_ROOT", out) && DumpPath(u"HKEY_CURRENT_USER", out);
  if (!read) return 1;
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
