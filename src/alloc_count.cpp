/*
 * Replaces every global operator new and delete so that each allocation made through them adds one
 * to a single process-wide atomic count, unless counting is paused. Allocation goes to malloc or
 * posix_memalign, and every delete form goes to free, so memory from any new form can be released
 * by any delete form. The throwing forms pass the shared allocators' result through OrThrow; the
 * nothrow forms return a null as it is. HeapAllocationCount reads the total, and
 * PauseAllocationCount switches counting off or on for all threads at once.
 */
#include "alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// One count for the whole run, bumped from any thread. Relaxed: only the total matters and
// it is read on the loop thread between frames.
std::atomic<std::uint64_t> allocations{0};
// One flag for the whole process, not per thread: a pause set on one thread also stops the
// counting of allocations on every other thread.
std::atomic<bool> countPaused{false};

void* Allocate(std::size_t size) {
  if (!countPaused.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
  }
  // A zero-byte request still asks malloc for one byte, so new of size 0 gets a real, distinct
  // block instead of whatever malloc does with zero.
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  if (!countPaused.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
  }
  auto align = static_cast<std::size_t>(alignment);
  // posix_memalign needs an alignment that is a multiple of sizeof(void*). A smaller request, such
  // as 4 on a 64-bit build, is raised to 8 so that the call stays valid.
  if (align < sizeof(void*)) align = sizeof(void*);
  void* p = nullptr;
  // posix_memalign reports failure with a nonzero return, not a null pointer, so that case is
  // turned into nullptr here for OrThrow or the nothrow callers.
  return posix_memalign(&p, align, size == 0 ? 1 : size) == 0 ? p : nullptr;
}

void* OrThrow(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void PauseAllocationCount(bool paused) {
  countPaused.store(paused, std::memory_order_relaxed);
}

std::uint64_t HeapAllocationCount() {
  return allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
  return OrThrow(Allocate(size));
}
void* operator new[](std::size_t size) {
  return OrThrow(Allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return OrThrow(AllocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return OrThrow(AllocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}

// Each delete form ignores its size and alignment arguments and calls free, which accepts blocks
// from both malloc and posix_memalign.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
