// The cells of a zipped workbook (.xlsx) read from any bytes (orcus's zip reader, libxml2), and the curve built
// from them. Input: the file.

#include "PushoverTableCheck.h"

#include "base/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    if (size > 65536) return 0;
    try {
        fuzz::checkCells(xlsxCells(std::string_view(reinterpret_cast<const char*>(data), size)));
    } catch (const Error&) {
    }
    return 0;
}
