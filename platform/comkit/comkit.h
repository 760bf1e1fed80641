// comkit: the class library for the system's in-process COM servers.
//
// Replaces: the compiler's class library for COM servers, in the parts the servers use: a
// module per library (instance handle, lock count, DllGetClassObject over a class table,
// DllCanUnloadNow), the class factory, an object root with an interface table answered in
// table order, aggregation both ways (an object aggregated into an outer one, and inner objects
// created on first demand or held, per IID or blind), the COM smart pointer, property-map
// persistence in the class library's stream format, a window-implementation base that
// subclasses an existing window, a modeless dialog base over a template in the library's
// resources, and the property-page base on it. IDispatch from a type library is dispatch_impl.h; the registrar
// that runs registry scripts is registrar/. A control's plumbing comes as mix-ins: connection
// points (connection_point.h), class and error information (class_info_impl.h), stream and
// storage persistence of the property map (persist_impl.h) and the stock properties
// (stock_properties.h).
// Leaves out: tear-off interfaces, cached or chained tables, free-threaded marshalling,
// singleton and licensed factories, property bags.
// Fails: every call returns an HRESULT, nothing is thrown across an interface (an exception
// from a class's constructor becomes E_OUTOFMEMORY or E_UNEXPECTED); a misdeclared interface
// table or property map does not compile.
//
// A class, in full:
//   class CWidget : public comkit::ObjectRoot, public IWidget, public IPersistStreamInit {
//    public:
//     static constexpr auto Interfaces() {
//       return comkit::InterfaceTable<CWidget>()
//           .Entry<IWidget>(IID_IWidget)
//           .Entry<IPersistStreamInit>()
//           .Entry<IPersist, IPersistStreamInit>()
//           .AggregateBlind(&CWidget::host_);
//     }
//     static constexpr auto Properties() { ... }   // property_map.h
//     ... the interfaces' methods, IUnknown excepted ...
//    private:
//     comkit::InnerObject host_{CLSID_HostThing};   // made on first demand
//   };
//   constexpr comkit::ClassEntry kClasses[] = {comkit::ClassOf<CWidget>(CLSID_Widget)};
// and the two exports of module.h. Made by the factory, or by MakeObject<CWidget>(args...) in
// the library's own code.
#pragma once

#include "platform/comkit/class_factory.h"
#include "platform/comkit/class_info_impl.h"
#include "platform/comkit/com_object.h"
#include "platform/comkit/connection_point.h"
#include "platform/comkit/dialog_impl.h"
#include "platform/com/com_ptr.h"
#include "platform/comkit/dispatch_impl.h"
#include "platform/comkit/inner_object.h"
#include "platform/com/interface_id.h"
#include "platform/comkit/interface_table.h"
#include "platform/comkit/module.h"
#include "platform/comkit/object_root.h"
#include "platform/comkit/persist.h"
#include "platform/comkit/persist_impl.h"
#include "platform/comkit/property_map.h"
#include "platform/comkit/property_page_impl.h"
#include "platform/comkit/property_stream.h"
#include "platform/comkit/stock_properties.h"
#include "platform/comkit/window_impl.h"
