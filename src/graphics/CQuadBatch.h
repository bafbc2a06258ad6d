#pragma once
// Textured quads gathered for one draw call. Each quad is placed in target pixels and given its
// texture coordinates on the CPU; what the quads share (program, texture, ink, projection and
// layer transform) is the batch's key, and a quad with another key starts a new batch.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/RenderTypes.h"

class CShader;

class CQuadBatch {
  public:
    // What every quad of one batch shares.
    struct Key {
        CShader* program = nullptr;
        uint32_t texture = 0;
        int inkValue = 0;  // the inkEffect uniform, for programs that read it
        ColorRGBA colour;
        Mat3f projection;
        Mat3f transform;
        bool operator==(const Key& o) const {
            return program == o.program && texture == o.texture && inkValue == o.inkValue &&
                   colour == o.colour && projection == o.projection && transform == o.transform;
        }
    };

    // The buffer (and, on ES 3, the vertex array) of the batched vertices; position at
    // attribute 0, texture position at attribute 1.
    explicit CQuadBatch(bool es2);
    ~CQuadBatch();
    CQuadBatch(const CQuadBatch&) = delete;
    CQuadBatch& operator=(const CQuadBatch&) = delete;

    bool empty() const { return quads == 0; }
    const Key& key() const { return current; }
    // Starts gathering quads that share the key; the batch must be empty.
    void start(const Key& key) { current = key; }
    // The unit square placed by object and textured through texture.
    void add(const Mat3f& object, const Mat3f& texture);
    // Sends the quads with the key's program, uniforms and texture already in force, then
    // empties the batch.
    void draw();
    // Forgets the quads without drawing them.
    void clear();

  private:
    int32_t writeToStore();

    bool isES2;
    uint32_t buffer = 0;
    uint32_t vertexArray = 0;
    size_t storeSize = 0;  // bytes of the buffer's store (ES 3)
    size_t storeUsed = 0;  // bytes written since the store was made
    Key current;
    int quads = 0;
    std::vector<float> vertices;  // keeps its capacity, so steady frames allocate nothing
};
