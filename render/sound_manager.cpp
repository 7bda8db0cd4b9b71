#include "render/sound_manager.h"

#include <SFML/Audio/SoundBuffer.hpp>

#include "data/archive.h"

SoundManager* g_soundManager = nullptr;

namespace {
std::uint32_t g_serviceSerial = 0;
std::uint32_t g_liveService = 0;
}  // namespace

std::uint32_t liveSoundService() { return g_liveService; }

SoundManager::SoundManager() {
    service_ = ++g_serviceSerial;
    if (service_ == 0) service_ = ++g_serviceSerial;
    g_liveService = service_;
}

SoundManager::~SoundManager() {
    for (sf::Sound& v : voices_) v.resetBuffer();
    for (SoundHandle* e : entries_) {
        delete e->buffer_;
        e->buffer_ = nullptr;
        delete e;
    }
    entries_.clear();
    buffers_.clear();
    // Handles still held (static owners) see the service gone and leave the entries alone.
    if (g_liveService == service_) g_liveService = 0;
}

SoundHandle SoundManager::acquireBuffer(const char* path, std::uint32_t nameHash) {
    auto it = buffers_.find(nameHash);
    if (it != buffers_.end()) return *it->second;

    auto* entry = new SoundHandle;
    entry->nameHash_ = nameHash;
    entry->service_ = service_;
    entries_.push_back(entry);
    buffers_[nameHash] = entry;
    entry->buffer_ = new sf::SoundBuffer;
    // A missing or undecodable file leaves an empty buffer: its plays are silent.
    if (const unsigned char* data = loadFile(path)) {
        if (g_loadedFile && g_loadedFile->size > 0) entry->buffer_->loadFromMemory(data, g_loadedFile->size);
    }
    return *entry;
}

sf::Sound* SoundManager::playVoice(SoundHandle& handle, float volume, bool loop) {
    if (!handle.buffer_) return nullptr;
    // The voice that played last is never a candidate; a busy voice is never cut off.
    int chosen = -1;
    for (int n = 1; n < kVoiceCount; ++n) {
        const int i = (lastVoice_ + n) % kVoiceCount;
        if (voices_[i].getStatus() == sf::SoundSource::Stopped) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0) return nullptr;
    sf::Sound& voice = voices_[chosen];
    voice.setBuffer(*handle.buffer_);
    voice.setVolume(volume);
    voice.setLoop(loop);
    voice.play();
    voice.setPitch(1.0f);
    lastVoice_ = chosen;
    return &voice;
}

void SoundManager::releaseUnusedBuffers() {
    for (std::size_t i = entries_.size(); i-- > 0;) {
        SoundHandle* e = entries_[i];
        if (*e->count_ != 1) continue;
        buffers_.erase(e->nameHash_);
        // A voice still sounding this buffer is detached by the buffer itself.
        delete e->buffer_;
        e->buffer_ = nullptr;
        delete e;
        entries_[i] = entries_.back();
        entries_.pop_back();
    }
}

void SoundManager::update() { ++updateCount_; }

const SoundHandle* SoundManager::findEntry(std::uint32_t nameHash) const {
    auto it = buffers_.find(nameHash);
    return it == buffers_.end() ? nullptr : it->second;
}
