/*
 * Keeps one reference count shared by a cache entry and its copies: the entry counts in its own
 * ownCount_, and live copies point count_ at that storage. Changing a shared count first requires
 * isLive(), because the storage goes away with its service.
 */
#include "render/sound_handle.h"

#include "render/sound_manager.h"

SoundHandle::SoundHandle() : count_(&ownCount_) {}

SoundHandle::SoundHandle(const SoundHandle& other) : count_(&ownCount_) { shareFrom(other); }

SoundHandle& SoundHandle::operator=(const SoundHandle& other) {
    if (this == &other) return *this;
    // Taking the new reference first keeps a self-shared entry alive.
    SoundHandle copy(other);
    release();
    shareFrom(copy);
    return *this;
}

SoundHandle::~SoundHandle() { release(); }

void SoundHandle::reset() {
    // Has to come first, since release() judges liveness by buffer_ and service_, which are
    // cleared below.
    release();
    nameHash_ = 0;
    bufferId_ = 0;
    count_ = &ownCount_;
    ownCount_ = 1;
    buffer_ = nullptr;
    service_ = 0;
}

bool SoundHandle::isLive() const { return buffer_ != nullptr && service_ != 0 && service_ == liveSoundService(); }

void SoundHandle::release() {
    // An entry at 1 rises to 2 with one copy and drops back to 1 here; nothing is freed.
    if (count_ != &ownCount_ && isLive() && *count_ > 0) --*count_;
    count_ = &ownCount_;
}

void SoundHandle::shareFrom(const SoundHandle& other) {
    nameHash_ = other.nameHash_;
    bufferId_ = other.bufferId_;
    buffer_ = other.buffer_;
    service_ = other.service_;
    if (other.isLive()) {
        count_ = other.count_;
        ++*count_;
    } else {
        // An empty or orphaned handle: nothing to share.
        count_ = &ownCount_;
        ownCount_ = 1;
        if (!other.isEmpty()) {
            buffer_ = nullptr;
            service_ = 0;
        }
    }
}
