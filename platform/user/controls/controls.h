// The system control classes (found by CreateWindowEx by name, without regard to case).
#pragma once

#include "platform/user/controls/edit_control.h"
