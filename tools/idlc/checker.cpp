/*
 * Completes a parsed description in place and throws at the first thing wrong. Checker first
 * records the names and uuids of the types, so later passes can look interfaces up and read their
 * uuids without testing for them. It then goes through the interfaces, which gives members their
 * type codes, DISPIDs and slots, then the coclasses, and last the library, whose list follows the
 * type codes just set. The passes share the description and a map from interface name to position,
 * so the interface vector must keep its order and size while they run.
 */
#include "tools/idlc/checker.h"

#include <algorithm>
#include <map>

#include "platform/typelib/stdole.h"
#include "platform/typelib/type_info.h"
#include "tools/idlc/diagnostic.h"

namespace vantrel::idlc {

namespace {

using typelib::format::TypeCode;

// The first automatic DISPID, as descriptions without id(...) number their members.
constexpr std::int32_t kFirstAutomaticId = 0x60020000;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Names are compared with case, so LONG and long need a row each. iid stays all zero for types
// that are not interfaces.
struct Builtin {
  const char* name;
  TypeCode code;
  GUID iid;
};
// Types every description may name. Interface types stand for a pointer to them.
const Builtin kBuiltins[] = {
    {"BSTR", TypeCode::kBstr, {}},
    {"VARIANT_BOOL", TypeCode::kBool, {}},
    {"LONG", TypeCode::kLong, {}},
    {"long", TypeCode::kLong, {}},
    {"SHORT", TypeCode::kShort, {}},
    {"short", TypeCode::kShort, {}},
    {"int", TypeCode::kInt, {}},
    {"INT", TypeCode::kInt, {}},
    {"OLE_COLOR", TypeCode::kColor, {}},
    {"VARIANT", TypeCode::kVariant, {}},
    {"HRESULT", TypeCode::kHresult, {}},
    {"void", TypeCode::kVoid, {}},
    {"IUnknown", TypeCode::kUnknown, IID_IUnknown},
    {"IDispatch", TypeCode::kDispatch, IID_IDispatch},
    {"IFontDisp", TypeCode::kDispInterface, IID_IFontDisp},
    {"IPictureDisp", TypeCode::kDispInterface, IID_IPictureDisp},
};

// These codes already stand for a pointer, so Resolve takes one star off before it counts levels.
bool IsInterfaceCode(TypeCode c) {
  return c == TypeCode::kUnknown || c == TypeCode::kDispatch || typelib::format::IsNamedInterface(c);
}

class Checker {
 public:
  explicit Checker(Description& d) : d_(d) {}

  void Run() {
    IndexTypes();
    for (Interface& itf : d_.interfaces) CheckInterface(itf);
    for (Coclass& c : d_.coclasses) CheckCoclass(c);
    if (d_.library) ListLibrary(*d_.library);
  }

 private:
  void IndexTypes() {
    std::map<std::string, Location> names;
    std::map<std::string, std::string> guids;  // text form -> owner, so no two share one
    auto name = [&](const std::string& n, const Location& where) {
      for (const Builtin& b : kBuiltins)
        if (n == b.name) throw CompileError(where, "'" + n + "' is a built-in type and cannot be redefined");
      // emplace leaves an existing entry alone, so names[n] still holds the first definition's
      // line.
      if (!names.emplace(n, where).second)
        throw CompileError(where, "'" + n + "' is already defined at line " + std::to_string(names[n].line));
    };
    // Besides finding duplicates, this makes sure a uuid is present, which is why later code reads
    // *itf->uuid without a test.
    auto guid = [&](const std::optional<GUID>& g, const std::string& owner, const Location& where) {
      if (!g) throw CompileError(where, "expected a uuid(...) attribute on " + owner);
      char text[kGuidTextLength];
      FormatGuid(*g, text);
      const std::string key(text, sizeof text);
      if (auto [it, fresh] = guids.emplace(key, owner); !fresh)
        throw CompileError(where, "the uuid of " + owner + " is already that of " + it->second);
    };
    for (std::size_t i = 0; i < d_.interfaces.size(); ++i) {
      Interface& itf = d_.interfaces[i];
      name(itf.name, itf.where);
      guid(itf.uuid, "'" + itf.name + "'", itf.where);
      interfaces_[itf.name] = i;
    }
    for (std::size_t i = 0; i < d_.coclasses.size(); ++i) {
      Coclass& c = d_.coclasses[i];
      name(c.name, c.where);
      guid(c.uuid, "'" + c.name + "'", c.where);
    }
    if (d_.library) {
      guid(d_.library->uuid, "the library '" + d_.library->name + "'", d_.library->where);
    }
  }

  // Gives nullptr for built-in types and coclasses too, as only the description's own interfaces
  // are in the map.
  const Interface* FindInterface(const std::string& name) const {
    auto it = interfaces_.find(name);
    return it == interfaces_.end() ? nullptr : &d_.interfaces[it->second];
  }

  void Resolve(TypeUse& t) const {
    bool found = false;
    for (const Builtin& b : kBuiltins) {
      if (t.name == b.name) {
        t.code = b.code;
        t.iid = b.iid;
        found = true;
        break;
      }
    }
    if (!found) {
      const Interface* itf = FindInterface(t.name);
      if (!itf) throw CompileError(t.where, "unknown type '" + t.name + "'");
      t.code = itf->dispinterface || itf->base == typelib::format::kBaseDispatch ? TypeCode::kDispInterface
                                                                                 : TypeCode::kInterface;
      t.iid = *itf->uuid;
    }
    // The star an interface type must have is not counted as a level. BSTR* gives 1 - 0 = 1, by
    // reference; IFontDisp* gives 1 - 1 = 0, by value; IFontDisp** gives 2 - 1 = 1, by reference.
    // A bare IFontDisp gives -1 and VARIANT** gives 2, and both are refused.
    const int level = t.pointers - (IsInterfaceCode(t.code) ? 1 : 0);
    if (level < 0) throw CompileError(t.where, "expected '" + t.name + "*': interfaces are passed by pointer");
    if (level > 1) throw CompileError(t.where, "expected at most one level of pointer to '" + t.name + "'");
    t.byRef = level == 1;
  }

  void ResolveValue(TypeUse& t, const std::string& what) const {
    Resolve(t);
    if (t.code == TypeCode::kVoid || t.code == TypeCode::kHresult)
      throw CompileError(t.where, "expected a value type for " + what + ", found '" + t.name + "'");
  }

  void CheckInterface(Interface& itf) {
    if (itf.dispinterface) {
      itf.base = typelib::format::kBaseDispatch;
      itf.typeFlags |= TYPEFLAG_FDISPATCHABLE;
    } else if (itf.baseName == "IDispatch") {
      itf.base = typelib::format::kBaseDispatch;
      itf.typeFlags |= TYPEFLAG_FDISPATCHABLE;
    } else if (itf.baseName == "IUnknown") {
      itf.base = typelib::format::kBaseUnknown;
      // A dual interface is callable through Invoke as well as its vtable, so its vtable has to
      // start with IDispatch's slots.
      if (itf.typeFlags & TYPEFLAG_FDUAL)
        throw CompileError(itf.baseWhere, "expected IDispatch as the base of the dual interface '" + itf.name + "'");
    } else {
      throw CompileError(itf.baseWhere, "expected IUnknown or IDispatch as the base of '" + itf.name + "', found '" +
                                            itf.baseName + "'");
    }
    if (itf.methods.size() + itf.properties.size() > typelib::format::kMaxMembers)
      throw CompileError(itf.where, "'" + itf.name + "' has more members than a type library holds");

    // Made afresh for each interface, so names and DISPIDs may repeat between interfaces and
    // automatic numbers start over.
    Members members(itf.name);
    for (Property& p : itf.properties) {
      ResolveValue(p.type, "the property '" + p.name + "'");
      if (p.type.byRef) throw CompileError(p.type.where, "expected a property type without a pointer");
      // Kind 0 marks a dispinterface property, which unlike an accessor cannot share its name with
      // another member.
      p.memid = members.Add(p.name, p.where, p.id, 0);
    }
    const std::uint16_t firstSlot = itf.dispinterface                            ? 0
                                    : itf.base == typelib::format::kBaseDispatch ? typelib::format::kDispatchSlots
                                                                                 : typelib::format::kUnknownSlots;
    for (std::size_t i = 0; i < itf.methods.size(); ++i) {
      Method& m = itf.methods[i];
      CheckMethod(itf, m);
      m.memid = members.Add(m.name, m.where, m.id, m.invokeKind);
      // Slots follow declaration order after the base's own. With IDispatch's seven, the third
      // method (i = 2) gets slot 7 + 2 = 9; reordering methods therefore changes the binary
      // interface.
      m.slot = itf.dispinterface ? typelib::format::kNoSlot : static_cast<std::uint16_t>(firstSlot + i);
    }
  }

  void CheckMethod(const Interface& itf, Method& m) const {
    Resolve(m.result);
    // A dispinterface method is not held to HRESULT: it has no vtable slot and may declare its
    // result directly.
    if (!itf.dispinterface && (m.result.code != TypeCode::kHresult || m.result.pointers != 0))
      throw CompileError(m.result.where, "expected HRESULT as the result of '" + m.name + "'");
    if (m.params.size() > typelib::format::kMaxParams)
      throw CompileError(m.where, "'" + m.name + "' has more than " + std::to_string(typelib::format::kMaxParams) +
                                      " parameters, more than late binding here supports");
    bool sawOptional = false;
    for (std::size_t i = 0; i < m.params.size(); ++i) {
      Param& p = m.params[i];
      ResolveValue(p.type, "the parameter '" + p.name + "'");
      // A parameter with no direction counts as [in]. This is settled before the checks below,
      // which read the flags.
      if ((p.flags & (PARAMFLAG_FIN | PARAMFLAG_FOUT)) == 0) p.flags |= PARAMFLAG_FIN;
      const bool last = i + 1 == m.params.size();
      if ((p.flags & PARAMFLAG_FRETVAL) && !(p.flags & PARAMFLAG_FOUT))
        throw CompileError(p.where, "expected [out, retval], not [retval] alone, on '" + p.name + "'");
      if ((p.flags & PARAMFLAG_FRETVAL) && !last)
        throw CompileError(p.where, "expected the [retval] parameter '" + p.name + "' to be the last one");
      // The callee needs an address to write to. For an interface that means two stars, since
      // byRef is false for a single one.
      if ((p.flags & PARAMFLAG_FOUT) && !p.type.byRef)
        throw CompileError(p.type.where, "expected a pointer type for the [out] parameter '" + p.name + "'");
      if (p.flags & PARAMFLAG_FOPT) {
        // A VARIANT can carry the marker for a left-out argument, which the other types have no
        // room for.
        if (p.type.code != TypeCode::kVariant || p.type.byRef || (p.flags & PARAMFLAG_FOUT))
          throw CompileError(p.where, "expected [in, optional] VARIANT for the optional parameter '" + p.name + "'");
        sawOptional = true;
      } else if (sawOptional && !(p.flags & PARAMFLAG_FRETVAL)) {
        // Arguments are left out from the end, so a required one may not follow an optional one; a
        // [retval] may, since it is the result and not an input.
        throw CompileError(p.where, "expected '" + p.name + "' to be optional too: it follows an optional parameter");
      }
    }
    // The loop has refused [retval] anywhere but last, so looking at the last parameter is enough.
    // For ([in] LONG i, [out, retval] BSTR* v), inputs is 2 - 1 = 1.
    const bool hasRetval = !m.params.empty() && (m.params.back().flags & PARAMFLAG_FRETVAL);
    const std::size_t inputs = m.params.size() - (hasRetval ? 1 : 0);
    auto byValueInputs = [&](std::size_t count) {
      for (std::size_t i = 0; i < count; ++i) {
        const Param& p = m.params[i];
        if ((p.flags & PARAMFLAG_FOUT) || p.type.byRef)
          throw CompileError(p.where, "expected an [in] parameter by value for the property '" + m.name + "'");
      }
    };
    switch (m.invokeKind) {
      case INVOKE_PROPERTYGET:
        if (!hasRetval)
          throw CompileError(m.where, "expected an [out, retval] parameter last in [propget] '" + m.name + "'");
        byValueInputs(inputs);
        break;
      case INVOKE_PROPERTYPUT:
      case INVOKE_PROPERTYPUTREF:
        // The last input of a setter is the new value and those before it are indexes, so there
        // must be one at least and no result.
        if (inputs == 0 || hasRetval)
          throw CompileError(m.where, "expected the new value as the last [in] parameter of '" + m.name + "'");
        byValueInputs(inputs);
        if (m.invokeKind == INVOKE_PROPERTYPUTREF && !IsInterfaceCode(m.params.back().type.code))
          throw CompileError(m.params.back().type.where,
                             "expected an interface pointer as the value of [propputref] '" + m.name + "'");
        break;
      default:
        break;
    }
  }

  // The names and DISPIDs of one type's members: accessors of one property share a name and a
  // DISPID, and nothing else may, even in another case (names bind without regard to case).
  class Members {
   public:
    explicit Members(std::string owner) : owner_(std::move(owner)) {}

    // Returns the member's DISPID: a new name gets the written id or the next automatic one, and a
    // second accessor gets the id its property already has.
    std::int32_t Add(const std::string& name, const Location& where, std::optional<std::int32_t> id,
                     std::uint8_t kind) {
      const std::string key = Lower(name);
      auto it = byName_.find(key);
      if (it != byName_.end()) {
        Entry& e = it->second;
        if (e.name != name) throw CompileError(where, "'" + name + "' differs from '" + e.name + "' only in case");
        // The kinds are bits, so a clash is a shared bit. After [propget] (2), a [propput] (4) has
        // 2 & 4 = 0 and joins it, while another [propget] has 2 & 2 = 2 and is refused. Methods
        // and dispinterface properties accept no partner at all.
        if (kind == 0 || e.kinds & 0x80 || e.kinds & kind || kind == INVOKE_FUNC || (e.kinds & INVOKE_FUNC))
          throw CompileError(
              where, "'" + name + "' is already declared in '" + owner_ + "' at line " + std::to_string(e.line));
        if (id && *id != e.memid)
          throw CompileError(
              where, "expected id(" + std::to_string(e.memid) + ") on '" + name + "', as on its other accessor");
        e.kinds |= kind;
        return e.memid;
      }
      const std::int32_t memid = id ? *id : next_++;
      for (const auto& [otherKey, other] : byName_) {
        if (other.memid == memid)
          throw CompileError(
              where, "DISPID " + std::to_string(memid) + " of '" + name + "' is already that of '" + other.name + "'");
      }
      // Kind 0 would leave no bit to test later, so it is stored as 0x80.
      byName_[key] = {name, memid, static_cast<std::uint8_t>(kind == 0 ? 0x80 : kind), where.line};
      return memid;
    }

   private:
    struct Entry {
      std::string name;
      std::int32_t memid;
      std::uint8_t kinds;  // INVOKE_* seen; 0x80 for a dispinterface property
      int line;
    };
    std::string owner_;
    std::map<std::string, Entry> byName_;
    std::int32_t next_ = kFirstAutomaticId;
  };

  void CheckCoclass(Coclass& c) {
    bool defaultInterface = false, defaultSource = false;
    for (CoclassMember& m : c.members) {
      if (m.name == "IUnknown" || m.name == "IDispatch") {
        if (m.dispinterface) throw CompileError(m.where, "expected 'interface " + m.name + "'");
        m.iid = m.name == "IUnknown" ? IID_IUnknown : IID_IDispatch;
      } else {
        const Interface* itf = FindInterface(m.name);
        if (!itf) throw CompileError(m.where, "unknown interface '" + m.name + "' in coclass '" + c.name + "'");
        if (itf->dispinterface != m.dispinterface)
          throw CompileError(m.where, std::string("expected '") +
                                          (itf->dispinterface ? "dispinterface " : "interface ") + m.name + "'");
        m.iid = *itf->uuid;
      }
      if (m.implFlags & IMPLTYPEFLAG_FDEFAULT) {
        // The default interface and the default source interface are tracked apart, so a coclass
        // may have one of each.
        bool& seen = (m.implFlags & IMPLTYPEFLAG_FSOURCE) ? defaultSource : defaultInterface;
        if (seen)
          throw CompileError(m.where, "coclass '" + c.name + "' already has a default " +
                                          ((m.implFlags & IMPLTYPEFLAG_FSOURCE) ? "source interface" : "interface"));
        seen = true;
      }
    }
    if (c.members.size() > typelib::format::kMaxImplTypes)
      throw CompileError(c.where, "coclass '" + c.name + "' has more interfaces than a type library holds");
  }

  void AddInterface(const std::string& name, const Location& where) {
    const Interface* itf = FindInterface(name);
    if (!itf) throw CompileError(where, "unknown interface '" + name + "' in the library");
    const std::size_t index = static_cast<std::size_t>(itf - d_.interfaces.data());
    // Interface and coclass entries index different vectors, so an equal index counts only among
    // interfaces.
    for (const TypeEntry& e : d_.libraryTypes)
      if (!e.coclass && e.index == index) return;
    // The entry goes in before its members are followed. Two interfaces that pass each other would
    // otherwise recurse without end; this way the second visit finds the entry and returns.
    d_.libraryTypes.push_back({false, index});
    // The interfaces its members pass go into the library too, so its type information is whole.
    auto use = [&](const TypeUse& t) {
      // Built-in ones such as IFontDisp are named interfaces too, but FindInterface does not know
      // them, so they stay out of the list.
      if (typelib::format::IsNamedInterface(t.code) && FindInterface(t.name)) AddInterface(t.name, t.where);
    };
    for (const Method& m : itf->methods) {
      use(m.result);
      for (const Param& p : m.params) use(p.type);
    }
    for (const Property& p : itf->properties) use(p.type);
  }

  void ListLibrary(const Library& lib) {
    for (const LibraryEntry& e : lib.entries) {
      if (e.what == LibraryEntry::What::kInterface) {
        AddInterface(e.name, e.where);
        continue;
      }
      const auto c =
          std::find_if(d_.coclasses.begin(), d_.coclasses.end(), [&](const Coclass& x) { return x.name == e.name; });
      // The interfaces come before their coclass in the list; IUnknown and IDispatch are passed
      // over, as the map lacks them.
      for (const CoclassMember& m : c->members)
        if (FindInterface(m.name)) AddInterface(m.name, m.where);
      d_.libraryTypes.push_back({true, static_cast<std::size_t>(c - d_.coclasses.begin())});
    }
    if (d_.libraryTypes.size() > typelib::format::kMaxTypes)
      throw CompileError(lib.where, "the library has more types than a type library holds");
  }

  Description& d_;
  std::map<std::string, std::size_t> interfaces_;
};

}  // namespace

void Check(Description& d) { Checker(d).Run(); }

}  // namespace vantrel::idlc
