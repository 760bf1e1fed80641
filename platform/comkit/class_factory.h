// The class factory every comkit class is served by.
//
// CreateInstance hands the request to the class's creator (CreateInstance<T>, com_object.h),
// which decides about aggregation. LockServer(TRUE) takes one module lock and LockServer(FALSE)
// returns one. A factory holds no lock of its own: a library whose only remaining references
// are to its factories may be unloaded, as COM expects of in-process servers.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/comkit/module.h"

namespace vantrel::comkit {

// A new factory over create, or null when memory runs out. MakeClassFactory<T>() (com_object.h)
// is the one for a comkit class.
ComPtr<IClassFactory> MakeClassFactory(CreatorFunction create);

}  // namespace vantrel::comkit
