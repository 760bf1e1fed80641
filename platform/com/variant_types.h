// Type-tag rules shared by the VARIANT and SAFEARRAY code (internal to platform/com).
#pragma once

#include "platform/com/variant.h"

namespace vantrel {

// Bytes of a plain value of type vt, or 0 when vt is not a plain value type.
std::size_t ValueSize(VARTYPE vt);
// A tag a VARIANT may carry: a base type, an array of one, or a reference to either.
bool IsValidVariantType(VARTYPE vt);

// A shallow copy of source's value into out, then the deep parts (string, array, reference).
// On failure out owns nothing.
HRESULT CopyVariantValue(VARIANT& out, const VARIANT& source);
// The value a VARIANT shows, read through a VT_BYREF (non-owning); false when malformed.
bool ReadThroughReference(const VARIANT& source, VARIANT& value);

}  // namespace vantrel
