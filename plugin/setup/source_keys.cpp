#include "plugin/setup/source_keys.h"

#include <array>

#include "platform/user/controls/controls.h"
#include "platform/res/resources.h"
#include "platform/user/icon/icon.h"
#include "platform/user/user.h"
#include "plugin/quotes/source_key.h"
#include "plugin/res/resource_ids.h"

namespace vantrel::setup {
namespace {

// The box's place in pixels, not dialog units; the height takes in the dropped-down list.
constexpr RECT kBoxPlace{180, 47, 180 + 70, 47 + 150};
// Each image is the flag: the top rows of its bitmap, above the printed code.
constexpr int kFlagWidth = 17, kFlagHeight = 12;
constexpr int kBitmapWidth = 17, kBitmapHeight = 19;
// The flags of kSourceKeys in its order; the last key, the index, has none.
constexpr std::array<WORD, 10> kFlags = {IDB_FLAG_US, IDB_FLAG_AU, IDB_FLAG_BZ, IDB_FLAG_FP, IDB_FLAG_GR,
                                         IDB_FLAG_HK, IDB_FLAG_IM, IDB_FLAG_JP, IDB_FLAG_LN, IDB_FLAG_SM};
static_assert(kFlags.size() + 1 == kSourceKeys.size());
constexpr int kKeyBuffer = 4;
constexpr int kSelectedKeyBuffer = 10;

UniqueImageList MakeFlags(HINSTANCE resources) {
  UniqueImageList flags(ImageList_Create(kFlagWidth, kFlagHeight, ILC_COLOR8 | ILC_MASK,
                                         static_cast<int>(kSourceKeys.size()), 10));
  if (!flags) return flags;
  for (const WORD id : kFlags) {
    // Shared bitmaps belong to the module's cache: never deleted here.
    const auto bitmap = static_cast<HBITMAP>(
        LoadImageW(resources, MAKEINTRESOURCEW(id), IMAGE_BITMAP, kBitmapWidth, kBitmapHeight, LR_SHARED));
    ImageList_Add(flags.get(), bitmap, nullptr);
  }
  return flags;
}

}  // namespace

SourceBox MakeSourceBox(HWND dialog, HINSTANCE resources) {
  SourceBox made;
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_USEREX_CLASSES};
  InitCommonControlsEx(&classes);
  made.box = CreateWindowExW(0, WC_COMBOBOXEXW, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | CBS_DROPDOWNLIST,
                             kBoxPlace.left, kBoxPlace.top, kBoxPlace.right - kBoxPlace.left,
                             kBoxPlace.bottom - kBoxPlace.top, dialog, nullptr, nullptr, nullptr);
  if (made.box == nullptr) return made;
  made.flags = MakeFlags(resources);
  SendMessageW(made.box, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(made.flags.get()));
  int index = 0;
  for (const SourceKey& key : kSourceKeys) {
    std::array<char16_t, kKeyBuffer> text{};
    key.key.copy(text.data(), text.size() - 1);
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = index;
    item.pszText = text.data();
    item.cchTextMax = kKeyBuffer;
    // The index's item points past the ten flags, so it shows none.
    item.iImage = index;
    item.iSelectedImage = index;
    if (SendMessageW(made.box, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)) < 0) return made;
    ++index;
  }
  SendMessageW(made.box, CB_SETCURSEL, 0, 0);
  return made;
}

std::u16string SelectedKey(HWND box) {
  std::array<char16_t, kSelectedKeyBuffer> text{};
  COMBOBOXEXITEMW item{};
  item.mask = CBEIF_TEXT | CBEIF_LPARAM | CBEIF_DI_SETITEM;
  item.iItem = SendMessageW(box, CB_GETCURSEL, 0, 0);
  item.pszText = text.data();
  item.cchTextMax = kSelectedKeyBuffer;
  if (SendMessageW(box, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) == 0) return {};
  text.back() = u'\0';
  return std::u16string(text.data());
}

}  // namespace vantrel::setup
