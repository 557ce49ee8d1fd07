// Fonts and pens: their handles, the class library's wrappers, and deleting
// an object only once no context has it selected.
#include "gdi_internal.h"

#include <cstring>
#include <map>
#include <memory>

namespace gdi {
namespace {

// Every object that lives, stock objects included, owned here.
std::map<HGDIOBJ, std::unique_ptr<HGDIOBJ__>>& Objects() {
  // The map owns every object, so erasing an entry is what frees a font or pen.
  static std::map<HGDIOBJ, std::unique_ptr<HGDIOBJ__>> objects;
  return objects;
}

// Objects whose wrapper died while a context had them selected: deleted as
// soon as nothing selects them.
std::map<HGDIOBJ, bool>& Orphans() {
  // Only the keys matter; every entry is set to true.
  static std::map<HGDIOBJ, bool> orphans;
  return orphans;
}

template <typename T>
T* Adopt(std::unique_ptr<T> object) {
  // The object's own address serves as its handle, registered before the map takes ownership.
  T* handle = object.get();
  handles::Add(static_cast<HGDIOBJ>(handle), handles::Kind::GdiObject);
  Objects().emplace(handle, std::move(object));
  return handle;
}

HGDIOBJ__* Live(HGDIOBJ object) {
  // Null for null or dead handles and for live handles of another kind, so the casts that follow
  // only see objects made here.
  return handles::IsLive(object, handles::Kind::GdiObject) ? object : nullptr;
}

ObjectLinks* Links(HGDIOBJ__* object) { return dynamic_cast<ObjectLinks*>(object); }

bool IsStock(HGDIOBJ__* object) { return Links(object)->stock; }

// Frees the object and what refers to it: its owner forgets the handle, a
// lasting wrapper keeps no handle.
void Destroy(HGDIOBJ object) {
  // Unknown handles are ignored, so a second Destroy of the same handle does nothing.
  auto it = Objects().find(object);
  if (it == Objects().end()) return;
  ObjectLinks* links = Links(it->second.get());
  // The wrapper, whether owner or lasting, is left holding no handle, so its own destructor or
  // DeleteObject has nothing left to do.
  if (links->wrapper != nullptr) links->wrapper->m_hObject = nullptr;
  links->wrapper = nullptr;
  handles::Remove(object);
  // The orphan entry goes too, so CollectOrphans never meets a freed handle.
  Orphans().erase(object);
  Objects().erase(it);
}

}  // namespace

FontObject* LiveFont(HGDIOBJ object) { return dynamic_cast<FontObject*>(Live(object)); }
PenObject* LivePen(HGDIOBJ object) { return dynamic_cast<PenObject*>(Live(object)); }

FontObject* DefaultFont() {
  // Made once on first use and marked stock, so DeleteObject keeps it and LiveGdiObjects leaves it
  // out.
  static FontObject* font = [] {
    auto made = std::make_unique<FontObject>();
    made->stock = true;  // the device's own face at its default size
    return Adopt(std::move(made));
  }();
  return font;
}

PenObject* DefaultPen() {
  static PenObject* pen = [] {
    auto made = std::make_unique<PenObject>();
    made->stock = true;
    return Adopt(std::move(made));
  }();
  return pen;
}

CGdiObject* WrapperOf(HGDIOBJ object) {
  HGDIOBJ__* live = Live(object);
  if (live == nullptr) return nullptr;
  ObjectLinks* links = Links(live);
  // An attached owner comes first; otherwise the registry supplies a lasting wrapper, made as a
  // CFont or a CPen to match the object.
  if (links->wrapper != nullptr) return links->wrapper;
  const bool font = dynamic_cast<FontObject*>(live) != nullptr;
  return handles::LastingWrapper(handles::Kind::GdiObject, object, &CGdiObject::m_hObject,
                                 [font]() -> std::shared_ptr<CGdiObject> {
                                   if (font) return std::make_shared<CFont>();
                                   return std::make_shared<CPen>();
                                 });
}

void SetWrapper(HGDIOBJ object, CGdiObject* wrapper) {
  HGDIOBJ__* live = Live(object);
  if (live == nullptr) return;
  Links(live)->wrapper = wrapper;
}

void CollectOrphans() {
  for (auto it = Orphans().begin(); it != Orphans().end();) {
    const HGDIOBJ object = it->first;
    // The iterator moves on before Destroy, because Destroy erases the current entry from Orphans.
    ++it;
    if (!SelectedAnywhere(object)) Destroy(object);
  }
}

}  // namespace gdi

int seam::LiveGdiObjects() {
  int count = 0;
  // Stock objects are left out, so the count is 0 once every font and pen the program made is
  // gone.
  for (const auto& [handle, object] : gdi::Objects()) count += gdi::IsStock(object.get()) ? 0 : 1;
  return count;
}

// ------------------------------------------------------------- GDI calls

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
  LOGFONTA font;
  font.lfHeight = height;
  font.lfWidth = width;
  font.lfEscapement = escapement;
  font.lfOrientation = orientation;
  font.lfWeight = weight;
  font.lfItalic = static_cast<BYTE>(italic);
  font.lfUnderline = static_cast<BYTE>(underline);
  font.lfStrikeOut = static_cast<BYTE>(strikeOut);
  font.lfCharSet = static_cast<BYTE>(charSet);
  font.lfOutPrecision = static_cast<BYTE>(outPrecision);
  font.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  font.lfQuality = static_cast<BYTE>(quality);
  font.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (faceName != nullptr) {
    const std::size_t length = std::strlen(faceName);
    // A face name that cannot fit along with its terminator fails the call instead of being cut.
    if (length >= sizeof font.lfFaceName) return nullptr;
    std::memcpy(font.lfFaceName, faceName, length + 1);
  }
  return CreateFontIndirectA(&font);
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (font == nullptr) return nullptr;
  auto made = std::make_unique<gdi::FontObject>();
  made->spec = *font;
  // The face name is forced to end within the array, whatever the caller passed.
  made->spec.lfFaceName[LF_FACESIZE - 1] = '\0';
  return gdi::Adopt(std::move(made));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  auto made = std::make_unique<gdi::PenObject>();
  made->style = style;
  // A negative width becomes 0, the thinnest pen; the color's top byte is dropped.
  made->width = width < 0 ? 0 : width;
  made->color = color & 0x00FFFFFF;
  return gdi::Adopt(std::move(made));
}

HGDIOBJ GetStockObject(int object) {
  // Only the black pen and the two default fonts exist; any other stock index gives null.
  switch (object) {
    case BLACK_PEN:
      return gdi::DefaultPen();
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
      return gdi::DefaultFont();
    default:
      return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ object) {
  HGDIOBJ__* live = gdi::Live(object);
  if (live == nullptr) return FALSE;
  // Deleting a stock object reports success and keeps the object.
  if (gdi::IsStock(live)) return TRUE;
  // A selected object is refused here; the wrapper's destructor turns that refusal into an orphan.
  if (gdi::SelectedAnywhere(object)) return FALSE;
  gdi::Destroy(object);
  return TRUE;
}

// ------------------------------------------------------------- wrappers

CGdiObject::~CGdiObject() {
  if (m_hObject == nullptr) return;
  const HGDIOBJ object = m_hObject;
  // When deletion is refused, the object is unhooked from this dying wrapper and queued, and
  // CollectOrphans deletes it once no context selects it.
  if (!DeleteObject()) {
    // Still selected somewhere: it goes once nothing selects it.
    gdi::SetWrapper(object, nullptr);
    gdi::Orphans()[object] = true;
  }
  m_hObject = nullptr;
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
  // Refuses null, dead handles and a wrapper already holding one; on success the object links back
  // to this wrapper.
  if (object == nullptr || m_hObject != nullptr || gdi::Live(object) == nullptr) return FALSE;
  m_hObject = object;
  gdi::SetWrapper(object, this);
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  const HGDIOBJ object = m_hObject;
  // Unhooks the link both ways; the object lives on without an owner.
  if (object != nullptr) gdi::SetWrapper(object, nullptr);
  m_hObject = nullptr;
  return object;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  return ::DeleteObject(m_hObject);  // clears m_hObject when the object goes
}

CPen* CPen::FromHandle(HPEN pen) {
  // Gives null for a dead handle or a handle of the other kind.
  return gdi::LivePen(pen) ? dynamic_cast<CPen*>(gdi::WrapperOf(pen)) : nullptr;
}

CFont* CFont::FromHandle(HFONT font) {
  return gdi::LiveFont(font) ? dynamic_cast<CFont*>(gdi::WrapperOf(font)) : nullptr;
}
