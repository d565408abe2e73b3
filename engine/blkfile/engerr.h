// Result codes of the indexed file engine.  A failing engine call returns -1
// (or a null handle) and leaves one of these in errno; any other value is the
// operating system's own code, passed through unchanged.  A lower layer's
// code passes unchanged through the layers above.
#pragma once

// Shared by all layers.
constexpr int ENGE_NOMEM = 8;   // memory exhausted
constexpr int ENGE_INVAL = 19;  // invalid argument

// Block file.
constexpr int BE_NOSLOT = -1;     // all open-file slots in use
constexpr int BE_NOPEN = -2;      // not open, or not open for the access needed
constexpr int BE_BOUND = -5;      // offset + length beyond the block or header
constexpr int BE_EOF = -6;        // past the end, no header yet, short read
constexpr int BE_NOFL = -7;       // header or block too small for a free list
constexpr int BE_PANIC = -8;      // internal inconsistency, unexplained short write
constexpr int BE_JDAMAGE = -9;    // journal damaged before its last whole batch
constexpr int BE_JFOREIGN = -10;  // journal of another data set
constexpr int BE_JNEWER = -11;    // journal written by a newer program

// Linked sequential record file.
constexpr int LSE_NOSLOT = -21;   // all open-file slots in use
constexpr int LSE_BADLINK = -22;  // a link or position that leads to no record
                                  // (damaged chain, loop, free block, bad header)
constexpr int LSE_NOPEN = -23;    // not open, or not open for the access needed
constexpr int LSE_LOCK = -25;     // not locked / not write-locked
constexpr int LSE_NOCUR = -26;    // no current record
constexpr int LSE_BOUND = -27;    // offset + length beyond the record

// B-tree index.
constexpr int BTE_NOSLOT = -41;  // all open-file slots in use
constexpr int BTE_NOPEN = -43;   // not open, or not open for the access needed
constexpr int BTE_LOCK = -45;    // not locked / not write-locked
constexpr int BTE_NOKEY = -46;   // key not found, or no current key
constexpr int BTE_DUP = -47;     // the key exists already
constexpr int BTE_PANIC = -49;   // damaged tree

// Multi-index record file.
constexpr int CBE_NOSLOT = -61;   // all open-file slots in use
constexpr int CBE_ALIGN = -62;    // current record's entry missing from an index
constexpr int CBE_NOPEN = -63;    // not open, or not open for the access needed
constexpr int CBE_LOCK = -64;     // not locked / not write-locked
constexpr int CBE_NOREC = -65;    // no current record (or no record at all)
constexpr int CBE_NOKEY = -66;    // the field is not keyed
constexpr int CBE_DUP = -67;      // unique value exists already
constexpr int CBE_KEYSIZE = -69;  // index key size differs from the field's
