// The test server's resource IDs, shared by its resource script and the tests.
#pragma once

#define IDR_CLASS_SCRIPT 102
#define IDR_BROKEN_SCRIPT 103
