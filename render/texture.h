#pragma once
// The process-wide texture table: PNG files of the archive decoded into
// power-of-two textures, shared through reference-counted handles and deleted
// lazily, the next time a texture that is not in the table is loaded.
#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct TextureEntry {
    std::uint32_t hash_ = 0;
    std::string name_;           // the requested name, extension cut
    int bitsPerPixel_ = 0;       // 24 RGB, 32 RGBA, 8 grey
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    int textureWidth_ = 0;       // powers of two holding the image
    int textureHeight_ = 0;
    std::vector<std::uint8_t> pixels_;  // only between decoding and upload
    int state_ = -1;             // -1 free, 0 uploaded
    GLuint glTexture_ = 0;
    int refCount_ = 0;

    // Reads name + ".png" from the archive and uploads it, or a placeholder.
    void load();
    // Decodes a PNG held in memory into pixels_; false (and no pixels) on any fault.
    bool decodePng(const unsigned char* data, std::size_t size);
    // The generated stand-in for a missing or undecodable image.
    void makePlaceholder();
    void upload();
};

// A counted reference to a table row, or null.
class TextureHandle {
public:
    TextureHandle() = default;
    explicit TextureHandle(TextureEntry* entry);
    TextureHandle(const TextureHandle& other);
    TextureHandle(TextureHandle&& other) noexcept;
    TextureHandle& operator=(const TextureHandle& other);
    TextureHandle& operator=(TextureHandle&& other) noexcept;
    ~TextureHandle();

    void reset();
    TextureEntry* entry() const { return entry_; }
    explicit operator bool() const { return entry_ != nullptr; }
    bool operator==(const TextureHandle& o) const { return entry_ == o.entry_; }
    bool operator!=(const TextureHandle& o) const { return entry_ != o.entry_; }

    // Zero for a null handle.
    GLuint glName() const { return entry_ ? entry_->glTexture_ : 0; }
    int textureWidth() const { return entry_ ? entry_->textureWidth_ : 0; }
    int textureHeight() const { return entry_ ? entry_->textureHeight_ : 0; }
    int imageWidth() const { return entry_ ? entry_->imageWidth_ : 0; }
    int imageHeight() const { return entry_ ? entry_->imageHeight_ : 0; }

private:
    TextureEntry* entry_ = nullptr;
};

// Rows keep their place when the table grows, so handles stay valid. The
// table is never destroyed: handles held by other static objects may still be
// released after it would have been.
std::deque<TextureEntry>& textureTable();
extern std::deque<TextureEntry>& g_textureTable;

// The table's first 1024 free rows (done at static initialisation).
void initTextureTable();
// Deletes every GL texture and frees every row's contents; the rows stay so
// that handles still held never dangle.
void releaseAllTextures();

std::uint32_t hashTextureName(const char* name);
// The uploaded entry with this hash, or null.
TextureHandle findTexture(std::uint32_t hash);
// An existing entry for the request's hash, or a new one loaded from the archive.
TextureHandle acquireTexture(const TextureEntry& request);
// Evicts every unreferenced uploaded entry and takes the lowest free row.
TextureEntry* allocateTextureEntry(const TextureEntry& request);

// The entry point for everything drawn: the name with or without ".png".
TextureHandle loadTexture(const char* name);
TextureHandle loadTexture(const std::string& name);
