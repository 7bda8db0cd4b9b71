/*
 * Turns the first record of a model file into batch vertices and 16-bit indices, then poses and
 * queues them on each draw. The transform methods each put their step after those already in
 * transform_, so call order matters. With autoTransform_ set, draw rebuilds the matrix from
 * rotation_, uniformScale_ and position_; otherwise it uses what the caller composed. Group
 * rotation and alpha instead change the stored vertices and last beyond the frame.
 */
#include "render/model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/clock_and_input.h"
#include "render/gl_state_cache.h"
#include "render/vector3.h"

namespace {
constexpr float kModelUnit = 75.0f;
constexpr std::uint32_t kPopMs = 100;
}  // namespace

Model::Model(const TArray<ModelData>& data) {
    renderFlags_ = kRenderNoDepthTest;
    // Without a record the mesh stays empty and draw queues nothing.
    if (!data.empty()) buildMesh(data[0]);
}

Model::~Model() = default;

void Model::buildMesh(const ModelData& record) {
    vertexCount_ = static_cast<int>(record.vertices.size());
    indexCount_ = static_cast<int>(record.triangles.size() * 3);
    vertices_.resize(vertexCount_);
    indices_.resize(indexCount_);
    for (int i = 0; i < vertexCount_; ++i) {
        const ModelFileVertex& f = record.vertices[i];
        BatchVertex& b = vertices_[i];
        b.x = f.x * kModelUnit;
        b.y = f.y * kModelUnit;
        b.z = f.z * kModelUnit;
        b.u = static_cast<std::int16_t>(static_cast<std::int32_t>(f.u * kTexCoordScale));
        // The file's v grows upwards, so it is flipped: 0.25 becomes 0.75 before scaling.
        b.v = static_cast<std::int16_t>(static_cast<std::int32_t>((1.0f - f.v) * kTexCoordScale));
        b.color.r = static_cast<std::uint8_t>(f.color >> 16);
        b.color.g = static_cast<std::uint8_t>(f.color >> 8);
        b.color.b = static_cast<std::uint8_t>(f.color);
        b.color.a = 255;
    }
    for (std::uint32_t t = 0; t < record.triangles.size(); ++t)
        for (int k = 0; k < 3; ++k) indices_[t * 3 + k] = static_cast<std::uint16_t>(record.triangles[t].index[k]);
    vertexGroups_ = record.groups;
    texture_ = loadTexture(record.textureName);
    glTexture_ = texture_.glName();
    rotation_ = Vector3();
    angularSpeed_ = Vector3();
}

void Model::update() {
    rotation_.x += angularSpeed_.x;
    rotation_.y += angularSpeed_.y;
    rotation_.z += angularSpeed_.z;
}

void Model::setPosition(const Vector3& p) {
    previousPosition_ = position_;
    position_ = p;
}

void Model::resetTransform() { transform_.setIdentity(); }

void Model::rotateX(float degrees) {
    if (degrees == 0.0f) return;
    Matrix4 r = rotationX(-degrees);
    // multiplyMatrix leaves the product in r, with transform_ as the factor applied first, so r is
    // then copied back.
    multiplyMatrix(transform_, r);
    transform_ = r;
}

void Model::rotateY(float degrees) {
    if (degrees == 0.0f) return;
    Matrix4 r = rotationY(-degrees);
    multiplyMatrix(transform_, r);
    transform_ = r;
}

void Model::rotateZ(float degrees) {
    if (degrees == 0.0f) return;
    Matrix4 r = rotationZ(degrees);
    multiplyMatrix(transform_, r);
    transform_ = r;
}

void Model::scale(float x, float y, float z) {
    Matrix4 s = scaling(Vector3(x, y, z));
    multiplyMatrix(transform_, s);
    transform_ = s;
}

void Model::translate(float x, float y, float z) {
    if (x * x + y * y + z * z == 0.0f) return;
    Matrix4 t = translation(Vector3(x, y, z));
    multiplyMatrix(transform_, t);
    transform_ = t;
}

// Works on the current vertices, so repeated calls add up; copyVerticesFrom brings back a pose
// from an unturned twin.
void Model::rotateVertexGroup(int group, float degrees) {
    if (group < 0 || static_cast<std::uint32_t>(group) >= vertexGroups_.size()) return;
    const float a = degreesToRadians(degrees);
    const float c = std::cos(a), s = std::sin(a);
    for (std::uint32_t i : vertexGroups_[group].values) {
        if (i >= vertices_.size()) continue;
        BatchVertex& v = vertices_[i];
        // Both old values are kept, since the new z needs the x that the line before it
        // overwrites. At 90 degrees, (x 1, z 0) becomes (x 0, z -1).
        const float x = v.x, z = v.z;
        v.x = x * c + z * s;
        v.z = z * c - x * s;
    }
}

void Model::copyVerticesFrom(const Model& other) {
    const std::size_t n = std::min(vertices_.size(), other.vertices_.size());
    std::copy(other.vertices_.begin(), other.vertices_.begin() + static_cast<std::ptrdiff_t>(n), vertices_.begin());
}

// Replaces the whole colour, so the tints read from the file are lost along with the old alpha.
void Model::setAlpha(std::uint8_t alpha) {
    for (BatchVertex& v : vertices_) v.color = PackedColor{255, 255, 255, alpha};
}

void Model::draw() {
    if (!visible_) return;
    if (autoTransform_) {
        resetTransform();
        rotateZ(rotation_.z);
        rotateY(rotation_.y);
        rotateX(rotation_.x);
        // Unsigned difference: a stamp later than the current time wraps to a huge value and skips
        // the pop. A stamp of 1000 at time 1050 gives e = 50 and x = 0.5.
        const std::uint32_t e = g_gameTime - popStamp_;
        if (e <= kPopMs) {
            const float x = static_cast<float>(e) / 100.0f;
            const float d = powInt(2, 1.0f + x);
            // Applied after the rotations, so the stretch follows the parent's x and y axes
            // however the model is turned.
            scale(powInt(2, std::cos(x)) / d * 0.5f + 1.0f, powInt(2, std::sin(x)) / d + 1.0f, 1.0f);
        }
        // uniformScale_ starts at 0, which shrinks the model to a point until a scale is set.
        scale(uniformScale_, uniformScale_, uniformScale_);
        // Translation comes last so that neither the rotations nor the scales move the model's
        // position.
        translate(position_.x, position_.y, position_.z);
    }
    GLStateCache::disable(GL_ALPHA_TEST);
    glBindTexture(GL_TEXTURE_2D, glTexture_);
    if (indexCount_ > 0 && g_spriteBatch)
        g_spriteBatch->addMesh(transform_, renderFlags_, glTexture_, vertices_.data(), indices_.data(), vertexCount_,
                               indexCount_);
}
