// Connection points of a comkit object: advising with cookies, refusing the wrong sinks,
// enumerating connections and points, and property notifications reaching every sink.
#include <gtest/gtest.h>

#include "tests/comkit/plumbed_object.h"

namespace comkit_test {
namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The container
// reference ends here, while the point goes on working for the caller.
ComPtr<IConnectionPoint> PointOf(IUnknown* object, REFIID iid) {
  ComPtr<IConnectionPointContainer> container;
  EXPECT_EQ(object->QueryInterface(IID_IConnectionPointContainer, container.put_void()), S_OK);
  ComPtr<IConnectionPoint> point;
  EXPECT_EQ(container->FindConnectionPoint(iid, point.put()), S_OK);
  return point;
}

// COM promises one IUnknown pointer per object whichever interface is asked, so two results are
// equal exactly when both interfaces belong to the same object.
ComPtr<IUnknown> IdentityOf(IUnknown* p) {
  ComPtr<IUnknown> identity;
  p->QueryInterface(IID_IUnknown, identity.put_void());
  return identity;
}

class ConnectionPointTest : public ::testing::Test {
 protected:
  ComPtr<comkit::ComObject<CPlumbed>> object_ = comkit::MakeObject<CPlumbed>();
  // Initialized from object_, which therefore has to be declared before it.
  ComPtr<IConnectionPoint> notify_ = PointOf(UnknownOf(object_.Get()), IID_IPropertyNotifySink);
  ComPtr<comkit::ComObject<CNotifySink>> first_ = comkit::MakeObject<CNotifySink>();
  ComPtr<comkit::ComObject<CNotifySink>> second_ = comkit::MakeObject<CNotifySink>();
};

TEST_F(ConnectionPointTest, CookiesCountFromOneAndAFreedOneIsGivenAgain) {
  DWORD a = 0, b = 0, c = 0;
  ASSERT_EQ(notify_->Advise(first_.Get(), &a), S_OK);
  ASSERT_EQ(notify_->Advise(second_.Get(), &b), S_OK);
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 2u);
  EXPECT_EQ(notify_->Unadvise(a), S_OK);
  EXPECT_EQ(notify_->Unadvise(a), CONNECT_E_NOCONNECTION);
  // Cookie 2 is still in use, so the new connection takes the freed 1 instead of going on to 3.
  ASSERT_EQ(notify_->Advise(first_.Get(), &c), S_OK);
  EXPECT_EQ(c, 1u);
  // Zero is not a cookie, 3 is one past the highest given out, and the last is the largest DWORD.
  for (DWORD unknown : {0u, 3u, 0xFFFFFFFFu}) EXPECT_EQ(notify_->Unadvise(unknown), CONNECT_E_NOCONNECTION) << unknown;
}

TEST_F(ConnectionPointTest, APutIsHeardByEverySinkUntilItUnadvises) {
  DWORD a = 0, b = 0;
  ASSERT_EQ(notify_->Advise(first_.Get(), &a), S_OK);
  ASSERT_EQ(notify_->Advise(second_.Get(), &b), S_OK);
  ASSERT_EQ(object_->PutBackColor(0x123456), S_OK);
  EXPECT_EQ(first_->changed, std::vector<DISPID>{DISPID_BACKCOLOR});
  EXPECT_EQ(second_->changed, std::vector<DISPID>{DISPID_BACKCOLOR});
  // The sink was asked for permission as well as told of the change, once each for a single put.
  EXPECT_EQ(first_->asked, std::vector<DISPID>{DISPID_BACKCOLOR});

  ASSERT_EQ(notify_->Unadvise(a), S_OK);
  // A null string is accepted as a caption and is announced like other changes. The first sink,
  // now gone, stays at one change.
  ASSERT_EQ(object_->PutCaption(nullptr), S_OK);
  EXPECT_EQ(first_->changed.size(), 1u);
  EXPECT_EQ(second_->changed, (std::vector<DISPID>{DISPID_BACKCOLOR, DISPID_CAPTION}));
}

TEST_F(ConnectionPointTest, ASinkRefusingTheEditKeepsTheValueAndTheLaterSinksUnasked) {
  // One variable serves both cookies because neither connection is ended by hand.
  DWORD cookie = 0;
  ASSERT_EQ(notify_->Advise(first_.Get(), &cookie), S_OK);
  ASSERT_EQ(notify_->Advise(second_.Get(), &cookie), S_OK);
  first_->refuse = true;
  // A refusal is reported as S_FALSE, a success code, so a caller testing only for failure would
  // take the put as done.
  EXPECT_EQ(object_->PutDrawWidth(7), S_FALSE);
  // Starts at -1 so that the 0 read back must come from the getter: the refused 7 was not stored.
  LONG width = -1;
  ASSERT_EQ(object_->GetDrawWidth(&width), S_OK);
  EXPECT_EQ(width, 0);
  // Asking stops at the first refusal. No sink hears a change, and the object does not become
  // dirty.
  EXPECT_TRUE(second_->asked.empty());
  EXPECT_TRUE(first_->changed.empty() && second_->changed.empty());
  EXPECT_EQ(static_cast<IPersistStreamInit*>(object_.Get())->IsDirty(), S_FALSE);
}

TEST_F(ConnectionPointTest, ASinkMayUnadviseItselfWhileItHearsAChange) {
  DWORD a = 0, b = 0;
  ASSERT_EQ(notify_->Advise(first_.Get(), &a), S_OK);
  ASSERT_EQ(notify_->Advise(second_.Get(), &b), S_OK);
  // Each sink removes its own connection in the middle of the notification, so the object's walk
  // over its sinks must survive the list shrinking under it.
  first_->onChanged = [&] { EXPECT_EQ(notify_->Unadvise(a), S_OK); };
  second_->onChanged = [&] { EXPECT_EQ(notify_->Unadvise(b), S_OK); };
  ASSERT_EQ(object_->PutTabStop(VARIANT_TRUE), S_OK);
  EXPECT_EQ(first_->changed.size(), 1u);
  EXPECT_EQ(second_->changed.size(), 1u) << "the second sink still hears the change the first left during";
  // Both connections are gone by now, so the total stays at one change from each sink, 2 in all.
  ASSERT_EQ(object_->PutTabStop(VARIANT_FALSE), S_OK);
  EXPECT_EQ(first_->changed.size() + second_->changed.size(), 2u);
  ComPtr<IEnumConnections> connections;
  ASSERT_EQ(notify_->EnumConnections(connections.put()), S_OK);
  CONNECTDATA none{};
  // The list is empty, so even one element cannot be fetched. The count pointer may be null
  // because one element is asked for.
  EXPECT_EQ(connections->Next(1, &none, nullptr), S_FALSE);
}

TEST_F(ConnectionPointTest, ASinkWithoutThePointsInterfaceIsRefused) {
  auto nothing = comkit::MakeObject<CNothing>();
  // Starts at 99 so that the zero below proves that a refused Advise clears the cookie.
  DWORD cookie = 99;
  EXPECT_EQ(notify_->Advise(nothing.Get(), &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  ComPtr<IConnectionPoint> events = PointOf(UnknownOf(object_.Get()), DIID__IPlumbedEvents);
  // The sink that suits the property point is refused here, since each point asks for its own
  // interface.
  EXPECT_EQ(events->Advise(first_.Get(), &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(notify_->Advise(nullptr, &cookie), E_POINTER);
  EXPECT_EQ(notify_->Advise(first_.Get(), nullptr), E_POINTER);
}

TEST_F(ConnectionPointTest, EnumConnectionsGivesEachSinkWithItsCookieAsItWasWhenMade) {
  DWORD a = 0, b = 0;
  ASSERT_EQ(notify_->Advise(first_.Get(), &a), S_OK);
  ASSERT_EQ(notify_->Advise(second_.Get(), &b), S_OK);
  ComPtr<IEnumConnections> connections;
  ASSERT_EQ(notify_->EnumConnections(connections.put()), S_OK);
  ASSERT_EQ(notify_->Unadvise(a), S_OK);  // after the snapshot: still listed

  // Room for one more than exists, so Next has to report a short fetch: S_FALSE with a count of 2.
  CONNECTDATA got[3]{};
  ULONG fetched = 0;
  EXPECT_EQ(connections->Next(3, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(got[0].dwCookie, 1u);
  EXPECT_EQ(got[1].dwCookie, 2u);
  EXPECT_EQ(IdentityOf(got[0].pUnk), IdentityOf(first_.Get()));
  EXPECT_EQ(IdentityOf(got[1].pUnk), IdentityOf(second_.Get()));
  // Next hands out a reference with each sink, and the caller has to release them.
  for (ULONG i = 0; i < fetched; ++i) got[i].pUnk->Release();

  // At the end a single fetch gives S_FALSE. Asking for two without a count pointer is an error
  // instead, because the caller could not learn how many it got.
  EXPECT_EQ(connections->Next(1, got, nullptr), S_FALSE);
  EXPECT_EQ(connections->Next(2, got, nullptr), E_POINTER);
  EXPECT_EQ(connections->Reset(), S_OK);
  // Moves to position 1 of 2, where the clone is made. Skipping two from there runs past the end
  // with S_FALSE, while the clone, still at 1, gives the connection with cookie 2.
  EXPECT_EQ(connections->Skip(1), S_OK);
  ComPtr<IEnumConnections> clone;
  ASSERT_EQ(connections->Clone(clone.put()), S_OK);
  EXPECT_EQ(connections->Skip(2), S_FALSE);
  ASSERT_EQ(clone->Next(1, got, nullptr), S_OK) << "the clone keeps the position it was made at";
  EXPECT_EQ(got[0].dwCookie, 2u);
  got[0].pUnk->Release();
}

TEST_F(ConnectionPointTest, TheContainerListsBothPointsAndFindsNoOther) {
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(object_->QueryInterface(IID_IConnectionPointContainer, container.put_void()), S_OK);
  ComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(container->EnumConnectionPoints(points.put()), S_OK);
  IConnectionPoint* got[3]{};
  ULONG fetched = 0;
  EXPECT_EQ(points->Next(3, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  // The order is checked too: the event point comes before the property point.
  const IID expected[] = {DIID__IPlumbedEvents, IID_IPropertyNotifySink};
  for (ULONG i = 0; i < fetched; ++i) {
    IID iid{};
    EXPECT_EQ(got[i]->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, expected[i]);
    ComPtr<IConnectionPointContainer> back;
    EXPECT_EQ(got[i]->GetConnectionPointContainer(back.put()), S_OK);
    EXPECT_EQ(IdentityOf(back.Get()), IdentityOf(UnknownOf(object_.Get())));
    // The enumerator gave a reference with each point, and the object outlives the test body only
    // if one is kept.
    got[i]->Release();
  }
  EXPECT_EQ(points->Reset(), S_OK);
  // Three is one more than the points there are, so the skip falls short.
  EXPECT_EQ(points->Skip(3), S_FALSE);

  ComPtr<IConnectionPoint> none;
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, none.put()), CONNECT_E_NOCONNECTION);
  EXPECT_FALSE(none);
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, nullptr), E_POINTER);
}

// A point has an identity apart from its object: it refuses the container interface, and its
// IUnknown is itself. The way back to the object is GetConnectionPointContainer.
TEST_F(ConnectionPointTest, APointIsPartOfItsObjectAndAnswersOnlyItsOwnInterface) {
  ComPtr<IConnectionPointContainer> viaPoint;
  EXPECT_EQ(notify_->QueryInterface(IID_IConnectionPointContainer, viaPoint.put_void()), E_NOINTERFACE);
  ComPtr<IUnknown> unknown;
  ASSERT_EQ(notify_->QueryInterface(IID_IUnknown, unknown.put_void()), S_OK);
  EXPECT_EQ(unknown.Get(), static_cast<IUnknown*>(notify_.Get()));

  // The point alone keeps the object alive.
  comkit::ComObject<CPlumbed>* raw = object_.Get();
  // After these two resets notify_ holds the last reference, and raw is usable only as long as
  // that one lasts.
  object_.Reset();
  unknown.Reset();
  IID iid{};
  EXPECT_EQ(notify_->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(raw->PutAutoSize(VARIANT_TRUE), S_OK);
  // Released by hand to see the count reach zero. The pointer must then be detached, or its
  // destructor would release the destroyed object a second time.
  EXPECT_EQ(notify_->Release(), 0u) << "the last reference was the point's";
  (void)notify_.Detach();
}

}  // namespace
}  // namespace comkit_test
