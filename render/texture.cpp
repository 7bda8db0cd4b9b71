/*
 * Loads named images into OpenGL textures and keeps them in a table of reusable rows. A name is
 * cut and hashed, then looked up; on a miss, a row is allocated, the file is decoded or replaced
 * by a placeholder, and the pixels are uploaded. Handles only count references: a row whose count
 * reaches zero stays uploaded and can be found again until the next allocation evicts it. Loading,
 * allocating and releasing call OpenGL, and the counts are plain integers without locking.
 */
#include "render/texture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/archive.h"

// Built on the first call, so static objects in other source files can load textures before this
// file's own globals are initialised.
std::deque<TextureEntry>& textureTable() {
    static std::deque<TextureEntry>* table = [] {
        // The GL context is gone by then, so the deletions are harmless; the rows
        // themselves stay for handles that static objects release later.
        std::atexit(releaseAllTextures);
        return new std::deque<TextureEntry>(1024);
    }();
    return *table;
}

std::deque<TextureEntry>& g_textureTable = textureTable();

namespace {

std::uint32_t invalidHash() {
    static const std::uint32_t h = hashTextureName("INVALID_NAME");
    return h;
}

}  // namespace

// The bytes run 0, 4, 8 up to 252 and repeat every 64 bytes. A row is 192 bytes long, so all rows
// are alike and the image shows vertical bands.
void TextureEntry::makePlaceholder() {
    bitsPerPixel_ = 24;
    imageWidth_ = imageHeight_ = 64;
    textureWidth_ = textureHeight_ = 64;
    pixels_.resize(64 * 64 * 3);
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        pixels_[i] = static_cast<std::uint8_t>((4 * i) & 0xFF);
}

void TextureEntry::load() {
    std::string file = name_ + ".png";
    unsigned char* data = loadFile(file.c_str());
    if (!data) {
        makePlaceholder();
        std::printf("sigh.. file(%s) doesn't exist as png OR pvr\n", name_.c_str());
    } else {
        // loadFile returns only a pointer, so the length comes from g_loadedFile. A length of 0
        // makes decodePng fail, which leads to the placeholder.
        std::size_t size = g_loadedFile ? g_loadedFile->size : 0;
        // A damaged image shows the same stand-in as a missing one.
        if (!decodePng(data, size)) makePlaceholder();
    }
    if (!pixels_.empty()) {
        if (state_ == -1)
            upload();
        else
            state_ = 0;
        // Swapping with an empty vector gives the memory back, whereas clear() would keep the
        // capacity.
        std::vector<std::uint8_t>().swap(pixels_);
    }
}

void TextureEntry::upload() {
    GLenum format = bitsPerPixel_ == 24 ? GL_RGB : bitsPerPixel_ == 8 ? GL_LUMINANCE : GL_RGBA;
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Rows are tightly packed. With an alignment of 4, OpenGL would expect the 6-byte rows of an
    // RGB texture two texels wide to be 8 bytes apart. The previous setting is restored below.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &glTexture_);
    glBindTexture(GL_TEXTURE_2D, glTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter needs mipmaps; with only level 0 uploaded, the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), textureWidth_, textureHeight_, 0,
                 format, GL_UNSIGNED_BYTE, pixels_.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    state_ = 0;
}

TextureHandle::TextureHandle(TextureEntry* entry) : entry_(entry) {
    if (entry_) ++entry_->refCount_;
}

TextureHandle::TextureHandle(const TextureHandle& other) : entry_(other.entry_) {
    if (entry_) ++entry_->refCount_;
}

TextureHandle::TextureHandle(TextureHandle&& other) noexcept : entry_(other.entry_) {
    other.entry_ = nullptr;
}

TextureHandle& TextureHandle::operator=(const TextureHandle& other) {
    // Counting up before down keeps self-assignment balanced: a count of 1 goes to 2 and back to
    // 1.
    if (other.entry_) ++other.entry_->refCount_;
    if (entry_) --entry_->refCount_;
    entry_ = other.entry_;
    return *this;
}

TextureHandle& TextureHandle::operator=(TextureHandle&& other) noexcept {
    // Without this test, moving a handle onto itself would drop its reference and leave it null.
    if (this != &other) {
        if (entry_) --entry_->refCount_;
        entry_ = other.entry_;
        other.entry_ = nullptr;
    }
    return *this;
}

TextureHandle::~TextureHandle() { reset(); }

void TextureHandle::reset() {
    if (entry_) --entry_->refCount_;
    entry_ = nullptr;
}

void initTextureTable() {
    if (textureTable().size() < 1024) textureTable().resize(1024);
}

// Reference counts are left alone, so handles still held can count down normally later.
void releaseAllTextures() {
    std::uint32_t invalid = invalidHash();
    for (TextureEntry& e : textureTable()) {
        if (e.glTexture_ != 0) glDeleteTextures(1, &e.glTexture_);
        e.glTexture_ = 0;
        e.state_ = -1;
        e.hash_ = invalid;
        e.name_.clear();
        e.name_.shrink_to_fit();
        std::vector<std::uint8_t>().swap(e.pixels_);
    }
}

// Letters and digits multiply by 33 and add their code, so "A1" gives 65 * 33 + 49 = 2194. Any
// other byte multiplies by 32 and adds 95, so "a-b" and "a_b" hash alike. Overflow wraps modulo
// 2^32.
std::uint32_t hashTextureName(const char* name) {
    std::uint32_t h = 0;
    for (const char* p = name; *p; ++p) {
        // Makes bytes from 0x80 up negative on every platform, which sends them to the second
        // branch.
        signed char c = static_cast<signed char>(*p);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            h = h * 33u + static_cast<std::uint32_t>(c);
        else
            h = h * 32u + 95u;
    }
    return h;
}

TextureHandle findTexture(std::uint32_t hash) {
    // Only uploaded rows count: free rows carry hash 0 or the invalid hash.
    for (TextureEntry& e : textureTable())
        if (e.state_ == 0 && e.hash_ == hash) return TextureHandle(&e);
    return TextureHandle();
}

TextureEntry* allocateTextureEntry(const TextureEntry& request) {
    std::uint32_t invalid = invalidHash();
    TextureEntry* chosen = nullptr;
    // Runs to the end even after a row is chosen, because the same pass evicts the unreferenced
    // textures. A row freed here can be chosen at once.
    for (TextureEntry& e : textureTable()) {
        if (e.refCount_ == 0 && e.state_ == 0) {
            glDeleteTextures(1, &e.glTexture_);
            e.glTexture_ = 0;
            e.state_ = -1;
            e.hash_ = invalid;
        }
        if (!chosen && e.state_ == -1) chosen = &e;
    }
    if (!chosen) {
        textureTable().emplace_back();
        chosen = &textureTable().back();
    }
    chosen->hash_ = request.hash_;
    chosen->name_ = request.name_;
    chosen->bitsPerPixel_ = request.bitsPerPixel_;
    chosen->imageWidth_ = request.imageWidth_;
    chosen->imageHeight_ = request.imageHeight_;
    chosen->textureWidth_ = request.textureWidth_;
    chosen->textureHeight_ = request.textureHeight_;
    chosen->pixels_.clear();
    return chosen;
}

TextureHandle acquireTexture(const TextureEntry& request) {
    TextureHandle found = findTexture(request.hash_);
    if (found) return found;
    // The handle takes its reference before loading starts, so the row is already counted when
    // upload marks it as in use.
    TextureHandle handle(allocateTextureEntry(request));
    handle.entry()->load();
    return handle;
}

TextureHandle loadTexture(const char* name) {
    std::string cut = name ? name : "";
    // Cuts any three-character extension, not just png: "ship.png" and "ship.jpg" both become
    // "ship".
    if (cut.size() >= 4 && cut[cut.size() - 4] == '.') cut.resize(cut.size() - 4);
    TextureEntry request;
    request.hash_ = hashTextureName(cut.c_str());
    request.name_ = cut;
    return acquireTexture(request);
}

TextureHandle loadTexture(const std::string& name) { return loadTexture(name.c_str()); }
