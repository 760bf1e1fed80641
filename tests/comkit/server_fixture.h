// Test support: a private registry with the test server library registered, COM initialized on
// the test's thread, and the server's exports as COM loaded them.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "platform/comkit/comkit.h"
#include "tests/comkit/test_interfaces.h"
#include "tests/registry/private_registry.h"

namespace comkit_test {

namespace comkit = vantrel::comkit;
using vantrel::ComPtr;

// Writes CLSID\{clsid}\InprocServer32 naming the test server library.
void RegisterServerClass(REFCLSID clsid);

// True while COM has the test server library loaded.
bool ServerLoaded();

// The server's own answers, from its exports; nullopt when the library is not loaded.
std::optional<HRESULT> ServerCanUnloadNow();
HRESULT ServerGetClassObject(REFCLSID clsid, REFIID iid, void** out);

class ServerTest : public ::testing::Test {
 protected:
  // The widget and the loner are registered; CLSID_TestLateInner is not.
  void SetUp() override;
  // Lets COM unload the server, so each test starts with a fresh module.
  void TearDown() override;

  template <class I>
  static ComPtr<I> Create(REFCLSID clsid, REFIID iid) {
    ComPtr<I> made;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, made.put_void()), S_OK);
    return made;
  }

 private:
  vantrel::testing::PrivateRegistry registry_;
};

}  // namespace comkit_test
