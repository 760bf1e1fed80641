/*
 * Builds dialog templates in memory, creates dialogs from them and drives these with keys. A
 * builder collects settings and items, serialises them on request and keeps the bytes alive while
 * the dialog is created. The dialog procedure logs each message before asking the current handler,
 * and both log and handler are shared by the whole process, so the fixture resets them around each
 * test. Keys are queued first and then pumped through the dialog.
 */
#include "tests/user/dialog_test_support.h"

#include <cstring>

namespace vantrel::user::test {
namespace {

// Collects bytes in little-endian order and pads only when Align is called.
class Writer {
 public:
  // The low byte goes first: 0x1234 is stored as 34 12.
  void Word(WORD w) { bytes.push_back(static_cast<BYTE>(w & 0xFF)), bytes.push_back(static_cast<BYTE>(w >> 8)); }
  void Dword(DWORD d) {
    Word(static_cast<WORD>(d & 0xFFFF));
    Word(static_cast<WORD>(d >> 16));
  }
  void Text(const std::u16string& text) {
    for (char16_t c : text) Word(c);
    Word(0);
  }
  // The word 0xFFFF announces an ordinal. With ordinal 0 and empty text, a single zero word is
  // written.
  void NameOrOrdinal(const std::u16string& text, WORD ordinal) {
    if (ordinal != 0) {
      Word(0xFFFF);
      Word(ordinal);
    } else {
      Text(text);
    }
  }
  void Align() {
    while (bytes.size() % 4 != 0) bytes.push_back(0);
  }
  std::vector<BYTE> bytes;
};

}  // namespace

TemplateBuilder::TemplateBuilder(DWORD style, SHORT x, SHORT y, SHORT cx, SHORT cy)
    : style_(style), x_(x), y_(y), cx_(cx), cy_(cy) {}

TemplateBuilder& TemplateBuilder::Font(WORD points, std::u16string face, WORD weight) {
  font_ = true;
  points_ = points;
  face_ = std::move(face);
  weight_ = weight;
  return *this;
}

TemplateBuilder& TemplateBuilder::Item(TemplateItem item) {
  items_.push_back(std::move(item));
  return *this;
}

TemplateBuilder& TemplateBuilder::ExStyle(DWORD exStyle) {
  exStyle_ = exStyle;
  return *this;
}

TemplateBuilder& TemplateBuilder::Class(std::u16string cls) {
  class_ = std::move(cls);
  return *this;
}

std::vector<std::uint32_t> TemplateBuilder::Bytes() const {
  // The fields must be written in exactly this order, as the format has no tags to find them by.
  Writer w;
  // Version 1 followed by 0xFFFF marks the extended template format.
  w.Word(1);
  w.Word(0xFFFF);
  w.Dword(0);
  w.Dword(exStyle_);
  // The style bit and the font block below go together: a reader looks for the block only if the
  // bit is set.
  w.Dword(font_ ? style_ | DS_SETFONT : style_);
  w.Word(static_cast<WORD>(items_.size()));
  for (SHORT v : {x_, y_, cx_, cy_}) w.Word(static_cast<WORD>(v));
  w.Word(0);  // no menu
  w.Text(class_);  // empty: the dialog class
  w.Text(u"dialog");
  if (font_) {
    w.Word(points_);
    w.Word(weight_);
    w.bytes.push_back(0);  // italic
    w.bytes.push_back(0);  // charset
    w.Text(face_);
  }
  for (const TemplateItem& item : items_) {
    // Each item must start on a DWORD boundary, counted from the start of the template.
    w.Align();
    w.Dword(0);
    w.Dword(item.exStyle);
    w.Dword(item.style);
    for (SHORT v : {item.x, item.y, item.cx, item.cy}) w.Word(static_cast<WORD>(v));
    w.Dword(item.id);
    // A class name wins over its ordinal, while for the title a nonzero ordinal wins over the
    // text.
    w.NameOrOrdinal(item.cls, item.cls.empty() ? item.classOrdinal : 0);
    w.NameOrOrdinal(item.title, item.titleOrdinal);
    w.Word(static_cast<WORD>(item.creationData.size()));
    w.bytes.insert(w.bytes.end(), item.creationData.begin(), item.creationData.end());
  }
  // Makes the size divide evenly into words: 70 bytes become 72, or 18 words, so the copy fits
  // exactly.
  w.Align();
  std::vector<std::uint32_t> words(w.bytes.size() / 4);
  std::memcpy(words.data(), w.bytes.data(), w.bytes.size());
  return words;
}

// The pointer leads into this builder and holds until the next Get or the builder's end.
const DLGTEMPLATE* TemplateBuilder::Get() {
  bytes_ = Bytes();
  return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data());
}

DialogHandler& CurrentDialogHandler() {
  static DialogHandler handler;
  return handler;
}

std::vector<Received>& DialogLog() {
  static std::vector<Received> log;
  return log;
}

INT_PTR CALLBACK RecordingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Logged before the handler runs, so a message that destroys the dialog is recorded too.
  DialogLog().push_back(Received{hwnd, message, wParam, lParam});
  if (const DialogHandler& handler = CurrentDialogHandler()) {
    if (const auto answer = handler(hwnd, message, wParam, lParam)) return *answer;
  }
  return FALSE;
}

void DialogTest::SetUp() {
  UserTest::SetUp();
  DialogLog().clear();
  CurrentDialogHandler() = nullptr;
}

void DialogTest::TearDown() {
  // The base goes first, so messages sent during its teardown still find the handler. What they
  // log is cleared afterwards.
  UserTest::TearDown();
  CurrentDialogHandler() = nullptr;
  DialogLog().clear();
}

HWND DialogTest::Create(TemplateBuilder& builder, HWND parent, LPARAM init) {
  return CreateDialogIndirectParamW(nullptr, builder.Get(), parent, RecordingDialogProc, init);
}

void DialogTest::PumpDialog(HWND dialog) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // Any message may destroy the dialog, so it is tested each time. The rest of the queue is then
    // dispatched normally.
    if (!IsWindow(dialog) || !IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

void DialogTest::Press(HWND dialog, UINT vk, bool shift) {
  // Input is fed to the top-level window, even for a child dialog.
  const HWND top = GetAncestor(dialog, GA_ROOT);
  if (shift) FeedKey(top, VK_SHIFT, true);
  FeedKey(top, vk, true);
  FeedKey(top, vk, false);
  if (shift) FeedKey(top, VK_SHIFT, false);
  PumpDialog(dialog);
}

std::vector<int> DialogTest::Commands() const {
  std::vector<int> ids;
  for (const Received& r : DialogLog()) {
    if (r.message == WM_COMMAND) ids.push_back(LOWORD(static_cast<DWORD>(r.wParam)));
  }
  return ids;
}

}  // namespace vantrel::user::test
