// The program's resources: lookup by id, and icons made from their
// 16-colour pictures (painting them: gdi_paint.cpp).
#include "wnd_internal.h"

#include <QImage>
#include <QPixmap>

#include <cstdlib>
#include <memory>
#include <unordered_map>

// Holds the resource table the program installs and looks up dialog, menu, icon and string
// templates in it by id, each search returning the first entry with a matching id, or null when
// nothing matches or no table is set. LoadIconA turns an icon template's 16-colour pictures into
// ARGB images once per id and caches the resulting handle in Icons(). That handle then serves two
// paths: IconOf builds a QIcon from all its images on first use, and IconDrawImage picks the one
// image whose width suits a drawing size.
struct HICON__ : handles::NeverReused {
  int id = 0;
  std::vector<QImage> images;  // as the template gives them
  QIcon icon;                  // made on first use (needs the Qt application)
  bool iconMade = false;
};

namespace {

const ResourceTable* g_resources = nullptr;

std::unordered_map<int, std::unique_ptr<HICON__>>& Icons() {
  static std::unordered_map<int, std::unique_ptr<HICON__>> icons;
  return icons;
}

// Returns -1 for any character that is not a hexadecimal digit, which ImageOf treats as a
// transparent pixel.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Each character of a row is a palette index. Pixels start transparent and stay so for the
// transparent index, for indexes beyond the palette, for characters after a row's terminator and
// for rows missing past rows.size(). For example, 'A' with a 16-entry palette paints palette[10]
// with its alpha forced to full.
QImage ImageOf(const IconTemplate& tmpl, const IconImage& picture) {
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < picture.height && static_cast<std::size_t>(y) < picture.rows.size(); ++y) {
    const char* row = picture.rows[static_cast<std::size_t>(y)];
    if (!row) continue;
    for (int x = 0; x < picture.width && row[x] != '\0'; ++x) {
      const int index = HexDigit(row[x]);
      if (index < 0 || index == tmpl.transparentIndex ||
          static_cast<std::size_t>(index) >= tmpl.palette.size())
        continue;
      image.setPixel(x, y, 0xFF000000u | (tmpl.palette[static_cast<std::size_t>(index)] & 0xFFFFFFu));
    }
  }
  return image;
}

int ResourceId(const char* name) {
  // An integer id passed as a pointer is taken as it stands; "#12" gives 12; any other name, and
  // "#" followed by no digits, gives 0, which LoadIconA rejects.
  if (IS_INTRESOURCE(name)) return static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
  if (name && name[0] == '#') return std::atoi(name + 1);
  return 0;
}

}  // namespace

// ------------------------------------------------------------- resources

void AfxSetResourceTable(const ResourceTable* table) { g_resources = table; }

const ResourceTable* AfxGetResourceTable() { return g_resources; }

const DialogTemplate* AfxFindDialogTemplate(int id) {
  if (!g_resources) return nullptr;
  for (const DialogTemplate& t : g_resources->dialogs) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

const MenuTemplate* AfxFindMenuTemplate(int id) {
  if (!g_resources) return nullptr;
  for (const MenuTemplate& t : g_resources->menus) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

const IconTemplate* AfxFindIconTemplate(int id) {
  if (!g_resources) return nullptr;
  for (const IconTemplate& t : g_resources->icons) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

const char* AfxFindString(UINT id) {
  if (!g_resources) return nullptr;
  for (const StringResource& s : g_resources->strings) {
    if (s.id == id) return s.text;
  }
  return nullptr;
}

// ------------------------------------------------------------------ icons

HICON LoadIconA(HINSTANCE, const char* name) {
  // The instance argument is ignored: all icons come from the one installed table.
  const int id = ResourceId(name);
  if (id == 0) return nullptr;
  auto& icons = Icons();
  // Icons are shared: every load of an id gives the same handle.
  if (auto it = icons.find(id); it != icons.end()) return it->second.get();
  const IconTemplate* tmpl = AfxFindIconTemplate(id);
  // A template with no pictures gives no handle, so every cached icon has at least one image.
  if (!tmpl || tmpl->images.empty()) return nullptr;
  auto icon = std::make_unique<HICON__>();
  icon->id = id;
  for (const IconImage& picture : tmpl->images) icon->images.push_back(ImageOf(*tmpl, picture));
  HICON handle = icon.get();
  // Registered before it goes into the cache, so IconOf and IconDrawImage accept the handle once
  // it is returned.
  handles::Add(handle, handles::Kind::Icon);
  icons.emplace(id, std::move(icon));
  return handle;
}

// Gives an empty QIcon for a handle that is not a live icon.
QIcon IconOf(HICON icon) {
  if (!handles::IsLive(icon, handles::Kind::Icon)) return QIcon();
  if (!icon->iconMade) {
    for (const QImage& image : icon->images) icon->icon.addPixmap(QPixmap::fromImage(image));
    icon->iconMade = true;
  }
  return icon->icon;
}

// Takes the last image whose width equals size and otherwise the first. With widths 32 and 16,
// size 16 gives the second image and size 48 gives the first.
const QImage* IconDrawImage(HICON icon, int size) {
  if (!handles::IsLive(icon, handles::Kind::Icon) || icon->images.empty()) return nullptr;
  const QImage* best = &icon->images.front();
  for (const QImage& image : icon->images) {
    if (image.width() == size) best = &image;
  }
  return best;
}
