// Blocks for the whole run, placed for large pages.
#include "platform/platform.h"

#include <cstdint>
#include <sys/mman.h>

namespace keldoran::platform {
namespace {

// The large page of x86-64 and of aarch64 with 4 KiB pages. Elsewhere the
// block is still a correct block; it just gets no large pages.
constexpr std::size_t large_page = std::size_t{2} << 20;

std::size_t round_up(std::size_t n, std::size_t step) { return (n + step - 1) / step * step; }

}  // namespace

void* claim_run_block(std::size_t size) {
  if (size == 0 || size > SIZE_MAX / 2) return nullptr;
  const std::size_t length = round_up(size, large_page);
  // Mapped one large page longer than needed, so that an aligned start lies
  // within; what lies before and after it is given back at once.
  const std::size_t mapped_length = length + large_page;
  void* mapped = ::mmap(nullptr, mapped_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto first = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t start = round_up(first, large_page);
  const std::size_t head = start - first;
  const std::size_t tail = mapped_length - head - length;
  if (head > 0) ::munmap(mapped, head);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(start + length), tail);
  void* block = reinterpret_cast<void*>(start);
#ifdef MADV_HUGEPAGE
  // Only advice: where large pages are off or used up, small ones serve.
  ::madvise(block, length, MADV_HUGEPAGE);
#endif
  return block;
}

}  // namespace keldoran::platform
