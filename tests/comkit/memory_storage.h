// Test support: an IStorage in memory, holding named streams over global memory.
#pragma once

#include <string>
#include <vector>

#include "platform/comkit/comkit.h"

namespace comkit_test {

// CreateStream makes a stream (STGM_CREATE replaces one of the same name, else
// STG_E_FILEALREADYEXISTS); OpenStream gives a clone of it at its start, or STG_E_FILENOTFOUND.
// Everything else is STG_E_INVALIDFUNCTION.
vantrel::ComPtr<IStorage> MakeMemoryStorage();
// The names of the streams it holds, in the order they were made.
std::vector<std::u16string> StreamNames(IStorage* storage);

}  // namespace comkit_test
