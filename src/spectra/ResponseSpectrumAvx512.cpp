// The AVX-512 instances of the response spectrum kernel: the kernel of ResponseSpectrumKernel.h at
// 8 doubles per vector. Every function defined in this file is compiled for AVX-512F/DQ and runs
// only after the caller has checked that the processor has them and the operating system saves the
// ZMM registers. The standard headers come first, so their inline functions keep the baseline
// instruction set (see ResponseSpectrumAvx2.cpp for the clang pragma).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512dq"))), apply_to = function)
#else
#pragma GCC target("avx512f,avx512dq")
#endif

#include "spectra/ResponseSpectrumKernel.h"

namespace quelvar::simd {

KernelTable avx512Kernels = {
    {integrateLanes<Double8, Int8, 1, false>, integrateLanes<Double8, Int8, 2, false>,
     integrateLanes<Double8, Int8, 3, false>},
    {integrateLanes<Double8, Int8, 1, true>, integrateLanes<Double8, Int8, 2, true>,
     integrateLanes<Double8, Int8, 3, true>},
};

}  // namespace quelvar::simd

#if defined(__clang__)
#pragma clang attribute pop
#endif
