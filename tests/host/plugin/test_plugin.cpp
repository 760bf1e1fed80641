// A display plug-in for the host's tests. It uses every call of the host contract the way a
// real plug-in does: it aggregates the panel service and, in each row, a panel item; sets the
// panel up from a posted message once the host's loop runs; keeps its rows and title in a
// settings stream; offers one context menu entry ("&Invert"), a late-bound property per
// setting, an options page (test_options_page.h), and registers itself with the sidebar's registrar. A row opens
// http://test.example/rows?name=NAME, and its "not interesting" action shows a message box.
//   Rows: "NAME:VALUE,..." (a NAME starting with "plain" leaves its drawing and opening to the
//   host)
//   Title: the panel's title
#include <cwchar>
#include <string>
#include <vector>

#include "host/app/shell_ids.h"
#include "host/panel_host.h"
#include "platform/base/wstring.h"
#include "platform/com/com.h"
#include "platform/comkit/comkit.h"
#include "platform/comkit/registrar/registrar.h"
#include "platform/gdi/gdi.h"
#include "platform/res/module.h"
#include "platform/shell/shell.h"
#include "platform/user/message_box.h"
#include "platform/user/user.h"
#include "platform/user/window.h"
#include "platform/user/window_class.h"
#include "tests/host/plugin/test_control.h"
#include "tests/host/plugin/test_options_page.h"
#include "tests/host/plugin/test_plugin_ids.h"

namespace {

using namespace vantrel;
using namespace vantrel::sidebar;
using namespace test_plugin;
using vantrel::ComPtr;


constexpr UINT kSetUpMessage = WM_APP + 1;
constexpr DWORD kStreamVersion = 1;
// A limit for each text: 65536 characters, or 131072 bytes in the stream.
constexpr DWORD kMaxStreamChars = 1u << 16;
constexpr char16_t kWindowClass[] = u"VantrelTestPluginWindow";
constexpr DISPID kRowsId = 1;
constexpr DISPID kTitleId = 2;

struct RowSpec {
  std::u16string name;
  double value;
};

// "ALPHA:1.5,BETA:-2.25,plain:0" gives three rows. Empty entries are skipped and a name without a
// colon gets 0, so "A,,B:2" gives A with 0 and B with 2. An empty text gives no rows.
std::vector<RowSpec> SplitRows(std::u16string_view text) {
  std::vector<RowSpec> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(u',', start);
    // The last entry has no comma and runs to the end of the text; start then becomes size + 1 and
    // ends the loop.
    if (end == std::u16string_view::npos) end = text.size();
    const std::u16string_view entry = text.substr(start, end - start);
    const std::size_t colon = entry.find(u':');
    if (!entry.empty()) {
      // Without a colon, colon + 1 would wrap round to 0 and the name itself would be read as the
      // number, so that case is chosen apart. atof turns text that is no number into 0.
      const std::string value = colon == std::u16string_view::npos ? "0" : WideToUtf8(entry.substr(colon + 1));
      rows.push_back({std::u16string(entry.substr(0, colon)), std::atof(value.c_str())});
    }
    start = end + 1;
  }
  return rows;
}

std::u16string Format(const char* format, double value) {
  char text[64];
  // snprintf cuts the result to 63 characters and a terminator, so a very large value is shortened
  // and does not overrun the buffer.
  std::snprintf(text, sizeof text, format, value);
  return Utf8ToWide(text);
}

// Stands in for an IPicture: the host only holds it.
class CFakePicture : public comkit::ObjectRoot, public IPersist {
 public:
  static constexpr auto Interfaces() { return comkit::InterfaceTable<CFakePicture>().Entry<IPersist>(); }
  STDMETHODIMP GetClassID(CLSID* clsid) override {
    *clsid = CLSID_NULL;
    return S_OK;
  }
};

// Needed ahead of its definition because a row keeps a pointer to the plug-in. RemoveItem calls
// into it and is therefore defined further down.
class CTestPlugin;

class CTestRow : public comkit::ObjectRoot, public IPanelItemHandler {
 public:
  // The row answers IPanelItemHandler itself. Queries it doesn't know go to the aggregated item,
  // which is how one object also gives out IPanelItem and IPanelItemHandle.
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CTestRow>().Entry<IPanelItemHandler>(IID_IPanelItemHandler).AggregateBlind(&CTestRow::item_);
  }
  // The owner is held without a reference: the plug-in's panel is given the rows, so a counted
  // pointer back could keep both alive for good. The row may use it only while the plug-in lives.
  void Set(CTestPlugin* owner, RowSpec wanted) {
    owner_ = owner;
    spec_ = std::move(wanted);
  }

  STDMETHODIMP DrawItem(long, HDC dc, RECT* bounds) override {
    if (spec_.name.starts_with(u"plain")) return E_NOTIMPL;
    // Counts the right edge as part of the row: 0 to 199 gives 200. The name then has 50 pixels,
    // and the value is right-aligned between 50 and 190, leaving 10 free.
    const int width = bounds->right - bounds->left + 1;
    RECT name{0, bounds->top, 50, bounds->bottom};
    RECT value{50, bounds->top, width - 10, bounds->bottom};
    // Puts back the background mode and anything else changed here, since the device context
    // belongs to the host and is used for other drawing.
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, spec_.name.c_str(), -1, &name, DT_END_ELLIPSIS);
    // Zero counts as a gain and is green. With the sign always written, 1.5 reads "+1.50" in green
    // and -2.25 reads "-2.25" in red.
    const COLORREF previous = SetTextColor(dc, spec_.value >= 0 ? RGB(0, 128, 0) : RGB(155, 0, 0));
    const std::u16string text = Format("%+.2f", spec_.value);
    DrawTextW(dc, text.c_str(), -1, &value, DT_END_ELLIPSIS | DT_RIGHT);
    SetTextColor(dc, previous);
    RestoreDC(dc, saved);
    return S_OK;
  }
  STDMETHODIMP MeasureItem(long, long*) override { return E_NOTIMPL; }
  STDMETHODIMP OpenItem() override {
    if (spec_.name.starts_with(u"plain")) return E_NOTIMPL;
    const std::u16string url = u"http://test.example/rows?name=" + spec_.name;
    ShellExecuteW(nullptr, u"open", url.c_str(), nullptr, nullptr, 1);
    return S_OK;
  }
  STDMETHODIMP ShowItemTip(long, long) override { return E_NOTIMPL; }
  STDMETHODIMP DropOnItem(IUnknown*) override { return E_NOTIMPL; }
  // As a quote row does it, with a small activatable control that announces its release; a plain
  // row leaves its details to the host.
  STDMETHODIMP CreateDetailsView(BSTR* title, long* flags, IUnknown** control, long) override {
    if (spec_.name.starts_with(u"plain")) return E_NOTIMPL;
    ComPtr<IPanelItem> item;
    // Goes through the row's own QueryInterface into the aggregated item. It is done before the
    // control is made, so a failure leaves nothing to undo.
    if (FAILED(QueryInterface(IID_IPanelItem, item.put_void()))) return E_INVALIDARG;
    auto made = comkit::MakeObject<test_control::CTestControl>();
    if (!made) return E_OUTOFMEMORY;
    // No log is passed, so the message box is the only sign of this control's release. The
    // module's instance lets DllCanUnloadNow unregister the panel class.
    made->Set(nullptr, WideToUtf8(spec_.name), true, comkit::ThisModule().Instance());
    // Gives the caller a reference of its own. made drops its reference on return, so the control
    // then lives as long as the host holds it.
    const HRESULT hr = made->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(control));
    if (FAILED(hr)) return hr;
    // Returns the title line that SetUpPanel gave the item, such as "ALPHA - test row".
    item->GetTitleLine(title);
    *flags = 13;
    return S_OK;
  }
  // As a quote row does it: the notice first, then the opening; the rest is the host's.
  STDMETHODIMP ItemAction(long bits) override {
    if ((bits & kItemActionNotInteresting) != 0) {
      const std::u16string text = u"Not interesting: " + spec_.name + u" - test row";
      MessageBoxW(nullptr, text.c_str(), u"", MB_OK);
    }
    // Both bits may be set, and each is tested by itself. The result is dropped because the method
    // answers E_NOTIMPL either way; for a plain row OpenItem opens nothing.
    if ((bits & kItemActionOpen) != 0) OpenItem();
    return E_NOTIMPL;
  }
  STDMETHODIMP RemoveItem(long) override;

 private:
  comkit::InnerObject item_{CLSID_PanelItem};
  CTestPlugin* owner_ = nullptr;
  RowSpec spec_;
};

// rows_, title_ and inverted_ are the state that is kept. The panel's contents are rebuilt from
// them: Load and InitNew post a set-up, a property put runs it directly, and the menu entry
// refreshes just the title.
class CTestPlugin : public comkit::ObjectRoot,
                    public IDispatch,
                    public IObjectWithSite,
                    public IPanelNotify,
                    public IPersistStreamInit,
                    public ISpecifyPropertyPages,
                    public IContextMenu {
 public:
  // IPersist is reached through IPersistStreamInit, which derives from it. Whatever is not listed
  // goes to the aggregated panel service, so the host can ask the plug-in itself for the panel.
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CTestPlugin>()
        .Entry<IDispatch>()
        .Entry<IObjectWithSite>()
        .Entry<IPanelNotify>(IID_IPanelNotify)
        .Entry<IPersistStreamInit>()
        .Entry<IPersist, IPersistStreamInit>()
        .Entry<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages)
        .Entry<IContextMenu>()
        .AggregateBlind(&CTestPlugin::panel_);
  }

  HRESULT FinalConstruct() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &CTestPlugin::WindowProc;
    wc.hInstance = comkit::ThisModule().Instance();
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);  // already there for a second object
    // A message-only window: it is never shown and gets no broadcasts, and serves to bring posted
    // messages back to this object.
    window_ = CreateWindowExW(0, kWindowClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    if (window_ == nullptr) return E_FAIL;
    // Messages sent during creation arrive before this pointer is set, which is why WindowProc
    // tests self for null.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return S_OK;
  }
  void FinalRelease() {
    // Destroying the window also discards a set-up message still waiting for it, so none can reach
    // the object after its end.
    DestroyWindow(window_);
    site_.Reset();
  }

  // The rows' RemoveItem: the row's name leaves the list.
  void Forget(const std::u16string& name) {
    // Forgetting BETA turns "ALPHA:1.5,BETA:-2.25,plain:0" into "ALPHA:1.5,plain:0". Rows that
    // share the name all go. The list is written anew, so a name that had no value comes back with
    // ":0", and %g keeps six significant digits.
    std::u16string kept;
    for (const RowSpec& row : SplitRows(rows_)) {
      if (row.name == name) continue;
      if (!kept.empty()) kept += u',';
      kept += row.name + u":" + Format("%g", row.value);
    }
    rows_ = kept;
  }

  // IDispatch: Rows and Title, by name.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    // Further names would be argument names, and the properties have none. The comparison is
    // case-sensitive, so "rows" is unknown.
    if (count != 1) return DISP_E_UNKNOWNNAME;
    const std::u16string_view name(names[0]);
    ids[0] = name == u"Rows" ? kRowsId : name == u"Title" ? kTitleId : DISPID_UNKNOWN;
    return ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id != kRowsId && id != kTitleId) return DISP_E_MEMBERNOTFOUND;
    // The properties can be written but not read: a get lacks the put flag and ends here. The
    // named-argument list is not looked at, just the single value.
    if ((flags & DISPATCH_PROPERTYPUT) == 0 || params == nullptr || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    if (params->rgvarg[0].vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
    (id == kRowsId ? rows_ : title_) = std::u16string(BstrView(params->rgvarg[0].bstrVal));
    // Runs at once, unlike after Load or InitNew, so the panel already shows the new value when
    // the caller gets control back.
    SetUpPanel();
    return S_OK;
  }

  // IObjectWithSite
  STDMETHODIMP SetSite(IUnknown* site) override {
    site_ = ComPtr<IUnknown>(site);
    return S_OK;
  }
  STDMETHODIMP GetSite(REFIID iid, void** out) override {
    // Without a site there is nothing to query. Otherwise the site itself decides whether it has
    // the interface asked for.
    if (!site_) return E_FAIL;
    return site_->QueryInterface(iid, out);
  }

  // IPanelNotify
  STDMETHODIMP NotifyCommand(long) override { return E_NOTIMPL; }
  STDMETHODIMP NotifyDisplayState(long) override {
    // The state passed in is not used; UpdateTitle asks the site, so the title follows the same
    // path whoever calls it.
    UpdateTitle();
    return S_OK;
  }

  // IPersistStreamInit: version, invert flag, then Rows and Title as counted UTF-16.
  STDMETHODIMP GetClassID(CLSID* clsid) override {
    *clsid = CLSID_TestPlugin;
    return S_OK;
  }
  STDMETHODIMP IsDirty() override { return S_FALSE; }  // the host saves regardless
  STDMETHODIMP Load(LPSTREAM stream) override {
    DWORD version = 0;
    WORD inverted = 0;
    HRESULT hr = ReadAll(stream, &version, sizeof version);
    // A stream of another version is refused before its texts are read, since their layout is
    // known for this version alone.
    if (SUCCEEDED(hr) && version != kStreamVersion) hr = E_FAIL;
    if (SUCCEEDED(hr)) hr = ReadAll(stream, &inverted, sizeof inverted);
    if (SUCCEEDED(hr)) hr = ReadText(stream, rows_);
    if (SUCCEEDED(hr)) hr = ReadText(stream, title_);
    if (FAILED(hr)) return hr;
    // The flag is taken over and the set-up posted only after the whole stream has been read, so a
    // failed Load never leads to a set-up.
    inverted_ = inverted != 0;
    // Posted rather than called, because the host is still in the middle of loading; SetUpPanel
    // runs when its message loop delivers this.
    PostMessageW(window_, kSetUpMessage, 0, 0);
    return S_OK;
  }
  STDMETHODIMP Save(LPSTREAM stream, BOOL) override {
    const DWORD version = kStreamVersion;
    // Written as 0xFFFF or 0, while Load takes any value other than 0 as set.
    const WORD inverted = inverted_ ? 0xFFFF : 0;
    HRESULT hr = stream->Write(&version, sizeof version, nullptr);
    if (SUCCEEDED(hr)) hr = stream->Write(&inverted, sizeof inverted, nullptr);
    if (SUCCEEDED(hr)) hr = WriteText(stream, rows_);
    if (SUCCEEDED(hr)) hr = WriteText(stream, title_);
    return hr;
  }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override {
    // 14 is the fixed part: 4 bytes of version, 2 of flag and two counts of 4. Each character adds
    // 2, so the defaults with 28 and 10 characters need 14 + 76 = 90 bytes.
    size->QuadPart = 14 + 2 * (rows_.size() + title_.size());
    return S_OK;
  }
  STDMETHODIMP InitNew() override {
    // One positive and one negative value for both text colours, and a plain row for the case
    // where the host draws and opens.
    rows_ = u"ALPHA:1.5,BETA:-2.25,plain:0";
    title_ = u"Test panel";
    inverted_ = false;
    PostMessageW(window_, kSetUpMessage, 0, 0);
    return S_OK;
  }

  // ISpecifyPropertyPages
  STDMETHODIMP GetPages(CAUUID* pages) override {
    // The caller frees the array with the COM task allocator. The count is set once the memory is
    // there, so a failure never announces a page.
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (pages->pElems == nullptr) return E_OUTOFMEMORY;
    pages->pElems[0] = CLSID_TestOptionsPage;
    pages->cElems = 1;
    return S_OK;
  }

  // IContextMenu
  STDMETHODIMP QueryContextMenu(HMENU menu, UINT, UINT firstId, UINT, UINT) override {
    // The entry takes the first id offered, so its offset is 0, the value InvokeCommand compares
    // with.
    AppendMenuW(menu, MF_STRING, firstId, u"&Invert");
    if (inverted_) CheckMenuItem(menu, firstId, MF_BYCOMMAND | MF_CHECKED);
    return S_OK;
  }
  STDMETHODIMP InvokeCommand(LPCMINVOKECOMMANDINFO info) override {
    // lpVerb holds either a small command offset or a pointer to a verb string. 0 is the one entry
    // added; anything else, a string included, is accepted and does nothing.
    if (reinterpret_cast<ULONG_PTR>(info->lpVerb) == 0) {
      inverted_ = !inverted_;
      UpdateTitle();
    }
    return S_OK;
  }
  STDMETHODIMP GetCommandString(UINT_PTR, UINT, UINT*, LPSTR, UINT) override { return E_NOTIMPL; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CTestPlugin*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == kSetUpMessage && self != nullptr) {
      self->SetUpPanel();
      return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  static HRESULT ReadAll(LPSTREAM stream, void* buffer, ULONG bytes) {
    ULONG read = 0;
    const HRESULT hr = stream->Read(buffer, bytes, &read);
    // A stream may succeed and still deliver fewer bytes at its end, so the count is compared too.
    // Without that, a cut-off stream would pass as a complete one.
    return FAILED(hr) ? hr : read == bytes ? S_OK : E_FAIL;
  }
  static HRESULT ReadText(LPSTREAM stream, std::u16string& text) {
    DWORD chars = 0;
    HRESULT hr = ReadAll(stream, &chars, sizeof chars);
    if (FAILED(hr)) return hr;
    // Checked before the text is sized, so a damaged count can't ask for gigabytes. 65536 passes
    // and 65537 fails; within the limit chars * 2 can't overflow.
    if (chars > kMaxStreamChars) return E_FAIL;
    text.assign(chars, u'\0');
    return ReadAll(stream, text.data(), chars * 2);
  }
  static HRESULT WriteText(LPSTREAM stream, const std::u16string& text) {
    const DWORD chars = static_cast<DWORD>(text.size());
    const HRESULT hr = stream->Write(&chars, sizeof chars, nullptr);
    // No terminator is stored; the count alone tells ReadText where the text ends. An empty text
    // is just its count of 0.
    return FAILED(hr) ? hr : stream->Write(text.data(), chars * 2, nullptr);
  }

  ComPtr<IPanel> Panel() {
    ComPtr<IPanel> panel;
    // Fetched for each use and not kept in a member. An interface of an aggregated object counts
    // its references on the outer object, so a stored one would keep the plug-in alive through
    // itself.
    if (panel_) panel_.Get()->QueryInterface(IID_IPanel, panel.put_void());
    return panel;
  }

  void UpdateTitle() {
    // The value that holds when there is no site or it lacks IPanelSite; only 2 changes the title.
    long state = 1;
    if (site_) {
      if (auto site = site_.As<IPanelSite>(IID_IPanelSite)) site->QueryDisplayState(&state);
    }
    std::u16string text = title_;
    // The suffixes are added in a fixed order, so both together read "Test panel (inverted) -
    // collapsed". title_ itself stays untouched, or each update would add them again.
    if (inverted_) text += u" (inverted)";
    if (state == 2) text += u" - collapsed";
    if (auto panel = Panel()) {
      UniqueBstr title(text);
      panel->PutTitle(title.get());
    }
  }

  void SetUpPanel() {
    auto panel = Panel();
    // Without the panel service there is nothing to fill, and the kept settings stay as they are.
    if (!panel) return;
    panel->PutOptions(0, 0);
    UniqueBstr about(std::u16string_view(u"Test plug-in for the sidebar"));
    panel->PutAbout(about.get());
    auto small = comkit::MakeObject<CFakePicture>();
    auto large = comkit::MakeObject<CFakePicture>();
    // The casts only satisfy the parameter type. The objects implement IPersist, so nothing beyond
    // the IUnknown methods may be called through these pointers.
    panel->PutIcons(reinterpret_cast<IPicture*>(static_cast<IPersist*>(small.Get())),
                    reinterpret_cast<IPicture*>(static_cast<IPersist*>(large.Get())));
    UpdateTitle();
    panel->PutOptions(0, 9);
    // The set-up runs again after each property put, so the old rows have to go first or they
    // would appear twice.
    panel->ClearItems();
    for (RowSpec& wanted : SplitRows(rows_)) {
      ComPtr<IUnknown> row;
      // A row that can't be made is left out and the others still appear. The same holds below
      // when the aggregated item lacks an interface.
      if (FAILED(comkit::CreateInstance<CTestRow>(nullptr, IID_IUnknown, row.put_void()))) continue;
      auto item = row.As<IPanelItem>(IID_IPanelItem);
      auto handle = row.As<IPanelItemHandle>(IID_IPanelItemHandle);
      if (!item || !handle) continue;
      // The cast down is valid because the object was just made as a CTestRow and answers this
      // interface itself, not through its aggregated item. Set comes before InsertItem, so the
      // host never meets a row without its name and value.
      static_cast<CTestRow*>(static_cast<IPanelItemHandler*>(row.As<IPanelItemHandler>(IID_IPanelItemHandler).Get()))
          ->Set(this, wanted);
      UniqueBstr titleLine(wanted.name + u" - test row");
      UniqueBstr valueLine(Format("%.2f", wanted.value));
      UniqueBstr longName(wanted.name + u" Incorporated");
      UniqueBstr origin(std::u16string_view(u"test.example"));
      item->PutTitleLine(titleLine.get());
      item->PutLongName(longName.get());
      item->PutOrigin(origin.get());
      item->PutTime(45000.5);
      item->PutValueLine(valueLine.get());
      item->PutStyle(8);
      item->PutMode(0);
      // Inserted last, when the item's texts are complete. The local references end with this turn
      // of the loop, and from then on the row lives by what the panel holds.
      panel->InsertItem(handle.Get(), 9);
    }
  }

  comkit::InnerObject panel_{CLSID_PanelService};
  ComPtr<IUnknown> site_;
  HWND window_ = nullptr;
  std::u16string rows_;
  std::u16string title_;
  bool inverted_ = false;
};

STDMETHODIMP CTestRow::RemoveItem(long) {
  // Takes the row out of the kept text, so the next save and set-up no longer have it. Removing it
  // from the panel on screen is left to the host by E_NOTIMPL.
  if (owner_ != nullptr) owner_->Forget(spec_.name);
  return E_NOTIMPL;
}

constexpr comkit::ClassEntry kClasses[] = {comkit::ClassOf<CTestPlugin>(CLSID_TestPlugin),
                                           comkit::ClassOf<CTestOptionsPage>(CLSID_TestOptionsPage)};

// The registrar sequence a display plug-in runs from DllRegisterServer.
HRESULT RegisterWithSidebar() {
  ComPtr<IPluginRegistrar> registrar;
  // The context 7 is the sum of in-process server, in-process handler and local server (1 + 2 +
  // 4), so the registrar may live in this process or another.
  HRESULT hr = CoCreateInstance(CLSID_PluginRegistrar, nullptr, 7, IID_IPluginRegistrar, registrar.put_void());
  if (FAILED(hr)) return hr;
  const std::u16string component = GuidToWide(CLSID_TestPlugin);
  const char16_t* pairs[] = {u"Title", u"Test plug-in", u"Description", u"Rows for the host's tests", u"Icon",
                             u"libVantrelTestSidebarPlugin.so,211"};
  // Six elements for three pairs, name and value in turn: element 0 is "Title" and element 1 its
  // text. A change to pairs has to change both sixes.
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 6);
  for (LONG i = 0; i < 6; ++i) {
    UniqueVariant value;
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(pairs[i]);
    // The array takes a copy of the variant and its string, so value can free its own at the end
    // of each turn.
    SafeArrayPutElement(array, &i, value.get());
  }
  UniqueVariant description;
  description->vt = VT_ARRAY | VT_VARIANT;
  // From here the variant owns the array and frees it with its elements on each way out of the
  // function.
  description->parray = array;
  UniqueBstr clsid(component);
  hr = registrar->BeginRegistration(clsid.get(), *description.get());
  // Returns without cleaning up, since no registration was begun. Failures after this point go
  // through the removal below.
  if (FAILED(hr)) return hr;
  ComPtr<IDispatch> object;
  UniqueBstr kind{std::u16string_view(kDisplayPluginRegistrationName)};
  hr = registrar->GetRegistrationObject(kind.get(), object.put());
  ComPtr<IDisplayPluginRegistration> registration;
  if (SUCCEEDED(hr)) hr = object.As(IID_IDisplayPluginRegistration, registration.put());
  if (SUCCEEDED(hr)) hr = registration->AddDisplayPlugin(clsid.get(), VARIANT_FALSE);
  if (SUCCEEDED(hr)) hr = registrar->EndRegistration();
  // Takes back a half-made registration. The result of the removal is ignored, so the caller gets
  // the error that stopped the sequence.
  if (FAILED(hr)) registrar->RemoveRegistration(clsid.get());
  return hr;
}

}  // namespace

// C linkage keeps the plain names by which a loader looks up these entry points, and default
// visibility exports them even from a build that hides symbols.
#define TEST_PLUGIN_EXPORT extern "C" [[gnu::visibility("default")]]

TEST_PLUGIN_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return comkit::ThisModule().GetClassObject(kClasses, clsid, iid, out);
}
TEST_PLUGIN_EXPORT HRESULT DllCanUnloadNow() {
  const HRESULT hr = comkit::ThisModule().CanUnloadNow();
  // The window class goes with the library; no window of it is left once nothing is alive.
  if (hr == S_OK) {
    // Both classes have to be removed with the instance they were registered for; the control got
    // the same one through Set. Left behind, they would point to window procedures in unloaded
    // code.
    UnregisterClassW(kWindowClass, comkit::ThisModule().Instance());
    UnregisterClassW(test_control::kPanelClass, comkit::ThisModule().Instance());
  }
  return hr;
}
TEST_PLUGIN_EXPORT HRESULT DllRegisterServer() {
  const HRESULT hr = comkit::UpdateRegistryFromResource(comkit::ThisModule().Instance(), IDR_TEST_PLUGIN, true);
  // The library's own registry entries come first; if they fail, the sidebar is not told of a
  // plug-in that could not be created.
  return FAILED(hr) ? hr : RegisterWithSidebar();
}
TEST_PLUGIN_EXPORT HRESULT DllUnregisterServer() {
  ComPtr<IPluginRegistrar> registrar;
  // A missing registrar does not stop the removal: the library's own entries are deleted in any
  // case, and only that step decides the result.
  if (SUCCEEDED(CoCreateInstance(CLSID_PluginRegistrar, nullptr, 7, IID_IPluginRegistrar, registrar.put_void()))) {
    UniqueBstr clsid(GuidToWide(CLSID_TestPlugin));
    registrar->RemoveRegistration(clsid.get());
  }
  return comkit::UpdateRegistryFromResource(comkit::ThisModule().Instance(), IDR_TEST_PLUGIN, false);
}
// The library's live objects and locks, for the tests' release checks.
TEST_PLUGIN_EXPORT LONG TestPluginLocks() { return comkit::ThisModule().LockCount(); }
