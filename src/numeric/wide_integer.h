#pragma once

namespace gj {

// The 128-bit products and quotients of the number core: compilers give them in registers where
// standard C++ has no such type.
__extension__ typedef unsigned __int128 Uint128;

}  // namespace gj
