// The composite-control base: a comkit class whose window is a panel made from a dialog template,
// with the standard activation, view and control interfaces of a window-only control
// (platform/ole/ole.h has the interfaces).
//
// A control, in full (the mixins for connection points, class info, error info, storage and the
// stock properties are separate and are added beside it):
//   class CDetailsCtrl : public comkit::CompositeControlImpl<CDetailsCtrl>, public IDetailsCtrl {
//    public:
//     static constexpr auto Interfaces() {
//       return ControlEntries(comkit::InterfaceTable<CDetailsCtrl>().Entry<IDetailsCtrl>());
//     }
//     static constexpr auto Properties() { return comkit::PropertyMap<CDetailsCtrl>()...; }
//     CDetailsCtrl() : CompositeControlImpl(CLSID_DetailsCtrl, IDD_PANEL) {}
//    protected:
//     BOOL ProcessControlMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT& result) override;
//   };
// The panel's messages reach ProcessControlMessage first (WM_INITDIALOG included, which runs while
// the panel is made and before it is shown); what it leaves goes to the dialog manager.
//
// The standard behaviour (null out-parameters are E_POINTER throughout):
//   IOleObject  SetClientSite keeps the site (null lets it go); SetHostNames, Update, IsUpToDate
//               S_OK. DoVerb: INPLACEACTIVATE activates in place; SHOW, PRIMARY and UIACTIVATE
//               also UI-activate; an unknown positive verb runs as PRIMARY and answers
//               OLEOBJ_S_INVALIDVERB; HIDE UI-deactivates and hides the panel; DISCARDUNDOSTATE
//               S_OK; other negative verbs E_NOTIMPL; no client site E_UNEXPECTED.
//               In-place activation asks the client site for IOleInPlaceSite (E_NOINTERFACE),
//               CanInPlaceActivate (E_FAIL unless S_OK), OnInPlaceActivate, GetWindow,
//               GetWindowContext, then makes the panel a child of the site's window at the
//               position rectangle and shows it; a panel that cannot be made is reported with the
//               dialog manager's error and the site hears OnInPlaceDeactivate. UI activation:
//               OnUIActivate, the focus into the panel, SetActiveObject on the frame and the
//               document window. Afterwards the client site hears ShowObject.
//               Close deactivates, tells the advise sinks OnClose and lets the in-place site go.
//               GetExtent/SetExtent: DVASPECT_CONTENT in HIMETRIC (others E_INVALIDARG); the
//               natural extent is the template's size at 96 dpi. GetMiscStatus reads
//               CLSID\{clsid}\MiscStatus (the aspect's subkey, else the key's default value, else
//               0; REGDB_E_CLASSNOTREG without the CLSID key). GetUserType reads the CLSID key's
//               default value (AuxUserType\<form> for the short and application names) into task
//               memory. Advise keeps up to kMaxControlAdvises sinks, EnumAdvise lists them
//               (advise_enum.h). EnumVerbs (OLEOBJ_E_NOVERBS), monikers, data and the colour
//               scheme are not offered.
//   IOleInPlaceObject(Windowless)  GetWindow (E_FAIL without a panel), InPlaceDeactivate (UI
//               deactivates, destroys the panel, OnInPlaceDeactivate), UIDeactivate
//               (SetActiveObject(null) on frame and document, OnUIDeactivate(FALSE)),
//               SetObjectRects moves the panel to the position rectangle (the clip rectangle is
//               not applied: the panel is never larger than its site). OnWindowMessage is
//               S_FALSE (the panel takes its messages in its own window); ContextSensitiveHelp,
//               ReactivateAndUndo, GetDropTarget E_NOTIMPL.
//   IOleInPlaceActiveObject  TranslateAccelerator: keyboard and mouse messages to
//               IsDialogMessageW on the panel, S_OK when it took one, else S_FALSE. The window
//               activation, border and modeless calls are S_OK.
//   IViewObject(2, Ex)  Draw (DVASPECT_CONTENT, index -1) copies the panel's pixels, painted
//               first with its children, into the bounds (stretched when sizes differ); without a
//               visible panel OLE_E_BLANK, since the platform cannot print a window elsewhere.
//               SetAdvise/GetAdvise keep one view sink, told OnViewChange when the extent changes.
//               GetViewStatus opaque and solid; QueryHitPoint/QueryHitRect test the bounds;
//               GetExtent and GetNaturalExtent (DVEXTENT_CONTENT) the extent in HIMETRIC.
//               GetColorSet, Freeze, Unfreeze, GetRect E_NOTIMPL.
//   IOleControl  GetControlInfo: no accelerators, no keys eaten. OnMnemonic E_NOTIMPL;
//               OnAmbientPropertyChange S_OK; FreezeEvents counts (EventsFrozen()).
//   IQuickActivate  sets the client site and the view sink, answers misc and view status; the
//               event and property-notify sinks go to ConnectQuickSinks, for the connection-point
//               mixin. Content extent as SetExtent/GetExtent.
//   IDataObject  no formats: GetData and QueryGetData DATA_E_FORMATETC, advises
//               OLE_E_ADVISENOTSUPPORTED, the rest E_NOTIMPL.
//   ISpecifyPropertyPages (CompositeControlImpl<T>)  the pages of T's property map, in map order.
// The panel's messages reach ProcessControlMessage first; of what it leaves, WM_MOUSEACTIVATE on
// an in-place active panel UI-activates the control (the dialog manager still answers it).
// Leaves out: windowless activation, menu merging, border space, undo, the property frame verb,
// ambient properties, drawing to metafiles or printers.
// Fails: as above; nothing is thrown across the interfaces. Use a control on its thread only.
#pragma once

#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/taskmem.h"
#include "platform/comkit/advise_enum.h"
#include "platform/comkit/dialog_impl.h"
#include "platform/comkit/interface_table.h"
#include "platform/comkit/object_root.h"
#include "platform/comkit/property_map.h"
#include "platform/ole/ole.h"

namespace vantrel::comkit {

// More advise sinks than any container holds on one object; Advise refuses the next.
inline constexpr std::size_t kMaxControlAdvises = 64;

class CompositeControl : public ObjectRoot,
                         public DialogImpl,
                         public IOleObject,
                         public IOleInPlaceObjectWindowless,
                         public IOleInPlaceActiveObject,
                         public IViewObjectEx,
                         public IOleControl,
                         public IQuickActivate,
                         public IDataObject {
 public:
  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override;
  STDMETHODIMP GetClientSite(IOleClientSite** site) override;
  STDMETHODIMP SetHostNames(LPCOLESTR containerApp, LPCOLESTR containerObject) override;
  STDMETHODIMP Close(DWORD saveOption) override;
  STDMETHODIMP SetMoniker(DWORD whichMoniker, IMoniker* moniker) override;
  STDMETHODIMP GetMoniker(DWORD assign, DWORD whichMoniker, IMoniker** moniker) override;
  STDMETHODIMP InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
  STDMETHODIMP GetClipboardData(DWORD reserved, IDataObject** data) override;
  STDMETHODIMP DoVerb(LONG verb, LPMSG msg, IOleClientSite* activeSite, LONG index, HWND parent,
                      LPCRECT posRect) override;
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override;
  STDMETHODIMP Update() override;
  STDMETHODIMP IsUpToDate() override;
  STDMETHODIMP GetUserClassID(CLSID* clsid) override;
  STDMETHODIMP GetUserType(DWORD form, LPOLESTR* userType) override;
  STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
  STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
  STDMETHODIMP Advise(IAdviseSink* sink, DWORD* connection) override;
  STDMETHODIMP Unadvise(DWORD connection) override;
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** advises) override;
  STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
  STDMETHODIMP SetColorScheme(LOGPALETTE* palette) override;

  // IOleWindow (both IOleInPlaceObject's and IOleInPlaceActiveObject's)
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;

  // IOleInPlaceObject, IOleInPlaceObjectWindowless
  STDMETHODIMP InPlaceDeactivate() override;
  STDMETHODIMP UIDeactivate() override;
  STDMETHODIMP SetObjectRects(LPCRECT posRect, LPCRECT clipRect) override;
  STDMETHODIMP ReactivateAndUndo() override;
  STDMETHODIMP OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  STDMETHODIMP GetDropTarget(IDropTarget** target) override;

  // IOleInPlaceActiveObject
  STDMETHODIMP TranslateAccelerator(LPMSG msg) override;
  STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
  STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
  STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* uiWindow, BOOL frameWindow) override;
  STDMETHODIMP EnableModeless(BOOL enable) override;

  // IViewObject, IViewObject2, IViewObjectEx
  STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDc, HDC drawDc,
                    LPCRECTL bounds, LPCRECTL windowBounds, ContinueDrawing shouldContinue,
                    ULONG_PTR continueArgument) override;
  STDMETHODIMP GetColorSet(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDc,
                           LOGPALETTE** colors) override;
  STDMETHODIMP Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) override;
  STDMETHODIMP Unfreeze(DWORD freeze) override;
  STDMETHODIMP SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* sink) override;
  STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* advf, IAdviseSink** sink) override;
  STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) override;
  STDMETHODIMP GetRect(DWORD aspect, LPRECTL rect) override;
  STDMETHODIMP GetViewStatus(DWORD* status) override;
  STDMETHODIMP QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT location, LONG closeHint, DWORD* hit) override;
  STDMETHODIMP QueryHitRect(DWORD aspect, LPCRECT bounds, LPCRECT location, LONG closeHint, DWORD* hit) override;
  STDMETHODIMP GetNaturalExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, HDC targetDc, DVEXTENTINFO* info,
                                LPSIZEL size) override;

  // IOleControl
  STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
  STDMETHODIMP OnMnemonic(MSG* msg) override;
  STDMETHODIMP OnAmbientPropertyChange(DISPID dispid) override;
  STDMETHODIMP FreezeEvents(BOOL freeze) override;

  // IQuickActivate
  STDMETHODIMP QuickActivate(QACONTAINER* container, QACONTROL* control) override;
  STDMETHODIMP SetContentExtent(LPSIZEL size) override;
  STDMETHODIMP GetContentExtent(LPSIZEL size) override;

  // IDataObject
  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override;
  STDMETHODIMP GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  STDMETHODIMP QueryGetData(FORMATETC* format) override;
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
  STDMETHODIMP DAdvise(FORMATETC* format, DWORD advf, IAdviseSink* sink, DWORD* connection) override;
  STDMETHODIMP DUnadvise(DWORD connection) override;
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA** advises) override;

  bool InPlaceActive() const { return inPlaceActive_; }
  bool UIActive() const { return uiActive_; }
  bool EventsFrozen() const { return freezeCount_ > 0; }
  // The extent in HIMETRIC, and the template's.
  SIZEL Extent() const { return extent_; }
  SIZEL NaturalExtent() const { return naturalExtent_; }

 protected:
  // Null instance: the library's own module. The natural extent is read from the template here.
  CompositeControl(const CLSID& clsid, UINT templateId, HINSTANCE instance = nullptr);
  ~CompositeControl() override;

  IOleClientSite* ClientSite() const { return clientSite_.Get(); }
  IOleInPlaceSite* InPlaceSite() const { return inPlaceSite_.Get(); }
  // Tells the view sink that the picture changed.
  void FireViewChange();

  // The panel's own messages, before the base's: TRUE when handled, with its result.
  virtual BOOL ProcessControlMessage(HWND /*hwnd*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                                     LRESULT& /*result*/) {
    return FALSE;
  }
  // QuickActivate's event and property-notify sinks, for whoever keeps the connection points.
  virtual void ConnectQuickSinks(const QACONTAINER& /*container*/, QACONTROL& /*control*/) {}

 private:
  BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) final;

  HRESULT ActivateInPlace(IOleClientSite* site, bool uiActivate);
  HRESULT ShowPanel(HWND parent, const RECT& posRect);
  HRESULT ActivateUI();
  void StoreExtent(const SIZEL& size);

  const CLSID clsid_;
  SIZEL naturalExtent_{};
  SIZEL extent_{};
  ComPtr<IOleClientSite> clientSite_;
  ComPtr<IOleInPlaceSite> inPlaceSite_;
  ComPtr<IOleInPlaceFrame> frame_;
  ComPtr<IOleInPlaceUIWindow> document_;
  ComPtr<IAdviseSink> viewSink_;
  DWORD viewAspects_ = 0;
  DWORD viewAdvf_ = 0;
  std::vector<AdviseConnection> advises_;
  DWORD nextCookie_ = 1;
  RECT posRect_{};
  bool inPlaceActive_ = false;
  bool uiActive_ = false;
  ULONG freezeCount_ = 0;
};

// The base a control derives from: adds ISpecifyPropertyPages over T's property map, and the
// interface entries of every standard control interface.
template <class T>
class CompositeControlImpl : public CompositeControl, public ISpecifyPropertyPages {
 public:
  STDMETHODIMP GetPages(CAUUID* pages) override {
    static constexpr auto kPages = PropertyPages<T>();
    return CopyPages(kPages, pages);
  }

  // The table's entries for the control interfaces, after the class's own (its identity first).
  template <std::size_t N>
  static constexpr auto ControlEntries(const InterfaceTable<T, N>& table) {
    return table.template Entry<IOleControl>()
        .template Entry<IOleObject>()
        .template Entry<IOleInPlaceActiveObject>()
        .template Entry<IOleWindow, IOleInPlaceObjectWindowless>()
        .template Entry<IViewObjectEx>()
        .template Entry<IViewObject2, IViewObjectEx>()
        .template Entry<IViewObject, IViewObjectEx>()
        .template Entry<IOleInPlaceObjectWindowless>()
        .template Entry<IOleInPlaceObject, IOleInPlaceObjectWindowless>()
        .template Entry<ISpecifyPropertyPages>()
        .template Entry<IQuickActivate>()
        .template Entry<IDataObject>();
  }

 protected:
  using CompositeControl::CompositeControl;
};

}  // namespace vantrel::comkit
