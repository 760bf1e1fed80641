// The module object: locks, DllCanUnloadNow, factories from the class table, one module per
// library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/base/posix_owners.h"
#include "tests/comkit/local_classes.h"
#include "tests/comkit/server_fixture.h"

namespace comkit_test {
namespace {

using ServerModuleTest = ServerTest;

// Uses EXPECT because ASSERT cannot return from a function that yields a value. A failure gives an
// empty pointer, so callers that go on to use the factory assert it first.
ComPtr<IClassFactory> ServerFactory(REFCLSID clsid) {
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.put_void()), S_OK);
  return factory;
}

TEST_F(ServerModuleTest, ALiveObjectKeepsTheLibrary) {
  auto widget = Create<ITestSettings>(CLSID_TestWidget, IID_ITestSettings);
  ASSERT_TRUE(widget);
  EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);
  // Asks COM to drop idle libraries while the widget is alive. The library must survive because it
  // has just answered S_FALSE.
  CoFreeUnusedLibraries();
  EXPECT_TRUE(ServerLoaded());
  widget.Reset();
  EXPECT_EQ(ServerCanUnloadNow(), S_OK);
}

TEST_F(ServerModuleTest, AServerLockKeepsTheLibraryAndAFactoryAloneDoesNot) {
  auto factory = ServerFactory(CLSID_TestWidget);
  ASSERT_TRUE(factory);
  // A factory reference does not count as use of the library, so the answer is still S_OK while
  // one is held.
  EXPECT_EQ(ServerCanUnloadNow(), S_OK);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  // Releasing the factory must not undo the lock, which belongs to the library and not to this
  // reference. That is also why a factory fetched anew below can take it off.
  factory.Reset();
  EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);
  CoFreeUnusedLibraries();
  ASSERT_TRUE(ServerLoaded());

  factory = ServerFactory(CLSID_TestWidget);
  ASSERT_TRUE(factory);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(ServerCanUnloadNow(), S_OK);
}

TEST_F(ServerModuleTest, EachClassHasOneFactoryForTheLifeOfTheLibrary) {
  const auto first = ServerFactory(CLSID_TestWidget);
  const auto again = ServerFactory(CLSID_TestWidget);
  // A second class serves as the contrast: equal pointers for one class would prove little if all
  // classes shared a factory.
  const auto loner = ServerFactory(CLSID_TestLoner);
  ASSERT_TRUE(first && again && loner);
  EXPECT_EQ(first, again);
  EXPECT_NE(first.Get(), loner.Get());
}

TEST_F(ServerModuleTest, AClsidOutsideTheClassTableIsNotAvailable) {
  ASSERT_TRUE(ServerFactory(CLSID_TestWidget));  // loads the library
  // Starts as a non-null value, so the null found afterwards proves that the failed call cleared
  // it.
  void* out = &out;
  EXPECT_EQ(ServerGetClassObject(CLSID_TestHost, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  // The class is in the table here, so the refusal is about the interface asked of its factory and
  // not about the class.
  EXPECT_EQ(ServerGetClassObject(CLSID_TestWidget, IID_ITestSettings, &out), E_NOINTERFACE);
  EXPECT_EQ(ServerGetClassObject(CLSID_TestWidget, IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(ServerModuleTest, EachLibraryCountsOnlyItsOwnObjects) {
  ASSERT_EQ(comkit::ThisModule().LockCount(), 0);
  auto widget = Create<ITestSettings>(CLSID_TestWidget, IID_ITestSettings);
  ASSERT_TRUE(widget);
  // The widget counts in the server's module, so the test program's own count stays at 0. The
  // second half turns this round: a local object raises the local count to 1 while the server may
  // still unload.
  EXPECT_EQ(comkit::ThisModule().LockCount(), 0);

  widget.Reset();
  auto local = comkit::MakeObject<CTestPlain>();
  ASSERT_TRUE(local);
  EXPECT_EQ(comkit::ThisModule().LockCount(), 1);
  EXPECT_EQ(ServerCanUnloadNow(), S_OK);
  local.Reset();
  EXPECT_EQ(comkit::ThisModule().LockCount(), 0);
}

TEST_F(ServerModuleTest, TheInstanceHandleIsTheLibrarysLoadAddress) {
  ASSERT_TRUE(ServerFactory(CLSID_TestWidget));
  // RTLD_NOLOAD gives a handle only if the library is already loaded, which the factory call above
  // ensures. Without it, this could load the library instead of finding the one COM uses.
  const vantrel::UniqueLibrary server(dlopen(COMKIT_TEST_SERVER, RTLD_NOW | RTLD_NOLOAD));
  ASSERT_TRUE(server);
  auto instance = reinterpret_cast<HINSTANCE (*)()>(dlsym(server.get(), "ComkitTestServerInstance"));
  Dl_info info{};
  // The loader's own record of where a known export lives gives the base address independently of
  // the module object being tested.
  ASSERT_NE(dladdr(dlsym(server.get(), "DllCanUnloadNow"), &info), 0);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance(), static_cast<HINSTANCE>(info.dli_fbase));
  EXPECT_NE(instance(), comkit::ThisModule().Instance());
}

}  // namespace
}  // namespace comkit_test
