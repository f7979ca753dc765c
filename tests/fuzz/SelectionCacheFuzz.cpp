// The suite selection's spectra cache file, on any bytes: never an exception or a large
// allocation, and what it accepts is exactly what cacheBytes writes for the pairs read back.
// Input: the cache file's bytes.

#include "FuzzInput.h"

#include "scaling/SuiteSelection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<std::vector<CachedPair>> pairs = readCacheBytes(bytes);
    if (pairs) require(cacheBytes(*pairs) == bytes, "an accepted cache file is what cacheBytes writes of it");
    return 0;
}
