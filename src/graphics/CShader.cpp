/*
 * Builds a GL program from two sources or a stored binary, then feeds it matrices, colours and
 * textures for drawing. Loading comes first, since it creates the program and reads the uniform
 * locations that the setters write to. Values last sent are remembered per program, so an
 * unchanged matrix, colour or ink costs no GL call. The renderer shares the record of the current
 * program and of the texture on unit 0, and both must match GL for the skipped binds to be right.
 * For effects that read what is behind them, a background capture comes before the draw and its
 * release after it.
 */
#include "graphics/CShader.h"

#include <GLES3/gl3.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "base/Log.h"
#include "graphics/CRenderer.h"
#include "graphics/CTexture.h"
#include "graphics/ProgramBinaryCache.h"

namespace {

// Indexed by the slot constants, so the order here must match theirs; a name out of place would
// send one uniform's values to another.
const char* const kFixedUniformNames[CShader::kFirstParameter] = {
    "imgTexture", "projectionMatrix", "transformMatrix", "objectMatrix", "textureMatrix",
    "inkEffect",  "blendColor",       "colorMatrix",     "bckgTexture"};

// The whole file as text; empty when it cannot be read.
std::string readText(const std::filesystem::path& path) {
    // An unreadable file ends up as an empty source, which compileShader reports as a missing
    // stage.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The info log of a shader or program (glGetShaderiv with glGetShaderInfoLog, or the program
// pair); empty when it has none.
std::string infoLog(GLuint object, void (*getParameter)(GLuint, GLenum, GLint*),
                    void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    GLint logLength = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &logLength);
    // The length GL reports includes the terminating zero, so 1 also means an empty log.
    if (logLength <= 1) return {};
    std::vector<char> log(static_cast<size_t>(logLength));
    getLog(object, logLength, nullptr, log.data());
    return std::string(log.data());
}

// The source with the lines put after its #version line, or in front when it has none.
std::string withDefines(const std::string& source, const std::string& defines) {
    // An empty source stays empty even with defines, so that a missing file is still caught by
    // compileShader.
    if (defines.empty() || source.empty()) return source;
    // GLSL wants #version ahead of other code, so the defines cannot simply go in front. "#version
    // 300 es\nvoid main..." with "#define A 1\n" becomes the version line, the define, then the
    // rest. The defines must end in a newline themselves, or their last line would run into the
    // source.
    if (source.rfind("#version", 0) != 0) return defines + source;
    const size_t end = source.find('\n');
    if (end == std::string::npos) return source + "\n" + defines;
    return source.substr(0, end + 1) + defines + source.substr(end + 1);
}

}  // namespace

CShader::CShader(CRenderer* owner) : renderer(owner) {
    // GL uses -1 for a uniform that does not exist and ignores writes to it, so slots that are
    // never looked up can still be written.
    uniforms.fill(-1);
    extraTextures.fill(kNoName);
}

// An id of 0 means never created or already freed by deleteProgram. The background texture is
// freed here as well, because deleteProgram leaves it alone. The GL context must still be current.
CShader::~CShader() {
    if (program != 0) glDeleteProgram(program);
    if (vertexShader != 0) glDeleteShader(vertexShader);
    if (fragmentShader != 0) glDeleteShader(fragmentShader);
    if (backgroundTexture != -1) {
        const auto tex = static_cast<GLuint>(backgroundTexture);
        glDeleteTextures(1, &tex);
    }
}

int32_t CShader::uniformLocation(const std::string& uniformName) const {
    return glGetUniformLocation(program, uniformName.c_str());
}

// Leaves the new shader's id in stage on success. After a failed compile stage is 0 again, so
// neither deleteProgram nor the destructor deletes it a second time.
bool CShader::compileShader(uint32_t& stage, const std::string& source, uint32_t type) {
    if (source.empty()) {
        LOG_ERROR("Shader \"%s\" has no %s stage", name.c_str(),
                  type == GL_VERTEX_SHADER ? "vertex" : "fragment");
        return false;
    }
    stage = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(stage, 1, &text, nullptr);
    glCompileShader(stage);
    GLint status = 0;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &status);
    // A failed compile is one error line naming the shader, with the compiler's log; a
    // successful compile's log only warns.
    const std::string log = infoLog(stage, glGetShaderiv, glGetShaderInfoLog);
    const char* stageName = type == GL_VERTEX_SHADER ? "vertex" : "fragment";
    if (status == 0) {
        LOG_ERROR("Shader \"%s\": the %s stage does not compile%s%s", name.c_str(), stageName,
                  log.empty() ? "" : ":\n", log.c_str());
        glDeleteShader(stage);
        stage = 0;
        return false;
    }
    if (!log.empty())
        LOG_DEBUG("Shader \"%s\": %s stage compile log:\n%s", name.c_str(), stageName, log.c_str());
    return true;
}

bool CShader::linkProgram(uint32_t prog) {
    glLinkProgram(prog);
    GLint status = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &status);
    const std::string log = infoLog(prog, glGetProgramiv, glGetProgramInfoLog);
    if (status == 0)
        LOG_ERROR("Shader \"%s\" does not link%s%s", name.c_str(), log.empty() ? "" : ":\n",
                  log.c_str());
    else if (!log.empty())
        LOG_DEBUG("Shader \"%s\": link log:\n%s", name.c_str(), log.c_str());
    return status != 0;
}

// Tries the binary cache first and compiles only on a miss. When a stage fails to compile, the
// program object stays for the destructor to free; when the link fails, everything is deleted at
// once.
bool CShader::loadShader(const std::string& shaderName, const std::string& vertexSource,
                         const std::string& fragmentSource, bool texture, bool colorMatrix) {
    name = shaderName;
    program = glCreateProgram();
    usesTexture = texture;
    usesColorMatrix = colorMatrix;
    const ProgramBinaryCache* cache = renderer->programCache.get();
    // The key is made from both full sources, so a change in either one asks for a different
    // binary.
    const std::string key =
        cache ? ProgramBinaryCache::keyFor(vertexSource, fragmentSource) : std::string();
    if (cache && cache->load(program, key)) return readLocations();
    if (!compileShader(vertexShader, vertexSource, GL_VERTEX_SHADER) ||
        !compileShader(fragmentShader, fragmentSource, GL_FRAGMENT_SHADER))
        return false;
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    // Attribute locations take effect only at the next link, so they are fixed before it. Location
    // 0 is the one that bindVertexArray fills on ES2.
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "texPosition");
    // The hint must also be set before linking, so that the binary can be read back for the cache.
    if (cache) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    if (!linkProgram(program)) {
        deleteProgram();
        return false;
    }
    if (cache) cache->store(program, key);
    return readLocations();
}

bool CShader::readLocations() {
    // The sampler write below goes to the current program, so this one has to be made current
    // first.
    useProgramOutsideRecord();
    for (int slot : {kProjectionMatrix, kInkEffect, kBlendColor, kTransformMatrix, kObjectMatrix}) {
        uniforms[slot] = uniformLocation(kFixedUniformNames[slot]);
    }
    // Without a texture these three slots keep -1.
    if (usesTexture) {
        for (int slot : {kImgTexture, kBckgTexture, kTextureMatrix}) {
            uniforms[slot] = uniformLocation(kFixedUniformNames[slot]);
        }
        // The image is read from unit 0, the unit on which setTextureWithMatrix binds it.
        glUniform1i(uniforms[kImgTexture], 0);
        glActiveTexture(GL_TEXTURE0);
    }
    if (usesColorMatrix) uniforms[kColorMatrix] = uniformLocation(kFixedUniformNames[kColorMatrix]);
    // Either location may be -1; setPixelSize checks each of them before writing.
    pixelSizeLocations = {uniformLocation("fPixelWidth"), uniformLocation("fPixelHeight")};
    return true;
}

bool CShader::loadShaderFromBundle(const std::filesystem::path& folder,
                                   const std::string& shaderName, bool texture, bool colorMatrix,
                                   const std::string& defines) {
    // The defines are inserted before loadShader sees the sources, so each set of defines gets its
    // own cache key.
    const std::string vertex = withDefines(readText(folder / (shaderName + ".vsh")), defines);
    const std::string fragment = withDefines(readText(folder / (shaderName + ".fsh")), defines);
    return loadShader(shaderName, vertex, fragment, texture, colorMatrix);
}

// Can be called repeatedly, since the ids are zeroed at the end. The stages are detached first
// because GL keeps a deleted shader alive while it is attached to a program.
void CShader::deleteProgram() {
    if (program != 0) {
        if (vertexShader != 0) glDetachShader(program, vertexShader);
        if (fragmentShader != 0) glDetachShader(program, fragmentShader);
    }
    if (vertexShader != 0) glDeleteShader(vertexShader);
    if (fragmentShader != 0) glDeleteShader(fragmentShader);
    if (program != 0) glDeleteProgram(program);
    vertexShader = fragmentShader = program = 0;
    name.clear();
}

// Fills the caches with values that ordinary drawing does not use, so the next matrices, blend
// colour and pixel size compare as different and are sent again.
void CShader::resetCache() {
    cachedTextureMatrix = Mat3f::zero();
    cachedBlendColor = {-1, -1, -1, -1};
    cachedProjection = cachedTransform = Mat3f::zero();
    cachedPixelSize = {-1, -1};
}

// Writes to the current program, so this one must be bound. GL_FALSE means the nine values are
// taken column by column.
void CShader::uploadMatrix(int slot, const Mat3f& m) {
    const auto v = m.values();
    glUniformMatrix3fv(uniforms[slot], 1, GL_FALSE, v.data());
}

void CShader::bindShader() {
    bindShaderWith(renderer->currentTarget.projectionMatrix,
                   renderer->currentTarget.transformMatrix);
}

void CShader::bindShaderWith(const Mat3f& projection, const Mat3f& transform) {
    // The program is switched only when the renderer's record names another one, and before the
    // uploads, which would otherwise land in the previous program.
    if (renderer->currentShader != this) {
        glUseProgram(program);
        renderer->currentShader = this;
    }
    // A program keeps its uniforms: matrices already there are not sent again.
    if (projection != cachedProjection) {
        uploadMatrix(kProjectionMatrix, projection);
        cachedProjection = projection;
    }
    if (transform != cachedTransform) {
        uploadMatrix(kTransformMatrix, transform);
        cachedTransform = transform;
    }
}

void CShader::bindVertexArray() {
    // ES2 has no vertex array objects in its core, so attribute 0 is described again on each call:
    // two floats per vertex, tightly packed, from offset 0 of the shared buffer.
    if (renderer->isES2) {
        glBindBuffer(GL_ARRAY_BUFFER, renderer->vertexBuffer);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
        return;
    }
    glBindVertexArray(renderer->vertexArray);
}

// An ink has two halves, the renderer's blend state and the number the program reads; batches that
// set the blend state themselves can use setInkUniform alone.
void CShader::setInkEffect(int effect) {
    renderer->setInkBlend(effect);
    setInkUniform(effect);
}

void CShader::setInkUniform(int effect) {
    if (effect != cachedInkEffect) {
        glUniform1i(uniforms[kInkEffect], effect);
        cachedInkEffect = effect;
    }
}

void CShader::setBlendColor(float r, float g, float b, float a) {
    const std::array<float, 4> colour{r, g, b, a};
    // The comparison is exact, so the smallest change in a component is sent.
    if (colour == cachedBlendColor) return;
    glUniform4f(uniforms[kBlendColor], r, g, b, a);
    cachedBlendColor = colour;
}

void CShader::setTexture(CTexture* texture) {
    setTextureWithMatrix(texture, texture->textureMatrix);
}

void CShader::setTextureWithMatrix(CTexture* texture, const Mat3f& matrix) {
    // boundTexture mirrors what is bound on unit 0, so consecutive draws with one texture skip the
    // bind. Code that binds something else on that unit must update the record.
    if (static_cast<int32_t>(texture->textureId) != renderer->boundTexture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture->textureId);
        renderer->boundTexture = static_cast<int32_t>(texture->textureId);
    }
    setTexCoord(matrix);
    bindExtraTextures();
}

void CShader::setTexCoord(const Mat3f& matrix) {
    if (!(matrix != cachedTextureMatrix)) return;
    uploadMatrix(kTextureMatrix, matrix);
    cachedTextureMatrix = matrix;
}

// Slot k belongs to texture unit k + 1, because unit 0 holds the image; slot 0 is thus bound on
// GL_TEXTURE1. The active unit is put back afterwards, so later texture calls act on the unit
// their caller expects.
void CShader::bindExtraTextures() {
    if (!usesExtraTextures) return;
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    for (int k = 0; k < kExtraTextureSlots; ++k) {
        if (extraTextures[k] == kNoName) continue;
        glActiveTexture(GL_TEXTURE1 + k);
        glBindTexture(GL_TEXTURE_2D, extraTextures[k]);
    }
    glActiveTexture(static_cast<GLenum>(active));
}

// Accepts units 1 to kExtraTextureSlots and ignores others, which keeps unit 0 for the image. The
// sampler uniform stores only the unit number; the texture name is kept here and bound by
// bindExtraTextures at each setTexture.
void CShader::setSamplerTexture(CTexture* texture, const std::string& uniformName, int unit) {
    if (unit < 1 || unit > kExtraTextureSlots) return;
    useProgramOutsideRecord();
    const GLint location = uniformLocation(uniformName);
    if (location != -1) glUniform1i(location, unit);
    extraTextures[unit - 1] = texture->textureId;
    usesExtraTextures = true;
}

// Sent on every call without a cache, and the program must already be current.
void CShader::setObjectMatrix(const Mat3f& matrix) {
    uploadMatrix(kObjectMatrix, matrix);
}

void CShader::setColorMatrix(const std::array<float, 16>& values) {
    glUniformMatrix4fv(uniforms[kColorMatrix], 1, GL_FALSE, values.data());
}

void CShader::setRGBCoeff(int32_t bgr) {
    setColorMatrix(GradientColor(bgr).values());
}

// Makes the program current in GL; when the renderer's record names another program, the
// record is dropped so that its next bind makes that program current again.
void CShader::useProgramOutsideRecord() {
    glUseProgram(program);
    // If the record already names this program it is still true and stays.
    if (renderer != nullptr && renderer->currentShader != this) renderer->currentShader = nullptr;
}

// Looks the name up on every call; a name the program does not use is ignored.
void CShader::setVariableInt(const std::string& uniformName, int value) {
    useProgramOutsideRecord();
    const GLint location = uniformLocation(uniformName);
    if (location != -1) glUniform1i(location, value);
}

void CShader::setVariableFloat(const std::string& uniformName, float value) {
    useProgramOutsideRecord();
    const GLint location = uniformLocation(uniformName);
    if (location == -1) return;
    glUniform1f(location, value);
    // A pixel size set by name is no longer the one last sent by setPixelSize.
    if (location == pixelSizeLocations[0] || location == pixelSizeLocations[1])
        cachedPixelSize = {-1, -1};
}

void CShader::setPixelSize(float width, float height) {
    // Programs that use neither size uniform leave here without touching GL.
    if (pixelSizeLocations == std::array<int32_t, 2>{-1, -1}) return;
    if (cachedPixelSize == std::array<float, 2>{width, height}) return;
    // The uniforms need this program current; when the record already names it, the switch is
    // saved.
    if (renderer->currentShader != this) useProgramOutsideRecord();
    if (pixelSizeLocations[0] != -1) glUniform1f(pixelSizeLocations[0], width);
    if (pixelSizeLocations[1] != -1) glUniform1f(pixelSizeLocations[1], height);
    cachedPixelSize = {width, height};
}

void CShader::setVariableVec4(const std::string& uniformName, float x, float y, float z, float w) {
    useProgramOutsideRecord();
    const GLint location = uniformLocation(uniformName);
    if (location != -1) glUniform4f(location, x, y, z, w);
}

// Copies a rectangle of the main framebuffer into a new texture for the background sampler. The
// program must be current, as the sampler's unit is written at the end. Each capture overwrites
// the stored texture name, so releaseBackground has to run between two captures.
void CShader::captureBackground(int x, int y, int w, int h) {
    if (!usesBackground || w <= 0 || h <= 0) return;
    // One past the extra units serves both as "none found yet" and as the fallback when every slot
    // is taken. Without extra textures unit 1 is used; with slots 0 and 1 filled and slot 2 empty,
    // the loop settles on unit 3.
    int unit = kExtraTextureSlots + 1;
    if (!usesExtraTextures) unit = 1;
    for (int k = 0; unit == kExtraTextureSlots + 1 && k < kExtraTextureSlots; ++k) {
        if (extraTextures[k] == kNoName) unit = k + 1;
    }
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0 + unit);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // The texture has no mipmaps, and GL's default minifying filter would need them, so the filter
    // must be set for sampling to work.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The main framebuffer's rows run bottom-up; read it, then return to the drawing target.
    glBindFramebuffer(GL_FRAMEBUFFER, renderer->mainFramebuffer);
    // Here y counts from the top and GL counts from the bottom. With a backing height of 480, y =
    // 100 and h = 50, the copy starts at row 480 - 100 - 50 = 330.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, x, renderer->backingHeight - y - h, w, h, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, renderer->currentTarget.framebuffer);
    glUniform1i(uniforms[kBckgTexture], unit);
    // Only the active unit is restored; the capture stays bound on its own unit for the draw that
    // follows.
    glActiveTexture(static_cast<GLenum>(active));
    backgroundTexture = static_cast<int32_t>(tex);
}

// Ends the capture after the draw; setting the name back to -1 keeps a repeated call or the
// destructor from deleting it again.
void CShader::releaseBackground() {
    if (!usesBackground || backgroundTexture == -1) return;
    const auto tex = static_cast<GLuint>(backgroundTexture);
    glDeleteTextures(1, &tex);
    backgroundTexture = -1;
}
