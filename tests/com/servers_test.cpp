// Classes in shared libraries, found through the registry: the counter library, and the wrapper
// library whose class finds the counter by its ProgID and aggregates it.
#include <gtest/gtest.h>

#include "platform/com/apartment.h"
#include "platform/com/classes.h"
#include "platform/com/com_ptr.h"
#include "tests/com/server_library.h"
#include "tests/com/servers/test_classes.h"
#include "tests/com/test_objects.h"
#include "tests/registry/private_registry.h"

namespace {

using vantrel::ComPtr;
using vantrel::testing::IsLoaded;

const std::string kCounter = COUNTER_LIBRARY;
const std::string kWrapper = WRAPPER_LIBRARY;

// Registers both libraries before each test and checks afterwards that both can be unloaded. The
// registry is a member, so it exists before SetUp registers anything and is still there during
// TearDown.
class Servers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(vantrel::testing::CallExport(kCounter, "DllRegisterServer"), S_OK);
    ASSERT_EQ(vantrel::testing::CallExport(kWrapper, "DllRegisterServer"), S_OK);
    // Registering let both libraries go again: each test starts with none loaded.
    ASSERT_FALSE(IsLoaded(kCounter));
    ASSERT_FALSE(IsLoaded(kWrapper));
  }
  void TearDown() override {
    // The test body's ComPtr locals are already gone here, so nothing should hold a library. A
    // reference or server lock left behind by a test shows up in the two checks below.
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded(kCounter));
    EXPECT_FALSE(IsLoaded(kWrapper));
    CoUninitialize();
  }

  vantrel::testing::PrivateRegistry registry_;
};

TEST_F(Servers, ACounterIsCreatedByItsClsidAndItsLibraryUnloadsAfterItsLastObject) {
  ComPtr<ICounter> counter;
  ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ICounter, counter.put_void()), S_OK);
  EXPECT_TRUE(IsLoaded(kCounter));
  LONG value = 0;
  ASSERT_EQ(counter->Increment(&value), S_OK);
  EXPECT_EQ(value, 1);
  CoFreeUnusedLibraries();
  EXPECT_TRUE(IsLoaded(kCounter));  // an object is alive: DllCanUnloadNow says no
  // Detach gives up the pointer without releasing it, so the explicit Release is the last one and
  // its result can be checked. ComPtr has nothing left to release afterwards.
  EXPECT_EQ(counter.Detach()->Release(), 0u);
  CoFreeUnusedLibraries();
  EXPECT_FALSE(IsLoaded(kCounter));
}

TEST_F(Servers, TheWrapperFindsTheCounterByProgIdAndAggregatesIt) {
  ComPtr<IWrapper> wrapper;
  ASSERT_EQ(CoCreateInstance(CLSID_TestWrapper, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IWrapper,
                             wrapper.put_void()),
            S_OK);
  EXPECT_TRUE(IsLoaded(kCounter));
  ComPtr<ICounter> counter;
  // Wrapper does not know ICounter itself. Its QueryInterface passes the request to the aggregated
  // counter.
  ASSERT_EQ(wrapper.As(IID_ICounter, &counter), S_OK);
  LONG value = 0;
  ASSERT_EQ(counter->Increment(&value), S_OK);
  ASSERT_EQ(counter->Increment(&value), S_OK);
  EXPECT_EQ(value, 2);

  // One identity: IUnknown from either interface is the wrapper's, and each reaches the other.
  ComPtr<IUnknown> fromWrapper, fromCounter;
  ASSERT_EQ(wrapper.As(IID_IUnknown, &fromWrapper), S_OK);
  ASSERT_EQ(counter.As(IID_IUnknown, &fromCounter), S_OK);
  // COM compares objects by their IUnknown pointer, so equal pointers here mean that a client sees
  // one object.
  EXPECT_EQ(fromWrapper.Get(), fromCounter.Get());
  EXPECT_EQ(fromWrapper.Get(), static_cast<IUnknown*>(wrapper.Get()));
  ComPtr<IWrapper> back;
  ASSERT_EQ(counter.As(IID_IWrapper, &back), S_OK);
  EXPECT_EQ(back.Get(), wrapper.Get());

  // References taken through the counter count on the wrapper.
  const ULONG before = wrapper->AddRef();
  // Both calls return the count after adding. If the counter kept a count of its own for this
  // interface, the result would not follow on from the wrapper's.
  EXPECT_EQ(counter->AddRef(), before + 1);
  counter->Release();
  wrapper->Release();

  // The other references have to go first, since they all count on the wrapper. Only then can the
  // wrapper's Release below return 0.
  back.Reset();
  fromWrapper.Reset();
  fromCounter.Reset();
  counter.Reset();
  EXPECT_EQ(wrapper.Detach()->Release(), 0u);
  // The wrapper's destructor released the counter, so one call can unload both libraries.
  CoFreeUnusedLibraries();
  EXPECT_FALSE(IsLoaded(kCounter));
  EXPECT_FALSE(IsLoaded(kWrapper));
}

TEST_F(Servers, AnAggregatedCounterGivesOnlyItsOwnUnknownAndDelegatesTheRest) {
  vantrel::testing::CountedObject outer;  // answers IUnknown and IDispatch
  ComPtr<ICounter> refused;
  // An aggregated object may only be created through IID_IUnknown, because the outer object needs
  // the non-delegating one. Asking for ICounter is refused.
  EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, &outer, CLSCTX_INPROC_SERVER, IID_ICounter, refused.put_void()),
            CLASS_E_NOAGGREGATION);
  ComPtr<IUnknown> inner;
  ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown, inner.put_void()), S_OK);
  EXPECT_EQ(outer.References(), 1u);  // the inner object holds no reference on its outer object
  ComPtr<ICounter> counter;
  ASSERT_EQ(inner.As(IID_ICounter, &counter), S_OK);
  // The ICounter reference was taken on the outer object: 1 for the test and 1 for counter.
  EXPECT_EQ(outer.References(), 2u);
  ComPtr<IUnknown> identity;
  ASSERT_EQ(counter.As(IID_IUnknown, &identity), S_OK);
  // Asking the counter for IUnknown gives the outer object's. CountedObject answers IUnknown with
  // its IDispatch pointer, so that is what is compared.
  EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(outer.Dispatch()));
  ComPtr<IDispatch> dispatch;
  EXPECT_EQ(counter.As(IID_IDispatch, &dispatch), S_OK);  // the outer object's answer
  dispatch.Reset();
  identity.Reset();
  counter.Reset();
  // The count had reached 4 with counter, identity and dispatch, and the three resets bring it
  // back to the test's own.
  EXPECT_EQ(outer.References(), 1u);
  // The non-delegating IUnknown has its own count, so this Release ends the inner object while
  // outer is still alive.
  EXPECT_EQ(inner.Detach()->Release(), 0u);
}

TEST_F(Servers, TheWrapperFailsWhenTheCounterIsNotRegistered) {
  // Only the counter is removed. The wrapper's library is still found and loaded, and the failure
  // comes from CLSIDFromProgID inside Wrapper::CreateCounter, whose result Create returns
  // unchanged.
  ASSERT_EQ(vantrel::testing::CallExport(kCounter, "DllUnregisterServer"), S_OK);
  ComPtr<IWrapper> wrapper;
  EXPECT_EQ(CoCreateInstance(CLSID_TestWrapper, nullptr, CLSCTX_INPROC_SERVER, IID_IWrapper, wrapper.put_void()),
            CO_E_CLASSSTRING);
  EXPECT_EQ(wrapper.Get(), nullptr);
}

TEST_F(Servers, AServerLockKeepsTheLibraryLoaded) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.put_void()),
            S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  // With the factory gone, the server lock is the only thing left to keep the library loaded.
  factory.Reset();
  CoFreeUnusedLibraries();
  EXPECT_TRUE(IsLoaded(kCounter));
  ASSERT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.put_void()),
            S_OK);
  // The lock belongs to the library and not to one factory, so a second factory can undo what the
  // first one took. Without this call TearDown would find the library still loaded.
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
}

}  // namespace
