// Fuzzes the .pvr / .pvr.ccz decoder: damaged, truncated or hostile headers must be refused
// with a log line; what decodes must survive an encode and decode unchanged.
#include <cstdint>
#include <cstdlib>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PVR.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::Log::setQuiet(true), true);
    (void)quiet;
    eng::Image image;
    if (!eng::PVR::decode(data, size, image, "fuzz")) return 0;
    std::vector<uint8_t> again = eng::PVR::encodeCCZ(image);
    eng::Image back;
    if (!eng::PVR::decode(again.data(), again.size(), back, "fuzz-rewrite")) std::abort();
    if (back.width() != image.width() || back.height() != image.height() ||
        back.pixels() != image.pixels())
        std::abort();
    return 0;
}
