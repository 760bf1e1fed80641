// OLE embedding and controls: the interfaces between a container and the objects it hosts.
//
// Replaces: the compound-document and control interfaces (IOleObject, IOleClientSite, the
// in-place family, IViewObject/2/Ex, IDataObject, IAdviseSink, IOleControl(Site),
// IQuickActivate, ISpecifyPropertyPages) with their structures, flags and result codes, and the
// HIMETRIC conversion at 96 dpi. Only declarations: a control is written on the class library's
// composite-control base (platform/comkit/composite_control.h), a container is the host's own.
// Leaves out: OleCreate*, OleRun and the default handler, OLE's advise holders and data caches
// (the class library keeps its own advise list), monikers, storages, drag and drop, menu
// merging (OleCreateMenuDescriptor), the clipboard.
// Fails: nothing here runs.
#pragma once

#include "platform/ole/data_object.h"
#include "platform/ole/himetric.h"
#include "platform/ole/in_place.h"
#include "platform/ole/ole_control.h"
#include "platform/ole/ole_object.h"
#include "platform/ole/ole_types.h"
#include "platform/ole/view_object.h"
