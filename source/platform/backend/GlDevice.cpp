// OpenGL 3.3 core device. Vertex buffers and textures keep their GL objects in subclasses
// defined here; the base classes keep the bytes, so locks work the same as on the null device.
#include "GlDevice.h"

#include "platform/Dds.h"
#include "platform/EffectPass.h"
#include "platform/Image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// A GL buffer object that mirrors a lockable buffer's bytes, uploading them when they changed.
class GlBufferObject {
  public:
    // Construction and destruction both need the GL context to be current. The buffer has no
    // storage until the first Bind.
    GlBufferObject() { glGenBuffers(1, &name); }
    ~GlBufferObject() { glDeleteBuffers(1, &name); }
    // A copy would delete the same GL name a second time.
    GlBufferObject(const GlBufferObject&) = delete;
    GlBufferObject& operator=(const GlBufferObject&) = delete;

    void Bind(GLenum target, const LockableBuffer& source) {
        // Bound even when there is nothing to upload: glVertexAttribPointer and indexed draws take
        // the buffer that is bound at that moment.
        glBindBuffer(target, name);
        // `uploaded` starts at 0, so a source whose version is 0 would pass for uploaded; the flag
        // forces the first upload.
        if (uploaded != source.Version() || !everUploaded) {
            // Replaces the whole store even for a small change. The driver can then keep the old
            // store for draws still under way instead of waiting for them.
            glBufferData(target, static_cast<GLsizeiptr>(source.Size()), source.Data(), GL_DYNAMIC_DRAW);
            uploaded = source.Version();
            everUploaded = true;
        }
    }

  private:
    GLuint name = 0;
    std::uint64_t uploaded = 0;
    bool everUploaded = false;
};

// The base class holds the bytes and their version, the member holds the GL copy. Bind passes the
// buffer itself as the source, so a changed version reaches GL at the next draw that uses it.
class GlVertexBuffer : public VertexBuffer {
  public:
    GlVertexBuffer(std::size_t size, std::uint32_t usage, std::uint32_t fvf, Pool pool)
        : VertexBuffer(size, usage, fvf, pool) {}

    void Bind() { object.Bind(GL_ARRAY_BUFFER, *this); }

  private:
    GlBufferObject object;
};

class GlIndexBuffer : public IndexBuffer {
  public:
    explicit GlIndexBuffer(std::size_t count) : IndexBuffer(count) {}

    // Binds the buffer to the vertex array bound now.
    void Bind() { object.Bind(GL_ELEMENT_ARRAY_BUFFER, *this); }

  private:
    GlBufferObject object;
};

// Owns one GL texture name. Both constructors leave the new texture bound to the active unit;
// draws bind what they sample themselves, so nothing relies on the earlier binding coming back.
class GlTexture : public Texture {
  public:
    GlTexture(const Image& img) : Texture(img.width, img.height) {
        SetVisibleRect(VisibleBounds(img));
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Rows follow each other without padding. Unpack alignment is shared GL state, so each
        // upload here sets the value it needs first.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img.rgba.data());
        // Has to follow the upload of level 0, from which it is computed. The minifying filter
        // below reads mip levels, and without them the texture would be incomplete and sample as
        // black.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    // Light values: half floats, filtered linearly, clamped at the edges, no mip levels.
    GlTexture(int width, int height, const std::vector<std::uint16_t>& rgb) : Texture(width, height) {
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // A texel takes 6 bytes, so a row 3 texels wide takes 18. GL's default alignment of 4
        // would step 20 bytes per row and skew the picture; 2 fits any width.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16F, width, height, 0, GL_RGB, GL_HALF_FLOAT, rgb.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Declares level 0 to be the whole chain, which matches the filter below that reads no mip
        // levels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    ~GlTexture() override { glDeleteTextures(1, &name); }
    GLuint Name() const { return name; }

  private:
    GLuint name = 0;
};

// Uploads every face and level of a cube in the constructor and keeps nothing of `cube`, which may
// go away afterwards.
class GlCubeTexture : public CubeTexture {
  public:
    explicit GlCubeTexture(const DdsCube& cube) : CubeTexture(cube.edge, cube.levels) {
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_CUBE_MAP, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Direct3D and OpenGL pick the face and its (s, t) the same way, and both store the
        // first row first, so the file's faces go up as they are.
        for (int face = 0; face < 6; ++face) {
            for (int level = 0; level < cube.levels; ++level) {
                // Each level halves the edge: 8 gives 8, 4, 2, 1. The max holds it at 1 should the
                // shift reach zero.
                int e = std::max(1, cube.edge >> level);
                // GL numbers the six face targets in a row from positive X, so adding `face`
                // reaches each. The texels lie in memory as B, G, R, A, and GL reorders them on
                // upload.
                glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, GL_RGBA8, e, e, 0, GL_BGRA,
                             GL_UNSIGNED_BYTE, cube.texels.data() + cube.Offset(face, level));
            }
        }
        // A single level gets its mip chain generated. Otherwise the chain ends where the file's
        // does: with 4 levels the last is level 3. Without that limit GL expects levels down to
        // 1x1, and a shorter chain would leave the texture incomplete.
        if (cube.levels == 1) {
            glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
        } else {
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, cube.levels - 1);
        }
        if (!cube.alpha) {
            // Shaders then read alpha as 1, whatever the fourth byte of the texels holds.
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        }
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    }
    ~GlCubeTexture() override { glDeleteTextures(1, &name); }
    GLuint Name() const { return name; }

  private:
    GLuint name = 0;
};

// The attribute locations must match those BindStream sets up; location 1, the normal, is not read
// here. On an 800x600 screen the pixel (400, 300) lands at (0, 0) and (0, 0) at (-1, 1). Both
// branches stretch depth from Direct3D's 0..1 to GL's -1..1, so 0.5 becomes 0; the second does it
// before the divide by w, hence p.z * 2 - p.w.
const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aTexCoord;
uniform bool uPretransformed;
uniform vec2 uScreen;
uniform mat4 uWvp;
uniform bool uHasColor;
out vec4 vColor;
out vec2 vTexCoord;
void main() {
    if (uPretransformed) {
        // Screen pixels with the origin at the top left; 1/w carried for perspective.
        float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
        vec2 ndc = vec2(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0);
        gl_Position = vec4(ndc * w, (aPosition.z * 2.0 - 1.0) * w, w);
    } else {
        // Row-vector matrices uploaded as they are read as their transpose, so this is p * M.
        vec4 p = uWvp * vec4(aPosition.xyz, 1.0);
        gl_Position = vec4(p.x, p.y, p.z * 2.0 - p.w, p.w);
    }
    vColor = uHasColor ? aColor : vec4(1.0);
    vTexCoord = aTexCoord;
}
)";

// The operation codes come from `opCode` in ApplyFixedFunction: 2 is the texture, 3 the vertex
// colour, any other value their product. A missing texture counts as white, so the product is then
// the vertex colour alone.
const char* fragmentSource = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform bool uHasTexture;
uniform sampler2D uTexture;
uniform int uColorOp;
uniform int uAlphaOp;
out vec4 fragColor;
void main() {
    vec4 t = uHasTexture ? texture(uTexture, vTexCoord) : vec4(1.0);
    vec3 rgb;
    if (uColorOp == 2) rgb = t.rgb;          // texture only
    else if (uColorOp == 3) rgb = vColor.rgb; // diffuse only
    else rgb = t.rgb * vColor.rgb;
    float a;
    if (uAlphaOp == 2) a = t.a;
    else if (uAlphaOp == 3) a = vColor.a;
    else a = t.a * vColor.a;
    fragColor = vec4(rgb, a);
}
)";

// Zero on failure, with the compiler's log in `log`.
GLuint CompileShader(GLenum kind, const char* src, std::string& log) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // The length can be 0 when there is no log; one byte keeps the buffer from being empty.
        std::string text(std::max(length, 1), '\0');
        glGetShaderInfoLog(s, length, nullptr, text.data());
        // The reported length includes the terminating zero; going through c_str drops it.
        log = text.c_str();
        // Deleted here, so a caller that gets zero has nothing to release.
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// For the device's own two shaders: the log goes to stderr, and the caller learns from the zero
// that it failed. Effect passes use CompileShader directly, to hand the log back.
GLuint Compile(GLenum kind, const char* src) {
    std::string log;
    GLuint s = CompileShader(kind, src, log);
    if (!s) {
        std::fprintf(stderr, "Veltrane: shader compile failed: %s\n", log.c_str());
    }
    return s;
}

// One linked pass of an effect. Uniform values go to the program when the effect hands them
// over; textures are bound to the pass's units at every draw, since other work rebinds units.
class GlEffectPass : public EffectPass {
  public:
    // Takes over `program`, which the destructor deletes. Asks GL for the uniforms the linker kept
    // and lists them in `uniforms`; one the shader declares but does not use may be missing from
    // that list.
    GlEffectPass(const EffectPassSource& source, GLuint program) : EffectPass(source), program(program) {
        GLint count = 0;
        glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
        // glUniform1i in the loop writes to the program in use, so this has to come first.
        glUseProgram(program);
        int unit = 0;
        for (GLint i = 0; i < count; ++i) {
            char name[256];
            GLsizei length = 0;
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, &length, &size, &type, name);
            std::string full(name, static_cast<std::size_t>(length));
            // Built-in variables have no location to set, and a dot marks a member of a struct;
            // neither is offered as a parameter.
            if (full.compare(0, 3, "gl_") == 0 || full.find('.') != std::string::npos) {
                continue;
            }
            EffectUniform u;
            // GL reports an array by its first element: "weights[0]" with size 4 becomes the name
            // "weights" with a count of 4.
            u.name = full.substr(0, full.find('['));
            u.count = std::max(1, static_cast<int>(size));
            switch (type) {
            // A plain float sets nothing here and so relies on the defaults of EffectUniform.
            case GL_FLOAT:
                break;
            case GL_FLOAT_VEC2:
                u.components = 2;
                break;
            case GL_FLOAT_VEC3:
                u.components = 3;
                break;
            case GL_FLOAT_VEC4:
                u.components = 4;
                break;
            case GL_FLOAT_MAT3:
                u.components = 9;
                break;
            case GL_FLOAT_MAT4:
                u.components = 16;
                break;
            case GL_INT:
            case GL_BOOL:
                u.kind = UniformKind::Int;
                break;
            case GL_SAMPLER_2D:
                u.kind = UniformKind::Sampler2D;
                break;
            case GL_SAMPLER_CUBE:
                u.kind = UniformKind::SamplerCube;
                break;
            default:
                // Continues the for loop, not just the switch, so the uniform enters neither list.
                continue; // a type no parameter setter can fill
            }
            // Looked up by the full name, with any "[0]", as GL reported it.
            GLint location = glGetUniformLocation(program, full.c_str());
            if (u.kind == UniformKind::Sampler2D || u.kind == UniformKind::SamplerCube) {
                u.count = 1;
                // The sampler's unit is stored in the program once, here. Use later binds the
                // texture to the same unit, so the number kept in `samplers` must stay equal to
                // this one.
                glUniform1i(location, unit);
                samplers.push_back({u.name, u.kind, unit++, nullptr});
            }
            uniforms.push_back(u);
            // Both lists grow together, so that one index serves both in LocationOf.
            locations.push_back(location);
        }
    }
    ~GlEffectPass() override { glDeleteProgram(program); }

    // Takes the bytes as floats, whatever the uniform's type. For an array of four vec3 given 20
    // bytes, there are 5 floats, (5 + 2) / 3 = 2 elements are sent, and the sixth float is zero.
    // The clamp sends at least one element, even for empty data, and no more than the uniform
    // holds.
    void SetUniform(const EffectUniform& u, const std::vector<std::uint8_t>& bytes) override {
        GLint location = LocationOf(u);
        std::size_t floats = bytes.size() / sizeof(float);
        std::size_t n = u.components;
        // Short data fills the first elements; a partial element is padded with zeros.
        std::size_t elements = std::clamp<std::size_t>((floats + n - 1) / n, 1, u.count);
        std::vector<float> v(elements * n, 0.0f);
        // Copies whole floats and no more than `v` has room for, so a stray tail or data longer
        // than the uniform is cut off.
        std::memcpy(v.data(), bytes.data(), std::min(bytes.size() / 4 * 4, v.size() * sizeof(float)));
        auto e = static_cast<GLsizei>(elements);
        // The glUniform calls act on the program in use. This one stays in use afterwards; a draw
        // selects its own program again.
        glUseProgram(program);
        if (u.kind == UniformKind::Int) {
            // Converted by value, so the float 2.0 arrives as the integer 2.
            std::vector<GLint> ints(v.begin(), v.end());
            glUniform1iv(location, e, ints.data());
            return;
        }
        switch (u.components) {
        case 1:
            glUniform1fv(location, e, v.data());
            break;
        case 2:
            glUniform2fv(location, e, v.data());
            break;
        case 3:
            glUniform3fv(location, e, v.data());
            break;
        case 4:
            glUniform4fv(location, e, v.data());
            break;
        case 9:
            glUniformMatrix3fv(location, e, GL_FALSE, v.data());
            break;
        case 16:
            // Stored rows of a row-vector matrix read as columns: M * v in GLSL is v * M.
            glUniformMatrix4fv(location, e, GL_FALSE, v.data());
            break;
        }
    }

    // Just remembers the pointer; the binding happens in Use. The pass does not own the texture,
    // so it has to stay alive for as long as draws use this pass, or be replaced here first.
    void SetSampler(const EffectUniform& u, Texture* texture) override {
        for (auto& s : samplers) {
            if (s.name == u.name) {
                s.texture = texture;
            }
        }
    }

    // Called from ApplyStates for a draw with this pass. A null texture takes the same way as one
    // of the wrong kind, since dynamic_cast of null gives null.
    void Use() {
        glUseProgram(program);
        for (const auto& s : samplers) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(s.unit));
            // A texture of the wrong kind leaves the unit empty: the sampler reads black.
            if (s.kind == UniformKind::SamplerCube) {
                auto* cube = dynamic_cast<GlCubeTexture*>(s.texture);
                glBindTexture(GL_TEXTURE_CUBE_MAP, cube ? cube->Name() : 0);
            } else {
                auto* flat = dynamic_cast<GlTexture*>(s.texture);
                glBindTexture(GL_TEXTURE_2D, flat ? flat->Name() : 0);
            }
        }
        // Goes back to unit 0, so that a texture created next is bound there and not on the pass's
        // last unit.
        glActiveTexture(GL_TEXTURE0);
    }

  private:
    struct Sampler {
        std::string name;
        UniformKind kind;
        int unit;
        // Borrowed; null until SetSampler provides one.
        Texture* texture;
    };

    GLint LocationOf(const EffectUniform& u) const {
        for (std::size_t i = 0; i < uniforms.size(); ++i) {
            if (uniforms[i].name == u.name) {
                return locations[i];
            }
        }
        // GL silently ignores a value set at location -1, so an unknown name changes nothing.
        return -1;
    }

    // Owned by the pass.
    GLuint program;
    std::vector<GLint> locations; // beside uniforms
    std::vector<Sampler> samplers;
};

GLenum BlendFactor(std::uint32_t b) {
    switch (b) {
    case Blend::Zero:
        return GL_ZERO;
    case Blend::One:
        return GL_ONE;
    case Blend::SrcColor:
        return GL_SRC_COLOR;
    case Blend::InvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha:
        return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha:
        return GL_DST_ALPHA;
    case Blend::InvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor:
        return GL_DST_COLOR;
    case Blend::InvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    }
    // A factor outside the list acts as One.
    return GL_ONE;
}

GLenum GlPrimitive(PrimitiveType t) {
    switch (t) {
    case PrimitiveType::PointList:
        return GL_POINTS;
    case PrimitiveType::LineList:
        return GL_LINES;
    case PrimitiveType::LineStrip:
        return GL_LINE_STRIP;
    case PrimitiveType::TriangleList:
        return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan:
        return GL_TRIANGLE_FAN;
    }
    // Reached with a value that is none of the cases above; it draws as a triangle list.
    return GL_TRIANGLES;
}

} // namespace

// The GL objects are made in Init, which has to succeed before anything is drawn.
GlDevice::GlDevice(const BackBufferDesc& desc) : Device(desc) {}

// Needs the GL context to be current still. Names that are zero are skipped, as they stand for
// nothing created.
GlDevice::~GlDevice() {
    if (lastFrame) {
        glDeleteSync(lastFrame);
    }
    if (program) {
        glDeleteProgram(program);
    }
    if (vao) {
        glDeleteVertexArrays(1, &vao);
    }
}

// Builds the fixed-function program and the state that stays the same for the device's life. Needs
// a current context; false means the device cannot draw.
bool GlDevice::Init() {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders stay attached, so GL merely marks them here and frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        return false;
    }
    // Looked up once and kept for ApplyFixedFunction. The strings must match the names in the
    // shader sources; a misspelt one gives -1 and its value would be dropped without an error.
    uPretransformed = glGetUniformLocation(program, "uPretransformed");
    uScreen = glGetUniformLocation(program, "uScreen");
    uWvp = glGetUniformLocation(program, "uWvp");
    uHasColor = glGetUniformLocation(program, "uHasColor");
    uHasTexture = glGetUniformLocation(program, "uHasTexture");
    uTexture = glGetUniformLocation(program, "uTexture");
    uColorOp = glGetUniformLocation(program, "uColorOp");
    uAlphaOp = glGetUniformLocation(program, "uAlphaOp");
    // A core profile draws nothing without a vertex array bound. One is enough, as BindStream
    // describes the layout anew for each draw.
    glGenVertexArrays(1, &vao);
    // Kept for CreateHalfFloatTexture, which checks sizes against it.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSide);
    glViewport(0, 0, backBuffer.width, backBuffer.height);
    // Filtering across a cube map's face edges, as Direct3D does.
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // Front faces are clockwise on screen, as the game's meshes and levels are wound.
    glFrontFace(GL_CW);
    return true;
}

void GlDevice::Resize(const BackBufferDesc& desc) {
    Device::Resize(desc);
    // GL does not adjust the viewport when the window changes size.
    glViewport(0, 0, desc.width, desc.height);
}

Result GlDevice::Clear(std::uint32_t flags, Color color, float z, std::uint32_t stencil) {
    GLbitfield bits = 0;
    if (flags & ClearFlag::Target) {
        // The colour is packed as ARGB: 0xFF336699 gives red 0.2, green 0.4, blue 0.6 and alpha 1.
        glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                     ((color >> 24) & 0xFF) / 255.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ClearFlag::ZBuffer) {
        glClearDepth(z);
        // glClear obeys the depth mask, so after a draw with depth writes off the depth would stay
        // uncleared. ApplyStates sets the mask again for the next draw.
        glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & ClearFlag::Stencil) {
        glClearStencil(static_cast<GLint>(stencil));
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(bits);
    return Result::Ok;
}

Result GlDevice::Present() {
    // A window's swap does not return while the frame before is still being drawn, so a game
    // never runs more than a frame ahead of the picture. A surface without a display (SDL's
    // offscreen driver) swaps nothing: without this wait, frames pile up in the driver and are
    // all drawn at once, later, in one frame that lasts as long as all of them.
    if (lastFrame) {
        // Waits for the previous frame, at most one second (the limit is in nanoseconds). The
        // flush bit sends pending commands first, so the wait cannot hang on a fence that never
        // left the queue.
        const GLenum waited = glClientWaitSync(lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        // Adds one when the fence was reached; a timeout or a failed wait adds nothing.
        framesDrawn += waited == GL_ALREADY_SIGNALED || waited == GL_CONDITION_SATISFIED;
        glDeleteSync(lastFrame);
    }
    // Stands behind all of this frame's commands, for the next Present to wait on.
    lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Hands the frame to the driver now, so that it is drawn while the game prepares the next one.
    glFlush();
    return Result::Ok;
}

// Blocks until everything sent to GL so far is done, unlike Present, which waits for the frame
// before.
void GlDevice::Finish() {
    glFinish();
}

std::unique_ptr<VertexBuffer> GlDevice::CreateVertexBuffer(std::size_t size, std::uint32_t usage,
                                                           std::uint32_t fvf, Pool pool) {
    // A size of zero gives no buffer, and the caller gets null.
    if (size == 0) {
        return nullptr;
    }
    return std::make_unique<GlVertexBuffer>(size, usage, fvf, pool);
}

std::unique_ptr<Texture> GlDevice::CreateTextureFromFile(const std::string& path, Result* result) {
    Image img = LoadImage(path);
    // An empty image is the one sign of failure looked at, so whatever stopped the load is
    // reported as NotFound. `result` may be null.
    if (img.Empty()) {
        if (result) {
            *result = Result::NotFound;
        }
        return nullptr;
    }
    if (result) {
        *result = Result::Ok;
    }
    return std::make_unique<GlTexture>(img);
}

std::unique_ptr<Texture> GlDevice::CreateTexture(const Image& image) {
    if (image.Empty()) {
        return nullptr;
    }
    return std::make_unique<GlTexture>(image);
}

std::unique_ptr<Texture> GlDevice::CreateHalfFloatTexture(int width, int height,
                                                          const std::vector<std::uint16_t>& rgb) {
    // Checked before the upload, because glTexImage2D gets a bare pointer and would read width *
    // height * 3 values however many the vector holds.
    if (!HalfFloatTextureFits(width, height, rgb.size(), maxTextureSide)) {
        return nullptr;
    }
    return std::make_unique<GlTexture>(width, height, rgb);
}

std::unique_ptr<CubeTexture> GlDevice::CreateCubeTextureFromFile(const std::string& path, Result* result) {
    DdsCube cube;
    Result r = ReadDdsCube(path, cube, true);
    if (result) {
        *result = r;
    }
    // `result` has been filled in by now, so the caller learns the reason along with the null.
    if (Failed(r)) {
        return nullptr;
    }
    return std::make_unique<GlCubeTexture>(cube);
}

std::unique_ptr<IndexBuffer> GlDevice::CreateIndexBuffer(std::size_t count) {
    if (count == 0) {
        return nullptr;
    }
    return std::make_unique<GlIndexBuffer>(count);
}

// Returns null on failure, with `errors` naming the stage above GL's log; on success `errors` is
// left alone. Each failing path deletes what was created up to then.
std::unique_ptr<EffectPass> GlDevice::CompileEffectPass(const EffectPassSource& source, std::string& errors) {
    std::string log;
    GLuint vs = CompileShader(GL_VERTEX_SHADER, source.vertex.c_str(), log);
    if (!vs) {
        errors = "in the vertex stage:\n" + log;
        return nullptr;
    }
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, source.fragment.c_str(), log);
    if (!fs) {
        glDeleteShader(vs);
        errors = "in the fragment stage:\n" + log;
        return nullptr;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Done before the link status is checked, so both outcomes release the shaders.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
        std::string text(std::max(length, 1), '\0');
        glGetProgramInfoLog(p, length, nullptr, text.data());
        errors = "linking:\n" + std::string(text.c_str());
        glDeleteProgram(p);
        return nullptr;
    }
    // From here the pass owns the program and deletes it.
    return std::make_unique<GlEffectPass>(source, p);
}

// Sends the stored render states to GL for every draw, so a state changed between draws takes
// effect without tracking. Then picks the program: the effect pass if one is set, else the
// fixed-function one.
void GlDevice::ApplyStates() {
    auto rs = [this](RenderState s) { return renderStates[static_cast<int>(s)]; };
    if (rs(RenderState::AlphaBlendEnable)) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendFactor(rs(RenderState::SrcBlend)), BlendFactor(rs(RenderState::DestBlend)));
    } else {
        glDisable(GL_BLEND);
    }
    // Pre-transformed geometry still tests depth in Direct3D; keep the same rule.
    if (rs(RenderState::ZEnable)) {
        glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so the same geometry can be drawn again over itself.
        glDepthFunc(GL_LEQUAL);
    } else {
        // With the test off GL writes no depth either, whatever the mask below says.
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(rs(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    std::uint32_t cull = rs(RenderState::CullMode);
    if (cull == Cull::None) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        // Culling counter-clockwise triangles keeps the clockwise front faces.
        glCullFace(cull == Cull::CounterClockwise ? GL_BACK : GL_FRONT);
    }
    glPolygonMode(GL_FRONT_AND_BACK, rs(RenderState::FillMode) == FillMode::Wireframe ? GL_LINE : GL_FILL);

    // The cast gives null both when no pass is set and when the pass is of another class; either
    // way the fixed-function program draws.
    if (auto* pass = dynamic_cast<GlEffectPass*>(effectPass)) {
        pass->Use();
    } else {
        ApplyFixedFunction();
    }
}

void GlDevice::ApplyFixedFunction() {
    // Such vertices are in screen pixels already, so the shader uses uScreen for them and leaves
    // the matrix aside.
    bool pretransformed = (currentFvf & Fvf::XyzRhw) != 0;
    glUseProgram(program);
    glUniform1i(uPretransformed, pretransformed ? 1 : 0);
    glUniform2f(uScreen, static_cast<float>(backBuffer.width), static_cast<float>(backBuffer.height));
    // With row vectors the leftmost matrix acts first: a point goes through transforms[0], then
    // [1], then [2].
    Matrix wvp = transforms[0] * transforms[1] * transforms[2];
    glUniformMatrix4fv(uWvp, 1, GL_FALSE, &wvp.m[0][0]);
    glUniform1i(uHasColor, (currentFvf & Fvf::Diffuse) ? 1 : 0);
    auto* tex = dynamic_cast<GlTexture*>(textures[0]);
    std::uint32_t colorOp = stageStates[0][static_cast<int>(TextureStageState::ColorOp)];
    // Texturing takes three things: a 2D texture on stage 0, coordinates in the vertex format and
    // a colour operation that is not Disable. If one is missing, the shader uses white instead,
    // for alpha too.
    bool useTexture = tex && FvfTexCount(currentFvf) > 0 && colorOp != TextureOp::Disable;
    glUniform1i(uHasTexture, useTexture ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, useTexture ? tex->Name() : 0);
    glUniform1i(uTexture, 0);
    // Reduces a stage's operation to the fragment shader's codes. SelectArg1 looks at its
    // argument; SelectArg2 and Disable give the vertex colour whatever the second argument is.
    // Every other operation becomes 4, the product of texture and vertex colour.
    auto opCode = [this](TextureStageState op, TextureStageState arg1) -> int {
        std::uint32_t o = stageStates[0][static_cast<int>(op)];
        std::uint32_t a1 = stageStates[0][static_cast<int>(arg1)];
        if (o == TextureOp::SelectArg1) {
            return a1 == TextureArg::Texture ? 2 : 3;
        }
        if (o == TextureOp::SelectArg2 || o == TextureOp::Disable) {
            return 3;
        }
        return 4;
    };
    glUniform1i(uColorOp, opCode(TextureStageState::ColorOp, TextureStageState::ColorArg1));
    glUniform1i(uAlphaOp, opCode(TextureStageState::AlphaOp, TextureStageState::AlphaArg1));
}

// Describes the current stream to GL from the vertex format. The parts lie in a fixed order
// (position, normal, colour, coordinates) and `offset` moves on past those present. With Xyz,
// Normal, Diffuse and one coordinate pair they start at 0, 12, 24 and 28 from the stream offset.
void GlDevice::BindStream() {
    // Bound first, because the attribute settings below are recorded in the bound vertex array.
    glBindVertexArray(vao);
    // The plain cast relies on the callers: both draw methods test the stream's type with
    // dynamic_cast first.
    static_cast<GlVertexBuffer*>(stream)->Bind();
    for (GLuint i = 0; i < 5; ++i) {
        // The previous draw may have used a richer format. An attribute left enabled would go on
        // reading with the old layout; a disabled one supplies a constant.
        glDisableVertexAttribArray(i);
    }
    std::size_t offset = streamOffset;
    auto stride = static_cast<GLsizei>(streamStride);
    // With a buffer bound, GL takes the pointer argument as a byte offset into it.
    auto at = [](std::size_t o) { return reinterpret_cast<const void*>(o); };
    if (currentFvf & Fvf::XyzRhw) {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, at(offset));
        offset += 16;
    } else if (currentFvf & Fvf::Xyz) {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offset));
        offset += 12;
    }
    if (currentFvf & Fvf::Normal) {
        // The fixed-function shader reads no normal; location 1 is there for effect passes.
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offset));
        offset += 12;
    }
    if (currentFvf & Fvf::Diffuse) {
        // Packed ARGB in little-endian memory is the byte order B, G, R, A.
        glEnableVertexAttribArray(2);
        // GL_BGRA as the size makes GL swap the bytes into RGBA; GL_TRUE maps 0..255 to 0..1.
        glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offset));
        offset += 4;
    }
    // The first two coordinate pairs reach shaders; further ones are skipped.
    for (GLuint set = 0; set < FvfTexCount(currentFvf) && set < 2; ++set) {
        glEnableVertexAttribArray(3 + set);
        glVertexAttribPointer(3 + set, 2, GL_FLOAT, GL_FALSE, stride, at(offset));
        offset += 8;
    }
}

Result GlDevice::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
    Result r = ValidateDraw(type, startVertex, primitiveCount);
    // Refuses the draw before any GL state changes, and makes the cast in BindStream valid. A null
    // stream fails the test too.
    if (Failed(r) || !dynamic_cast<GlVertexBuffer*>(stream)) {
        return Result::Fail;
    }
    ApplyStates();
    BindStream();
    glDrawArrays(GlPrimitive(type), static_cast<GLint>(startVertex),
                 static_cast<GLsizei>(VerticesFor(type, primitiveCount)));
    return Result::Ok;
}

Result GlDevice::DrawIndexedPrimitive(PrimitiveType type, std::uint32_t baseVertex, std::uint32_t startIndex,
                                      std::uint32_t primitiveCount) {
    Result r = ValidateIndexedDraw(type, baseVertex, startIndex, primitiveCount);
    auto* buffer = dynamic_cast<GlIndexBuffer*>(indices);
    if (Failed(r) || !dynamic_cast<GlVertexBuffer*>(stream) || !buffer) {
        return Result::Fail;
    }
    ApplyStates();
    BindStream();
    // Has to follow BindStream: the index buffer binding belongs to the vertex array bound there.
    buffer->Bind();
    // The start goes in as a byte offset, so startIndex 6 becomes 24. GL adds baseVertex to each
    // index it reads.
    glDrawElementsBaseVertex(GlPrimitive(type), static_cast<GLsizei>(VerticesFor(type, primitiveCount)),
                             GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(std::size_t(startIndex) * sizeof(std::uint32_t)),
                             static_cast<GLint>(baseVertex));
    return Result::Ok;
}

// Returns the frame as RGBA rows from the top down, in an image resized to the back buffer. Slow,
// since it waits for all drawing to finish.
Result GlDevice::ReadBackBuffer(Image& out) {
    glFinish();
    out.width = backBuffer.width;
    out.height = backBuffer.height;
    out.rgba.assign(std::size_t(out.width) * out.height * 4, 0);
    // Makes GL write rows without padding, as the size computed above assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL's first row is the bottom one.
    std::size_t row = std::size_t(out.width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle: with 5 rows, 0 with 4 and 1 with 3, while row
    // 2 stays.
    for (int y = 0; y < out.height / 2; ++y) {
        std::uint8_t* a = out.rgba.data() + y * row;
        std::uint8_t* b = out.rgba.data() + (out.height - 1 - y) * row;
        std::copy(a, a + row, tmp.begin());
        std::copy(b, b + row, a);
        std::copy(tmp.begin(), tmp.end(), b);
    }
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) {
        out.rgba[i] = 0xFF; // the window is opaque whatever alpha the frame left behind
    }
    return glGetError() == GL_NO_ERROR ? Result::Ok : Result::Fail;
}

} // namespace platform
