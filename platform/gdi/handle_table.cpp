#include "platform/gdi/handle_table.h"

#include <unordered_map>

namespace vantrel::gdi::detail {
namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<ULONG_PTR, std::shared_ptr<GdiObject>> objects;
  // Steps of 4 keep the low bits clear, as real handles have them; the start is far above the
  // system colour brush values.
  ULONG_PTR next = 0x00A10000;
};

// Never destroyed: other modules may delete objects while the process exits.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

}  // namespace

HGDIOBJ InsertObject(std::shared_ptr<GdiObject> object) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  if (table.next > static_cast<ULONG_PTR>(-8)) return nullptr;
  ULONG_PTR value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HGDIOBJ>(value);
}

std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  auto found = table.objects.find(reinterpret_cast<ULONG_PTR>(handle));
  return found == table.objects.end() ? nullptr : found->second;
}

void RemoveObject(HGDIOBJ handle) {
  std::shared_ptr<GdiObject> last;  // released after the lock, in case it holds other objects
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  auto found = table.objects.find(reinterpret_cast<ULONG_PTR>(handle));
  if (found == table.objects.end()) return;
  last = std::move(found->second);
  table.objects.erase(found);
}

std::mutex& SelectionMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

}  // namespace vantrel::gdi::detail
