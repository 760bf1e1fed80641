// The outside class other servers' helper classes aggregate for their IDispatch: it answers
// IDispatch with no members, so every late-bound name is unknown and every call fails cleanly.
#pragma once

#include "host/no_type_info.h"
#include "platform/comkit/comkit.h"

namespace vantrel::sidebar {

class CDispatchBase : public comkit::ObjectRoot, public NoTypeInfo<IDispatch> {
 public:
  static constexpr auto Interfaces() { return comkit::InterfaceTable<CDispatchBase>().Entry<IDispatch>(); }
};

}  // namespace vantrel::sidebar
