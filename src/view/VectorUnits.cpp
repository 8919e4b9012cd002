/*
 * Checks for AVX once, at the first call, since VZEROUPPER faults on processors without it.
 */
#include "view/VectorUnits.h"

namespace zsurf {

void ClearUpperVectorHalves() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool wide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
  }();
  if (wide) asm volatile("vzeroupper");
#endif
}

}  // namespace zsurf
