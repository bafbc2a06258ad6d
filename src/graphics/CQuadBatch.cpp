#include "graphics/CQuadBatch.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int kFloatsPerVertex = 4;  // x, y, u, v
constexpr GLsizei kStride = kFloatsPerVertex * sizeof(float);
// Two triangles over the unit square's corners (0,0) (1,0) (0,1) (1,1), split along the same
// diagonal as the four-vertex strip that unbatched draws use, so both cover the same pixels.
constexpr int kCorners[6] = {0, 1, 2, 2, 1, 3};
constexpr float kCornerX[4] = {0, 1, 0, 1};
constexpr float kCornerY[4] = {0, 0, 1, 1};
// A fresh store holds this many batches of the largest size seen.
constexpr size_t kFramesPerStore = 4;

void pointAttributes() {
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
}

}  // namespace

CQuadBatch::CQuadBatch(bool es2) : isES2(es2) {
    glGenBuffers(1, &buffer);
    if (isES2) return;
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    pointAttributes();
    glBindVertexArray(static_cast<GLuint>(previous));
}

CQuadBatch::~CQuadBatch() {
    if (vertexArray != 0) glDeleteVertexArrays(1, &vertexArray);
    if (buffer != 0) glDeleteBuffers(1, &buffer);
}

void CQuadBatch::add(const Mat3f& object, const Mat3f& texture) {
    float corners[4][kFloatsPerVertex];
    for (int k = 0; k < 4; ++k) {
        const float x = kCornerX[k];
        const float y = kCornerY[k];
        corners[k][0] = object.a * x + object.b * y + object.c;
        corners[k][1] = object.d * x + object.e * y + object.f;
        corners[k][2] = texture.a * x + texture.b * y + texture.c;
        corners[k][3] = texture.d * x + texture.e * y + texture.f;
    }
    const size_t at = vertices.size();
    vertices.resize(at + std::size(kCorners) * kFloatsPerVertex);
    float* out = vertices.data() + at;
    for (int corner : kCorners) out = std::copy_n(corners[corner], kFloatsPerVertex, out);
    ++quads;
}

void CQuadBatch::draw() {
    if (quads == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLint first = isES2 ? 0 : writeToStore();
    if (isES2) {
        // A fresh store each time: the driver need not wait for the previous draw's vertices.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                     vertices.data(), GL_STREAM_DRAW);
        pointAttributes();
    } else {
        glBindVertexArray(vertexArray);
    }
    glDrawArrays(GL_TRIANGLES, first, quads * 6);
    // The other ES 2 programs read attribute 0 alone.
    if (isES2) glDisableVertexAttribArray(1);
    clear();
}

// The vertices go after those of the previous draws in one store, written without waiting for
// those draws; a full store is replaced by a fresh one (the driver keeps the old one for the
// draws still reading it). Answers the index of the first vertex written.
GLint CQuadBatch::writeToStore() {
    const size_t bytes = vertices.size() * sizeof(float);
    if (storeUsed + bytes > storeSize) {
        storeSize = std::max(storeSize, bytes * kFramesPerStore);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(storeSize), nullptr, GL_STREAM_DRAW);
        storeUsed = 0;
    }
    void* target = glMapBufferRange(
        GL_ARRAY_BUFFER, static_cast<GLintptr>(storeUsed), static_cast<GLsizeiptr>(bytes),
        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (target != nullptr) {
        std::memcpy(target, vertices.data(), bytes);
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    const auto first = static_cast<GLint>(storeUsed / kStride);
    storeUsed += bytes;
    return first;
}

void CQuadBatch::clear() {
    vertices.clear();
    quads = 0;
}
