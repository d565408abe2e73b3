// Heap wrappers used by every layer of the indexed file engine.  All memory
// the engine owns comes from these four calls, so that a failure is always
// reported the same way: a null result with errno set to ENGE_NOMEM (8).
#pragma once

#include <cstddef>

// Allocates size bytes (at least one byte, so null always means failure).
void *xmalloc(std::size_t size);

// Allocates count * size zero-filled bytes; an overflowing product fails.
void *xcalloc(std::size_t count, std::size_t size);

// Resizes p to size bytes; a null p allocates afresh.  On failure p is left
// untouched and null is returned.
void *xrealloc(void *p, std::size_t size);

// Frees p; a null p is ignored.
void xfree(void *p);

// Installs a function asked before each allocation (null: none, the
// default); when it answers true the allocation fails as if the heap were
// exhausted.  The engine's tests inject allocation failures through it.
typedef bool (*xnomem_t)();
void xsetnomem(xnomem_t fn);
