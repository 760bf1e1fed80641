// Dialog templates written in the test, a recording dialog procedure, and a fixture that pumps
// input through IsDialogMessageW.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/fonts.h"
#include "platform/user/dialog/dialog.h"
#include "tests/user/user_test_support.h"

namespace vantrel::user::test {

struct TemplateItem {
  DWORD style = WS_VISIBLE;
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 10, cy = 10;
  DWORD id = 0;
  std::u16string cls = kClass;  // empty: the ordinal `classOrdinal`
  WORD classOrdinal = 0;
  std::u16string title;
  WORD titleOrdinal = 0;  // nonzero: the title is this ordinal
  std::vector<BYTE> creationData;
};

// Writes DLGTEMPLATEEX bytes, DWORD-aligned as a resource holds them.
class TemplateBuilder {
 public:
  TemplateBuilder(DWORD style, SHORT x, SHORT y, SHORT cx, SHORT cy);
  TemplateBuilder& Font(WORD points, std::u16string face, WORD weight = FW_NORMAL);
  TemplateBuilder& Item(TemplateItem item);
  TemplateBuilder& ExStyle(DWORD exStyle);
  TemplateBuilder& Class(std::u16string cls);
  std::vector<std::uint32_t> Bytes() const;  // 32-bit words, so the start is DWORD-aligned
  const DLGTEMPLATE* Get();

 private:
  DWORD style_, exStyle_ = 0;
  SHORT x_, y_, cx_, cy_;
  bool font_ = false;
  WORD points_ = 0, weight_ = 0;
  std::u16string face_, class_;
  std::vector<TemplateItem> items_;
  std::vector<std::uint32_t> bytes_;
};

// What the recording dialog procedure answers; nullopt is FALSE (the default runs).
using DialogHandler = std::function<std::optional<INT_PTR>(HWND, UINT, WPARAM, LPARAM)>;
DialogHandler& CurrentDialogHandler();
std::vector<Received>& DialogLog();
INT_PTR CALLBACK RecordingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Names parameterised cases by their `name` field.
inline constexpr auto CaseName = [](const auto& info) { return std::string(info.param.name); };

class DialogTest : public UserTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  HWND Create(TemplateBuilder& builder, HWND parent = nullptr, LPARAM init = 0);
  // Feeds the key down and up to the dialog's top-level window and takes the messages through
  // IsDialogMessageW(dialog), as a dialog's message loop does.
  void Press(HWND dialog, UINT vk, bool shift = false);
  void PumpDialog(HWND dialog);
  // The WM_COMMAND ids the dialog procedure received.
  std::vector<int> Commands() const;
};

}  // namespace vantrel::user::test
