/*
 * Exercises the debug output calls and the replaceable sink that receives their text.
 * DebugOutputCapture installs itself as the sink while it lives and collects complete lines; the
 * tests check how it splits text, how wide text is encoded, that the earlier sink comes back, and
 * that concurrent writers do not mix.
 */
#include "platform/base/debugout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/sync.h"

namespace {

using Lines = std::vector<std::string>;

TEST(DebugOutput, CaptureSplitsOnLineFeedsAndKeepsThePartialLine) {
  vantrel::DebugOutputCapture capture;
  // "sec" has no line feed yet, so it is held back until "ond" completes it in the next call. A
  // carriage return is kept as part of the line.
  OutputDebugStringA("first\nsec");
  EXPECT_EQ(capture.Lines(), Lines{"first"});
  OutputDebugStringA("ond\n\nthird\r\n");
  OutputDebugStringA(nullptr);
  EXPECT_EQ(capture.Lines(), (Lines{"first", "second", "", "third\r"}));
  EXPECT_EQ(capture.Count("second"), 1u);
  EXPECT_EQ(capture.Count("third"), 0u);  // exact matches only
}

TEST(DebugOutput, WideTextArrivesAsUtf8) {
  vantrel::DebugOutputCapture capture;
  OutputDebugStringW(u"VNTX:US \u20AC 12.50 \U0001F4C8\n");
  OutputDebugStringW(nullptr);
  EXPECT_EQ(capture.Lines(), Lines{"VNTX:US \xE2\x82\xAC 12.50 \xF0\x9F\x93\x88"});
}

TEST(DebugOutput, DefaultSinkIsStandardErrorAsIs) {
  testing::internal::CaptureStderr();
  OutputDebugStringA("raw \xE9 bytes\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "raw \xE9 bytes\n");
}

TEST(DebugOutput, CaptureRestoresThePreviousSink) {
  std::string seen;
  const vantrel::DebugOutputSink original = vantrel::SetDebugOutputSink([&seen](std::string_view t) { seen += t; });
  {
    vantrel::DebugOutputCapture capture;
    OutputDebugStringA("captured\n");
    EXPECT_EQ(capture.Count("captured"), 1u);
  }
  OutputDebugStringA("after\n");
  // The lambda refers to the local variable seen, so the original sink must be back in place
  // before this test returns.
  const vantrel::DebugOutputSink mine = vantrel::SetDebugOutputSink(original);
  EXPECT_TRUE(mine);
  EXPECT_EQ(seen, "after\n");
}

struct Writer {
  const char* line;
  int times;
};

unsigned WriteLines(void* p) {
  const auto* w = static_cast<const Writer*>(p);
  for (int i = 0; i < w->times; ++i) OutputDebugStringA(w->line);
  return 0;
}

TEST(DebugOutput, LinesFromTwoThreadsNeverInterleave) {
  vantrel::DebugOutputCapture capture;
  Writer alpha{"alpha alpha alpha alpha\n", 2000};
  // One call carries two lines, so 2000 alpha calls and 1000 beta calls add up to 4000 lines.
  Writer beta{"beta\nbeta beta\n", 1000};
  vantrel::UniqueHandle a(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WriteLines, &alpha, 0, nullptr)));
  vantrel::UniqueHandle b(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WriteLines, &beta, 0, nullptr)));
  ASSERT_TRUE(a && b);
  const HANDLE both[2] = {a.get(), b.get()};
  ASSERT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(capture.Count("alpha alpha alpha alpha"), 2000u);
  EXPECT_EQ(capture.Count("beta"), 1000u);
  EXPECT_EQ(capture.Count("beta beta"), 1000u);
  EXPECT_EQ(capture.Lines().size(), 4000u);
}

}  // namespace
