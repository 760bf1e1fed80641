// Owners for what the C library and the system hand out beneath the Windows layer: file
// descriptors, stdio streams and loaded shared libraries.
#pragma once

#include <dlfcn.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>

#include "platform/base/unique_any.h"

namespace vantrel {

// A file descriptor or socket; -1 when empty.
using UniqueFd = UniqueAny<int, ::close, -1>;
// A stream from fopen. A write that only fails when the buffer is flushed goes unseen here:
// writers flush before they let go.
using UniqueFile = UniqueAny<std::FILE*, std::fclose>;
// One dlopen reference; dropping it may unload the library and run its static destructors.
using UniqueLibrary = UniqueAny<void*, ::dlclose>;
// A locale from newlocale.
using UniqueLocale = UniqueAny<locale_t, ::freelocale>;

}  // namespace vantrel
