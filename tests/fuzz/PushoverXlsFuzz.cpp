// Pushover files named .xls read from any bytes: the kind is told by the content (a legacy
// workbook through freexl and its BIFF records, a zipped one as .xlsx or .ods), and a text named .xls is refused.
// Input: the file.

#include "PushoverTableCheck.h"

#include "base/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    if (size > 65536) return 0;
    static fuzz::ScratchFile file("pushover.xls");
    const std::filesystem::path& path = file.write(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        fuzz::checkPushoverTable(readPushoverFile(path));
    } catch (const Error&) {
    }
    return 0;
}
