// The AVX2 instances of the response spectrum kernel. Every function defined in this file is
// compiled for AVX2 and runs only after the caller has checked that the processor has it. The
// standard headers come first, so their inline functions keep the baseline instruction set.
// clang does not know "#pragma GCC target" and would silently build the baseline instructions;
// its own pragma gives every function declared up to the "pop" the same target.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif

#include "spectra/ResponseSpectrumKernel.h"

namespace quelvar::simd {

KernelTable avx2Kernels = {
    {integrateLanes<Double4, Int4, 1, false>, integrateLanes<Double4, Int4, 2, false>,
     integrateLanes<Double4, Int4, 3, false>},
    {integrateLanes<Double4, Int4, 1, true>, integrateLanes<Double4, Int4, 2, true>,
     integrateLanes<Double4, Int4, 3, true>},
};

}  // namespace quelvar::simd

#if defined(__clang__)
#pragma clang attribute pop
#endif
