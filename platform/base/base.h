// Everything of the base layer in one include.
#pragma once

#include "platform/base/codepage.h"
#include "platform/base/debugout.h"
#include "platform/base/errors.h"
#include "platform/base/sync.h"
#include "platform/base/systime.h"
#include "platform/base/wformat.h"
#include "platform/base/wintypes.h"
#include "platform/base/wstring.h"
