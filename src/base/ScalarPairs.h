#pragma once
// PLAYER_SCALAR_PAIRS, put before a hot function's definition, keeps g++ from packing pairs of
// 32-bit fields (x and y, the edges of a box) into vector registers there: for the few stores
// of a tick's step, the moves between the register files cost more than the paired stores
// save. Other compilers take it as nothing.

#if defined(__GNUC__) && !defined(__clang__)
#define PLAYER_SCALAR_PAIRS [[gnu::optimize("no-tree-slp-vectorize")]]
#else
#define PLAYER_SCALAR_PAIRS
#endif
