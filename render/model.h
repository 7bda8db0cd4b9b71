#pragma once
// Small textured triangle meshes (balls, butterflies, doors, gears) built from model
// records and queued through the sprite batch.
#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/t_array.h"
#include "render/drawable.h"
#include "render/matrix4.h"
#include "render/model_data.h"
#include "render/sprite_batch.h"
#include "render/texture.h"

class Model : public Drawable {
public:
    explicit Model(const TArray<ModelData>& data);
    ~Model() override;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    void update() override;
    void draw() override;
    void setPosition(const Vector3& p) override;

    void resetTransform();
    void rotateX(float degrees);
    void rotateY(float degrees);
    void rotateZ(float degrees);
    void scale(float x, float y, float z);
    void translate(float x, float y, float z);
    // Turns the vertices of one group about the y axis, in place; other indices do nothing.
    void rotateVertexGroup(int group, float degrees);
    // Restores a pose from a twin: as many vertices as both have.
    void copyVerticesFrom(const Model& other);
    void setAlpha(std::uint8_t alpha);

    int vertexCount() const { return vertexCount_; }
    int indexCount() const { return indexCount_; }
    const BatchVertex* vertices() const { return vertices_.data(); }
    const std::uint16_t* indices() const { return indices_.data(); }
    const Matrix4& transform() const { return transform_; }
    GLuint glTexture() const { return glTexture_; }

    std::uint8_t autoTransform_ = 1;
    Vector3 rotation_;
    Vector3 angularSpeed_;    // degrees per tick
    std::uint32_t popStamp_ = 0;
    Vector3 previousPosition_;
    TArray<IntListRecord> vertexGroups_;
    float uniformScale_ = 0.0f;

private:
    void buildMesh(const ModelData& record);

    std::vector<BatchVertex> vertices_;
    std::vector<std::uint16_t> indices_;
    int indexCount_ = 0;
    TextureHandle texture_;
    int vertexCount_ = 0;
    GLuint glTexture_ = 0;
    Matrix4 transform_;
};
