// Heap wrappers of the indexed file engine.
#include "engine/blkfile/xmem.h"

#include <cerrno>
#include <cstdlib>

#include "engine/blkfile/engerr.h"

namespace {

xnomem_t x_nomem = nullptr;  // see xsetnomem

// True when this allocation is to fail by injection.
inline bool x_injected()
{
    // An overflowing xcalloc request is refused before this is reached, so the hook is not asked
    // about it.
    return x_nomem && x_nomem();
}

}  // namespace

void xsetnomem(xnomem_t fn)
{
    x_nomem = fn;
}

void *xmalloc(std::size_t size)
{
    void *p = x_injected() ? nullptr : std::malloc(size ? size : 1);
    if (!p)
        errno = ENGE_NOMEM;
    return p;
}

void *xcalloc(std::size_t count, std::size_t size)
{
    // Dividing avoids computing a product that could wrap; a zero count skips the division and
    // ends as a one-byte block.
    if (count && size > static_cast<std::size_t>(-1) / count) {
        errno = ENGE_NOMEM;
        return nullptr;
    }
    std::size_t total = count * size;
    void *p = x_injected() ? nullptr : std::calloc(total ? total : 1, 1);
    if (!p)
        errno = ENGE_NOMEM;
    return p;
}

void *xrealloc(void *p, std::size_t size)
{
    // Size 0 becomes 1 because realloc(p, 0) may free p and return null, which callers would take
    // for a failure that left p theirs.
    void *q = x_injected() ? nullptr : std::realloc(p, size ? size : 1);
    if (!q)
        errno = ENGE_NOMEM;
    return q;
}

void xfree(void *p)
{
    std::free(p);
}
