// COM and OLE automation, as the system's two servers and their host call them.
//
// Replaces: the COM runtime (apartments, class objects found in the process or through the
// registry and loaded from shared libraries with dlopen, aggregation passed through), task and
// global memory, GUID text, and the automation types BSTR, VARIANT and SAFEARRAY, plus IStream
// over global memory. Each header says what it leaves out and how it fails; in short: no
// marshalling or out-of-process servers, no floating-point or date conversions, every call
// reports failure by HRESULT and a load failure also by one debug line.
// A server library must be unloadable for CoFreeUnusedLibraries to take effect: with GCC that
// means no STB_GNU_UNIQUE symbols (build it with -fno-gnu-unique).
#pragma once

#include "platform/com/apartment.h"
#include "platform/com/bstr.h"
#include "platform/com/classes.h"
#include "platform/com/comerrors.h"
#include "platform/com/dispatch.h"
#include "platform/com/globalmem.h"
#include "platform/com/guid.h"
#include "platform/com/safearray.h"
#include "platform/com/stream.h"
#include "platform/com/taskmem.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
