// The strings of every STRINGTABLE statement, written as blocks of 16: block n (an RT_STRING
// resource named n) holds ids (n - 1) * 16 to n * 16 - 1, each a WORD length and its UTF-16
// units, 0 for an id without a string.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/rc/context.h"
#include "tools/rc/rc.h"

namespace vantrel::rc {

class StringTable {
 public:
  // False when `id` has a string already; `first` then tells where it was defined.
  bool Add(std::uint16_t id, std::u16string text, SourceLocation where, SourceLocation& first);
  struct Block {
    Resource resource;
    SourceLocation where;  // of its first string
  };
  // One resource per block that holds a string, in id order.
  std::vector<Block> Blocks() const;

 private:
  struct Entry {
    std::u16string text;
    SourceLocation where;
  };
  std::map<std::uint16_t, Entry> strings_;
};

}  // namespace vantrel::rc
