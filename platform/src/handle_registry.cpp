// The one registry of the window half's handles (see handle_registry.h).
#include "handle_registry.h"

#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PELMORA_POISON_RETIRED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELMORA_POISON_RETIRED 1
#endif
#endif
#ifdef PELMORA_POISON_RETIRED
#include <sanitizer/asan_interface.h>
#endif

namespace handles {
namespace {

struct Lasting {
  std::shared_ptr<void> wrapper;
  std::function<void()> forget;  // clears the wrapper's handle
};

struct Entry {
  Kind kind;
  Lasting lasting;
};

struct Registry {
  std::unordered_map<const void*, Entry> live;
  std::vector<std::shared_ptr<void>> retiredWrappers;
  std::vector<void*> retiredStorage;  // held, so that it is never given out again
};

// Made once and never destroyed: wrappers and objects that end after the
// program's statics still find it.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

void* NeverReused::operator new(std::size_t size) { return ::operator new(size); }

void NeverReused::operator delete(void* storage, std::size_t size) noexcept {
  if (storage == nullptr) return;
#ifdef PELMORA_POISON_RETIRED
  // A touch of a dead object stays a fault the sanitizer reports.
  ASAN_POISON_MEMORY_REGION(storage, size);
#else
  (void)size;
#endif
  TheRegistry().retiredStorage.push_back(storage);
}

void Add(const void* handle, Kind kind) {
  if (handle == nullptr) return;
  TheRegistry().live.insert_or_assign(handle, Entry{kind, {}});
}

void Remove(const void* handle) {
  Registry& r = TheRegistry();
  auto it = r.live.find(handle);
  if (it == r.live.end()) return;
  Lasting lasting = std::move(it->second.lasting);
  r.live.erase(it);
  if (lasting.wrapper) {
    lasting.forget();
    r.retiredWrappers.push_back(std::move(lasting.wrapper));
  }
}

bool IsLive(const void* handle, Kind kind) {
  if (handle == nullptr) return false;
  const Registry& r = TheRegistry();
  auto it = r.live.find(handle);
  return it != r.live.end() && it->second.kind == kind;
}

std::vector<void*> LiveOf(Kind kind) {
  std::vector<void*> handles;
  for (const auto& [handle, entry] : TheRegistry().live) {
    // Handles come in as the objects' own (non-const) addresses.
    if (entry.kind == kind) handles.push_back(const_cast<void*>(handle));
  }
  return handles;
}

namespace detail {

void* LastingOf(const void* handle) {
  Registry& r = TheRegistry();
  auto it = r.live.find(handle);
  return it == r.live.end() ? nullptr : it->second.lasting.wrapper.get();
}

void KeepLasting(const void* handle, std::shared_ptr<void> wrapper, std::function<void()> forget) {
  Registry& r = TheRegistry();
  auto it = r.live.find(handle);
  if (it == r.live.end()) return;
  it->second.lasting = Lasting{std::move(wrapper), std::move(forget)};
}

}  // namespace detail
}  // namespace handles
