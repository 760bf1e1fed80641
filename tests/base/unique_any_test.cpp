// The one handle owner: each handle closed exactly once, whichever way the owner lets it go, and
// the "no handle" value never closed.
#include "platform/base/unique_any.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/base/posix_owners.h"

namespace {

// Every handle the close functions below were given, in order.
std::vector<int> closed;

int CloseNumber(int handle) {
  closed.push_back(handle);
  return 0;
}
// A descriptor-like handle: -1 means none, 0 is a handle like any other.
using UniqueNumber = vantrel::UniqueAny<int, CloseNumber, -1>;

struct Thing {
  int id;
};
void CloseThing(Thing* thing) { closed.push_back(thing->id); }
using UniqueThing = vantrel::UniqueAny<Thing*, CloseThing>;

class UniqueAnyTest : public ::testing::Test {
 protected:
  void SetUp() override { closed.clear(); }
};

using Closed = std::vector<int>;

TEST_F(UniqueAnyTest, EachHandleIsClosedOnceWhenItsOwnerGoes) {
  Thing first{1}, second{2};
  {
    const UniqueThing a(&first);
    const UniqueThing b(&second);
    const UniqueThing none;
    EXPECT_TRUE(closed.empty());
  }
  EXPECT_EQ(closed, (Closed{2, 1}));
}

TEST_F(UniqueAnyTest, ResetAndPutCloseWhatWasHeldBeforeTakingTheNext) {
  Thing first{1}, second{2}, third{3};
  {
    UniqueThing owner(&first);
    owner.reset(&second);
    EXPECT_EQ(closed, (Closed{1}));
    Thing** out = owner.put();
    EXPECT_EQ(closed, (Closed{1, 2}));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(*out, nullptr);
    EXPECT_FALSE(owner);
    *out = &third;  // as an API's out-parameter fills it
    EXPECT_EQ(owner.get(), &third);
    owner.put();  // an empty owner closes nothing
    EXPECT_EQ(closed, (Closed{1, 2, 3}));
    *owner.put() = &first;
  }
  EXPECT_EQ(closed, (Closed{1, 2, 3, 1}));
}

TEST_F(UniqueAnyTest, MoveLeavesTheSourceEmptyAndTheHandleWithOneOwner) {
  Thing first{1}, second{2};
  {
    UniqueThing source(&first);
    UniqueThing moved(std::move(source));
    EXPECT_FALSE(source);  // NOLINT(bugprone-use-after-move): what a move leaves is the point
    EXPECT_EQ(source.get(), nullptr);
    EXPECT_EQ(moved.get(), &first);

    UniqueThing target(&second);
    target = std::move(moved);  // the target's own handle goes first
    EXPECT_EQ(closed, (Closed{2}));
    EXPECT_FALSE(moved);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(target.get(), &first);

    UniqueThing& alias = target;
    target = std::move(alias);  // onto itself: kept, not closed
    EXPECT_EQ(target.get(), &first);
    EXPECT_EQ(closed, (Closed{2}));
  }
  EXPECT_EQ(closed, (Closed{2, 1}));
}

TEST_F(UniqueAnyTest, ReleaseHandsTheHandleOverWithoutClosingIt) {
  Thing first{1};
  Thing* handed = nullptr;
  {
    UniqueThing owner(&first);
    handed = owner.release();
    EXPECT_FALSE(owner);
    EXPECT_EQ(owner.get(), nullptr);
  }
  EXPECT_EQ(handed, &first);
  EXPECT_TRUE(closed.empty());
}

TEST_F(UniqueAnyTest, MinusOneIsNoHandleAndZeroIsOne) {
  {
    const UniqueNumber none;
    EXPECT_EQ(none.get(), -1);
    EXPECT_FALSE(none);
    const UniqueNumber given(-1);
    EXPECT_FALSE(given);
    UniqueNumber zero(0);
    EXPECT_TRUE(zero);
    zero.reset(-1);
    EXPECT_EQ(closed, (Closed{0}));
    *zero.put() = 7;
    EXPECT_EQ(zero.release(), 7);
    EXPECT_EQ(zero.get(), -1);
    zero.reset(0);
  }
  EXPECT_EQ(closed, (Closed{0, 0}));
}

TEST(UniqueFd, ClosesARealDescriptorOnce) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    const vantrel::UniqueFd readEnd(ends[0]);
    vantrel::UniqueFd writeEnd(ends[1]);
    EXPECT_EQ(::fcntl(ends[1], F_GETFD), 0);
    writeEnd.reset();
    errno = 0;
    EXPECT_EQ(::fcntl(ends[1], F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(::fcntl(ends[0], F_GETFD), 0);
  }
  errno = 0;
  EXPECT_EQ(::fcntl(ends[0], F_GETFD), -1);
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
