// The standard interfaces the plug-in object implements towards the sidebar host besides the
// host's own contract: IObjectWithSite, IContextMenu and ISpecifyPropertyPages as the host
// declares them.
#pragma once

#include "host/contract/shell_interfaces.h"

using vantrel::sidebar::CAUUID;
using vantrel::sidebar::CMINVOKECOMMANDINFO;
using vantrel::sidebar::IContextMenu;
using vantrel::sidebar::IID_IContextMenu;
using vantrel::sidebar::IID_IObjectWithSite;
using vantrel::sidebar::IID_ISpecifyPropertyPages;
using vantrel::sidebar::IObjectWithSite;
using vantrel::sidebar::ISpecifyPropertyPages;
using vantrel::sidebar::LPCMINVOKECOMMANDINFO;
