// A server library that only carries registry scripts; the test reaches them through its handle.
#include "platform/res/module.h"

extern "C" [[gnu::visibility("default")]] HINSTANCE RegistrarTestServerModule() { return vantrel::res::ThisModule(); }
