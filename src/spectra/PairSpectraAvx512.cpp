// The AVX-512 instances of the pair spectra kernels. Every function defined in this file is compiled
// for AVX-512F/DQ and runs only after the caller has checked that the processor has them and the
// operating system saves the ZMM registers; the table itself is a constant, so no code of this
// file runs at start-up. The standard headers come first, so their inline functions keep the
// baseline instruction set (see ResponseSpectrumAvx2.cpp).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512dq"))), apply_to = function)
#else
#pragma GCC target("avx512f,avx512dq")
#endif

#include "spectra/PairSpectraKernel.h"

namespace quelvar::pairsimd {

constexpr KernelSet avx512Kernels = kernelSet<Double8, Int8, Double4, Int4>();

}  // namespace quelvar::pairsimd

#if defined(__clang__)
#pragma clang attribute pop
#endif
