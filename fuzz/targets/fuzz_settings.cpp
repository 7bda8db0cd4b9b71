// The settings file: what decodes must encode to a file that decodes to the same store.
#include <cstdint>

#include "data/settings_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UserData d;
    if (!decodeSettings(data, size, d)) return 0;
    const std::vector<std::uint8_t> again = encodeSettings(d);
    UserData e;
    if (!decodeSettings(again.data(), again.size(), e)) __builtin_trap();
    if (e.intMap != d.intMap || e.intVectorMap != d.intVectorMap || e.stringMap != d.stringMap ||
        e.stringVectorMap != d.stringVectorMap)
        __builtin_trap();
    if (encodeSettings(e) != again) __builtin_trap();
    return 0;
}
