// The handles of the window half: windows, menus, icons, device contexts,
// fonts and pens. A handle is the address of its object, and the registry
// makes it a value handed out once in a run: an object's storage is never
// given to another object after it dies, so a stale handle stays stale and
// can never name a later window, menu or drawing object. Every kind reads
// its liveness here, and the lasting wrapper of a handle (FromHandle of
// CWnd, CMenu and the GDI objects) is kept here once.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace handles {

enum class Kind { Window, Menu, Icon, DeviceContext, GdiObject };

// The objects behind handles take their storage from the registry: what a
// dead object held is retired, never reused (its members are freed by its
// destructor; only the object's own bytes stay reserved).
struct NeverReused {
  static void* operator new(std::size_t size);
  static void operator delete(void* storage, std::size_t size) noexcept;
};

void Add(const void* handle, Kind kind);
// Ends the handle: its lasting wrapper loses the handle and stays, so a
// pointer once given out still points at a wrapper (of no handle).
void Remove(const void* handle);
bool IsLive(const void* handle, Kind kind);
// The live handles of `kind`, in no particular order.
std::vector<void*> LiveOf(Kind kind);

namespace detail {
void* LastingOf(const void* handle);
void KeepLasting(const void* handle, std::shared_ptr<void> wrapper, std::function<void()> forget);
}  // namespace detail

// The lasting wrapper of a live handle of `kind`, made by `make` on first
// use and given the handle through `member`; null for a handle not live.
template <typename Wrapper, typename Handle, typename Make>
Wrapper* LastingWrapper(Kind kind, Handle handle, Handle Wrapper::*member, Make make) {
  if (!IsLive(handle, kind)) return nullptr;
  if (void* kept = detail::LastingOf(handle)) return static_cast<Wrapper*>(kept);
  std::shared_ptr<Wrapper> made = make();
  Wrapper* wrapper = made.get();
  wrapper->*member = handle;
  detail::KeepLasting(handle, std::move(made), [wrapper, member] { wrapper->*member = nullptr; });
  return wrapper;
}

}  // namespace handles
