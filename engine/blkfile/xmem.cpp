// Heap wrappers of the indexed file engine.
#include "engine/blkfile/xmem.h"

#include <cerrno>
#include <cstdlib>

#include "engine/blkfile/engerr.h"

namespace {

// Countdown to an injected allocation failure; negative: none pending.
long x_failin = -1;

// True when this allocation is to fail by injection.
bool x_injected() {
  if (x_failin < 0) return false;
  if (x_failin == 0) {
    x_failin = -1;
    return true;
  }
  --x_failin;
  return false;
}

}  // namespace

void xsetfail(long countdown) { x_failin = countdown < 0 ? -1 : countdown; }

void *xmalloc(std::size_t size) {
  void *p = x_injected() ? nullptr : std::malloc(size ? size : 1);
  if (!p) errno = ENGE_NOMEM;
  return p;
}

void *xcalloc(std::size_t count, std::size_t size) {
  if (count && size > static_cast<std::size_t>(-1) / count) {
    errno = ENGE_NOMEM;
    return nullptr;
  }
  std::size_t total = count * size;
  void *p = x_injected() ? nullptr : std::calloc(total ? total : 1, 1);
  if (!p) errno = ENGE_NOMEM;
  return p;
}

void *xrealloc(void *p, std::size_t size) {
  void *q = x_injected() ? nullptr : std::realloc(p, size ? size : 1);
  if (!q) errno = ENGE_NOMEM;
  return q;
}

void xfree(void *p) { std::free(p); }
