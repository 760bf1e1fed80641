// Finding classes: process-registered class objects first, then the registry.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/base/debugout.h"
#include "platform/base/wstring.h"
#include "platform/com/apartment.h"
#include "platform/com/classes.h"
#include "platform/com/com_ptr.h"
#include "platform/com/taskmem.h"
#include "platform/registry/registry.h"
#include "tests/com/test_objects.h"
#include "tests/registry/private_registry.h"
#include "tests/registry/registry_helpers.h"

namespace {

using vantrel::ComPtr;

constexpr CLSID kClass = vantrel::GuidLiteral("{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}");

// A class factory that makes CountedObject-like objects: it hands out the one object it owns.
class OneObjectFactory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  // Only counts: the factory lives on the test's stack, so reaching zero must not delete it.
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    // Kept without a reference, since the test only compares the address.
    lastOuter = outer;
    return product.QueryInterface(iid, object);
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

  // The initial 1 stands for the test's own hold, so 2 means that the registration holds one as
  // well.
  ULONG refs = 1;
  IUnknown* lastOuter = nullptr;
  vantrel::testing::CountedObject product;
};

// Each test gets a fresh fixture, and with it an initialized apartment, without which creation
// fails with CO_E_NOTINITIALIZED, and its own PrivateRegistry.
class ClassObjects : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override { CoUninitialize(); }

  // Registers kClass in the registry with InprocServer32 = library.
  static void RegisterLibrary(const std::u16string& library) {
    // The key text must name the same GUID as kClass. A null value name below writes the key's
    // default value.
    vantrel::UniqueHkey key =
        vantrel::testing::CreateKey(HKEY_CLASSES_ROOT, u"CLSID\\{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}\\InprocServer32");
    ASSERT_EQ(vantrel::testing::SetString(key.get(), nullptr, library), ERROR_SUCCESS);
  }

  // The object is released on return; callers look only at the result code.
  static HRESULT Create(DWORD context, IUnknown* outer = nullptr) {
    ComPtr<IUnknown> object;
    return CoCreateInstance(kClass, outer, context, IID_IUnknown, object.put_void());
  }

  vantrel::testing::PrivateRegistry registry_;
};

TEST_F(ClassObjects, ARegisteredClassObjectComesBeforeTheRegistry) {
  // Names a library that does not exist, so success below can only come from the registered class
  // object. After the revocation the same entry produces CO_E_DLLNOTFOUND.
  RegisterLibrary(u"/nonexistent/libgone.so");
  OneObjectFactory factory;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  EXPECT_EQ(factory.refs, 2u);
  vantrel::testing::CountedObject outer;
  ComPtr<IUnknown> object;
  ASSERT_EQ(CoCreateInstance(kClass, &outer, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IUnknown,
                             object.put_void()),
            S_OK);
  EXPECT_EQ(object.Get(), static_cast<IUnknown*>(factory.product.Dispatch()));
  EXPECT_EQ(factory.lastOuter, &outer);  // passed through unchanged
  object.Reset();
  EXPECT_EQ(factory.refs, 2u);  // the factory was released after use
  ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_EQ(factory.refs, 1u);
  EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
  // Captures the debug line that the failed library load writes.
  vantrel::DebugOutputCapture quiet;
  EXPECT_EQ(Create(CLSCTX_INPROC_SERVER), CO_E_DLLNOTFOUND);  // now the registry's turn
}

TEST_F(ClassObjects, ContextsDecideWhatIsFound) {
  OneObjectFactory factory;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  // The object is registered for CLSCTX_INPROC_SERVER alone. The local server and handler contexts
  // share no bit with it, while CLSCTX_ALL includes it. An empty context is an invalid argument
  // rather than a class that was not found.
  EXPECT_EQ(Create(CLSCTX_LOCAL_SERVER), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(Create(CLSCTX_INPROC_HANDLER), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(Create(CLSCTX_ALL), S_OK);
  EXPECT_EQ(Create(0), E_INVALIDARG);
  // Must come before factory goes out of scope, or the registration would keep a pointer to a dead
  // stack object.
  CoRevokeClassObject(cookie);
}

TEST_F(ClassObjects, AClassFoundNowhereIsNotRegistered) {
  EXPECT_EQ(Create(CLSCTX_INPROC_SERVER), REGDB_E_CLASSNOTREG);
  // The returned handle is closed at once, but the key stays in the registry.
  vantrel::testing::CreateKey(HKEY_CLASSES_ROOT, u"CLSID\\{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}");
  EXPECT_EQ(Create(CLSCTX_INPROC_SERVER), REGDB_E_CLASSNOTREG);  // a key but no server
  ComPtr<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr), E_INVALIDARG);
}

TEST_F(ClassObjects, ALibraryThatCannotServeGivesItsErrorAndOneDebugLine) {
  const std::string notALibrary = registry_.Folder() + "/libtext.so";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // file is loaded.
  std::ofstream(notALibrary) << "not an ELF file\n";
  struct Case {
    std::u16string library;
    HRESULT hr;
    std::string mention;
  };
  // The rows are a missing file given by path, a missing library given by bare name, a file that
  // is no library, and a real library without the needed export. The last path is quoted, and it
  // can only reach the export error if the quotes are dropped before loading.
  const Case cases[] = {
      {vantrel::Utf8ToWide(registry_.Folder()) + u"/libmissing.so", CO_E_DLLNOTFOUND, "no such file"},
      {u"libvantrel-no-such-library.so", CO_E_DLLNOTFOUND, "libvantrel-no-such-library.so"},
      {vantrel::Utf8ToWide(notALibrary), CO_E_ERRORINDLL, "libtext.so"},
      {u"\"" + vantrel::Utf8ToWide(PLATFORM_LIBRARY) + u"\"", CO_E_ERRORINDLL, "no DllGetClassObject"},
  };
  for (const Case& c : cases) {
    RegisterLibrary(c.library);
    // A new capture for each row makes the count of one line apply to this library alone.
    vantrel::DebugOutputCapture capture;
    EXPECT_EQ(Create(CLSCTX_INPROC_SERVER), c.hr) << vantrel::WideToUtf8(c.library);
    const auto lines = capture.Lines();
    // Stops the test here on a wrong count, because the checks below index lines[0].
    ASSERT_EQ(lines.size(), 1u) << vantrel::WideToUtf8(c.library);
    EXPECT_NE(lines[0].find("{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.mention), std::string::npos) << lines[0];
  }
}

TEST_F(ClassObjects, ProgIdsResolveThroughTheRegistry) {
  vantrel::UniqueHkey key = vantrel::testing::CreateKey(HKEY_CLASSES_ROOT, u"Vantrel.Thing.1\\CLSID");
  ASSERT_EQ(vantrel::testing::SetString(key.get(), nullptr, u"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"), ERROR_SUCCESS);
  vantrel::UniqueHkey back = vantrel::testing::CreateKey(HKEY_CLASSES_ROOT, u"CLSID\\{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}\\ProgID");
  ASSERT_EQ(vantrel::testing::SetString(back.get(), nullptr, u"Vantrel.Thing.1"), ERROR_SUCCESS);
  CLSID clsid{};
  // The key was written as "Vantrel.Thing.1"; the lower-case lookup shows that case does not
  // matter.
  ASSERT_EQ(CLSIDFromProgID(u"vantrel.thing.1", &clsid), S_OK);
  EXPECT_EQ(clsid, kClass);
  LPOLESTR progId = nullptr;
  // The text comes back in task memory that the caller owns and frees.
  ASSERT_EQ(ProgIDFromCLSID(kClass, &progId), S_OK);
  EXPECT_EQ(std::u16string(progId), u"Vantrel.Thing.1");
  CoTaskMemFree(progId);

  vantrel::UniqueHkey broken = vantrel::testing::CreateKey(HKEY_CLASSES_ROOT, u"Vantrel.Broken\\CLSID");
  ASSERT_EQ(vantrel::testing::SetString(broken.get(), nullptr, u"not a clsid"), ERROR_SUCCESS);
  // In turn: a name without a key, a key whose CLSID value is not a GUID, an empty name, and a
  // name with a backslash, which must not be followed as a path.
  for (const char16_t* unknown : {u"Tessaly.TessalyCtrl.1", u"Vantrel.Broken", u"", u"Vantrel.Thing.1\\CLSID"}) {
    // Set to a real class before each call, so that CLSID_NULL afterwards proves the failure
    // overwrote it.
    clsid = kClass;
    EXPECT_EQ(CLSIDFromProgID(unknown, &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(clsid, CLSID_NULL);
  }
  EXPECT_EQ(ProgIDFromCLSID(CLSID_NULL, &progId), REGDB_E_CLASSNOTREG);
}

}  // namespace
