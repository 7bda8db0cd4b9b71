// The particle settings file: the settings block and the tagged records after it.
#include <cstdint>
#include <cstring>

#include "render/particle_system_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ParticleFileSettings s;
    const bool ok = parseParticleFile(data, static_cast<std::uint32_t>(size), s);
    if (ok != (size >= sizeof(ParticleSystemInfo))) __builtin_trap();
    if (!ok) return 0;
    if (std::memcmp(&s.info, data, sizeof s.info) != 0) __builtin_trap();
    // Every point read came out of the file: 12 bytes each after a 4-byte count.
    if ((s.clipPolygon.size() + s.path.size()) * 12 > size - sizeof(ParticleSystemInfo)) __builtin_trap();
    return 0;
}
