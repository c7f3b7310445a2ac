#include "engine/backends/gl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Engine.h"
#include "engine/EngineModules.h"
#include "engine/backends/gl/GlyphAtlas.h"
#include "engine/backends/gl/SceneDrawList.h"
#include "engine/backends/gl/UiDrawList.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace tumblo {

namespace {

// Lit meshes: a sun high over the board's far left plus ambient, so that the tops show
// their colour itself and the faces turned to the player fall into shade; the sides darken
// towards the floor. Every face's edges are bevelled: a band that turns to the sun catches
// its light (the edge between a top and the side below it most of all) and a band turned
// away falls darker, then a dark rim a few hundredths of a unit wide. Tops and sides read
// apart even from above, and the rim keeps a block apart from paint of a like colour.
// Rim, bevel and gradient work in world units (the rails are long, thin cubes), from each
// face's half-axes. The colour's alpha says whether the mesh shows its edges at all. The
// normal matrix is the cofactor matrix, so a zero scale (pop-outs start at 0) needs no
// inverse.
const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec2 aFace;       // -1..1 across the face
layout(location = 8) in vec3 aHalfU;      // the face's half-axes, mesh units
layout(location = 9) in vec3 aHalfV;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec2 vFace;                           // world units from the face's centre
flat out vec2 vHalf;                      // the face's half-extents, world units
flat out vec3 vAxisU;                     // the face's axes in the world, unit length
flat out vec3 vAxisV;
flat out vec4 vColor;
vec3 unit(vec3 v) { float l = length(v); return l > 1e-8 ? v / l : vec3(0.0); }
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec3 c0 = model[0].xyz;
    vec3 c1 = model[1].xyz;
    vec3 c2 = model[2].xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float det = dot(c0, cross(c1, c2));
    vNormal = (det < 0.0 ? -1.0 : 1.0) * (cofactor * aNormal);
    vec3 u = mat3(model) * aHalfU;
    vec3 v = mat3(model) * aHalfV;
    vHalf = vec2(length(u), length(v));
    vAxisU = unit(u);
    vAxisV = unit(v);
    vFace = aFace * vHalf;
    vColor = iColor;
    gl_Position = uViewProjection * model * vec4(aPosition, 1.0);
}
)";

const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec2 vFace;
flat in vec2 vHalf;
flat in vec3 vAxisU;
flat in vec3 vAxisV;
flat in vec4 vColor;
uniform vec3 uLightDirection;
uniform float uAmbient;
uniform float uDiffuse;
uniform float uRim;         // world units
uniform float uRimShade;    // what the rim keeps of the face's colour
uniform float uFootShade;   // what a side keeps at its foot
uniform float uBevel;       // world units inside the rim
uniform float uBevelLight;  // how far a band turned to the sun goes towards white
uniform float uBevelShade;  // what a band turned away loses
out vec4 fragColor;
void main() {
    float len = length(vNormal);
    vec3 n = len > 1e-8 ? vNormal / len : vec3(0.0);
    float lambert = max(dot(n, -uLightDirection), 0.0);
    float shade = min(uAmbient + uDiffuse * lambert, 1.0);
    // Sides (faces that do not look up or down): their v axis runs up the solid.
    if (abs(n.y) < 0.5 && vHalf.y > 0.0) shade *= mix(uFootShade, 1.0, clamp(0.5 + 0.5 * vFace.y / vHalf.y, 0.0, 1.0));
    vec3 colour = vColor.rgb * shade;
    if (vColor.a > 0.5) {
        vec2 toEdge = vHalf - abs(vFace);
        float edge = min(toEdge.x, toEdge.y);
        float aa = max(fwidth(edge), 1e-5);
        vec2 band = 1.0 - smoothstep(vec2(uRim + uBevel - aa), vec2(uRim + uBevel + aa), toEdge);
        float toSun = band.x * dot(vAxisU * sign(vFace.x), -uLightDirection) +
                      band.y * dot(vAxisV * sign(vFace.y), -uLightDirection);
        colour = toSun > 0.0 ? mix(colour, vec3(1.0), uBevelLight * min(toSun, 1.0))
                             : colour * (1.0 + uBevelShade * max(toSun, -1.0));
        float rim = 1.0 - smoothstep(uRim - aa, uRim + aa, edge);
        colour *= mix(1.0, uRimShade, rim);
    }
    fragColor = vec4(colour, 1.0);
}
)";

// Flat sprites and particles: the colour as given, nothing else (most of a board is these).
const char* kFlatVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProjection;
flat out vec4 vColor;
void main() {
    vColor = iColor;
    gl_Position = uViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

const char* kFlatFragment = R"(#version 300 es
precision highp float;
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Soft sprites: they fade in from their edges (uSoftEdge world units wide, the corners
// rounded by as much), most of it close to the edge, as the shade at the foot of a solid
// does.
const char* kSoftVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec2 aFace;       // -1..1 across the quad
uniform mat4 uViewProjection;
flat out vec4 vColor;
out vec2 vFace;                           // world units from the centre
flat out vec2 vHalf;                      // half-extents, world units
void main() {
    vColor = iColor;
    vHalf = 0.5 * vec2(length(iModel0.xyz), length(iModel1.xyz));
    vFace = aFace * vHalf;
    gl_Position = uViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

const char* kSoftFragment = R"(#version 300 es
precision highp float;
flat in vec4 vColor;
in vec2 vFace;
flat in vec2 vHalf;
uniform float uSoftEdge;
out vec4 fragColor;
void main() {
    vec2 outside = max(abs(vFace) - max(vHalf - uSoftEdge, 0.0), 0.0);
    float k = clamp(1.0 - length(outside) / uSoftEdge, 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * k * k);
}
)";

// The overlay: rectangles sample the atlas's opaque block, glyphs their coverage.
const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vTexCoord;
flat out vec4 vColor;
void main() {
    vTexCoord = aTexCoord;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uAtlas;
in vec2 vTexCoord;
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vTexCoord).r); }
)";

// Compiling and linking are only started here; the status is asked for later (FinishProgram),
// so that drivers that compile in the background (KHR_parallel_shader_compile) do so while
// the fonts load.
GLuint StartProgram(const char* vertex, const char* fragment) {
    const GLuint program = glCreateProgram();
    for (const auto& [kind, source] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);  // goes with the program
    }
    glLinkProgram(program);
    return program;
}

bool FinishProgram(GLuint program, const char* what, std::string& error) {
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return true;
    std::string log(1024, '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    // A compile error shows in the shaders' logs, not the program's.
    GLint count = 0;
    GLuint shaders[2] = {};
    glGetAttachedShaders(program, 2, &count, shaders);
    for (GLint i = 0; i < count; ++i) {
        GLint compiled = 0;
        glGetShaderiv(shaders[i], GL_COMPILE_STATUS, &compiled);
        if (!compiled) glGetShaderInfoLog(shaders[i], static_cast<GLsizei>(log.size()), nullptr, log.data());
    }
    error = std::string("the ") + what + " shaders do not build: " + log.c_str();
    return false;
}

// Vertices of the lit meshes: position, normal, the face coordinate and the face's
// half-axes (for the rim and the side gradient).
constexpr int kMeshFloats = 14;

void PushVertex(std::vector<float>& out, const float p[3], const float n[3], float s, float t, const float u[3],
                const float v[3]) {
    out.insert(out.end(), p, p + 3);
    out.insert(out.end(), n, n + 3);
    out.push_back(s);
    out.push_back(t);
    for (int k = 0; k < 3; ++k) out.push_back(0.5f * u[k]);
    for (int k = 0; k < 3; ++k) out.push_back(0.5f * v[k]);
}

// Unit cube centred on the pivot, 36 vertices. Each face's v axis is the world's up on the
// sides, so that the side gradient runs from foot to top.
std::vector<float> CubeVertices() {
    struct Face { float n[3]; float u[3]; float v[3]; };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    std::vector<float> out;
    for (const Face& f : faces) {
        for (const auto& c : corners) {
            float p[3];
            for (int k = 0; k < 3; ++k) p[k] = 0.5f * (f.n[k] + c[0] * f.u[k] + c[1] * f.v[k]);
            PushVertex(out, p, f.n, c[0], c[1], f.u, f.v);
        }
    }
    return out;
}

// Unit quad in the x-y plane facing -z (towards a camera that looks along +z): triangle strip.
std::vector<float> QuadVertices() {
    const float n[3] = {0, 0, -1}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    std::vector<float> out;
    for (const auto& c : corners) {
        const float p[3] = {0.5f * c[0], 0.5f * c[1], 0.0f};
        PushVertex(out, p, n, c[0], c[1], u, v);
    }
    return out;
}

// The sun: high, a little left of and beyond the board, so that faces turned to the player
// are in shade. Ambient and diffuse are chosen so that a top face shows its colour itself.
const Vector3 kLight = glm::normalize(Vector3(0.3f, -0.9f, -0.3f));
constexpr float kAmbient = 0.5f;
constexpr float kDiffuse = 0.553f;
constexpr float kRim = 0.03f;
constexpr float kRimShade = 0.4f;
constexpr float kFootShade = 0.7f;
constexpr float kBevel = 0.06f;
constexpr float kBevelLight = 0.2f;
constexpr float kBevelShade = 0.35f;

struct Instance {
    float model[16];
    float color[4];
};
static_assert(sizeof(Instance) == 80);

struct UiVertex {
    float x, y, u, v;
    float color[4];
};

}  // namespace

// Every buffer the frame streams comes from a ring: a buffer that queued draws still read
// is never re-specified (software rasterisers flush the whole frame when that happens).
constexpr int kRing = 3;
// Once a second at the game's 50 frames a second, an unchanged frame is built in full anyway.
constexpr int kFullCheckEvery = 50;

struct GlRenderer::Impl {
    GLuint litProgram = 0, flatProgram = 0, softProgram = 0, uiProgram = 0;
    GLint litViewProjection = -1, litLight = -1, litAmbient = -1, litDiffuse = -1;
    GLint litRim = -1, litRimShade = -1, litFootShade = -1, litBevel = -1, litBevelLight = -1, litBevelShade = -1;
    GLint flatViewProjection = -1, softViewProjection = -1, softEdge = -1;
    GLint uiProjection = -1, uiAtlas = -1;
    GLuint cubeBuffer = 0, quadBuffer = 0, uiIndexBuffer = 0;
    GLuint instanceBuffers[kRing] = {}, uiBuffers[kRing] = {};
    GLuint cubeVao = 0, quadVao = 0, flatVao = 0, uiVao = 0;
    GLuint atlasTexture = 0;
    int atlasTextureSize = 0;
    uint32_t atlasTextureGeneration = ~0u;
    size_t uiIndexQuads = 0;
    int width = 1, height = 1;  // the window
    // The multisampled target of SetMultisampling, made at the drawable's size when first
    // needed and again when that size changes.
    struct Multisample {
        int wanted = 0;
        int samples = 0;      // of the buffers made; 0: none yet
        bool failed = false;  // the context cannot: frames go straight to the drawable
        int width = 0, height = 0;
        GLuint framebuffer = 0, color = 0, depth = 0;
    } msaa;
    int drawableSamples = -1;  // the drawable's own, asked at the first frame
    ScreenRect area{0, 0, 1, 1};  // the game's screen in it, this frame
    uint64_t frames = 0;
    uint64_t skipped = 0;
    uint64_t built = 0;
    // Everything the last drawn frame put on the screen, as raw words: an identical key
    // means an identical picture.
    std::vector<uint32_t> lastKey, key;
    bool hasLastKey = false;
    Stats stats;
    // What the last frame built from the scene was made from: the engine's count of marked
    // changes, the drawable's layout, and the plain fields of the components it read. While
    // all of them stay, the next frame would be the same and nothing is walked or built.
    struct DrawnInputs {
        bool known = false;
        uint64_t revision = 0;
        int width = 0, height = 0;
        ScreenRect area;
        std::vector<DrawnFrom> from;
        std::vector<uint32_t> values;
    } drawn;
    std::vector<uint32_t> values;  // the fields' values now, for the comparison
    // Frames skipped on the inputs alone since the last one built in full; every
    // fullCheckEvery-th is built anyway and compared with the last (see Frame).
    int quickSkips = 0;
    int fullCheckEvery = kFullCheckEvery;
    bool unmarkedLogged = false;

    GlyphAtlas atlas;
    SceneDrawList scene;
    UiDrawList ui;
    std::vector<DrawnFrom> uiDrawnFrom;  // every overlay pass's, this frame

    // One frame's draws, recorded first and issued after a single upload of their data.
    struct InstancedDraw {
        GLuint vao = 0;
        GLenum mode = GL_TRIANGLES;
        GLsizei vertices = 0;
        size_t first = 0, count = 0;  // instances
        bool lit = false;
        bool blend = false;
        float softEdge = 0.0f;  // flats only
    };
    struct Pass {
        const Camera* camera = nullptr;  // nullptr: the canvases without a camera
        Matrix4 viewProjection{1.0f};
        std::vector<InstancedDraw> world;
        size_t uiFirst = 0, uiCount = 0;  // quads
    };
    std::vector<Pass> passes;
    std::vector<Instance> instances;
    std::vector<UiVertex> uiVertices;

    ~Impl() {
        glDeleteProgram(litProgram);
        glDeleteProgram(flatProgram);
        glDeleteProgram(softProgram);
        glDeleteProgram(uiProgram);
        const GLuint buffers[] = {cubeBuffer, quadBuffer, uiIndexBuffer};
        glDeleteBuffers(3, buffers);
        glDeleteBuffers(kRing, instanceBuffers);
        glDeleteBuffers(kRing, uiBuffers);
        const GLuint arrays[] = {cubeVao, quadVao, flatVao, uiVao};
        glDeleteVertexArrays(4, arrays);
        glDeleteTextures(1, &atlasTexture);
        ReleaseMultisample();
    }

    bool Init(std::string& error);
    void RecordWorld(Pass& pass);
    void RecordOverlay(Pass& pass, const std::vector<CanvasDraw>& canvases);
    void Record();
    void Upload();
    void Issue(const Pass& pass, GLuint instanceBuffer);
    void UploadAtlas();
    void BuildKey();
    // Records the frame and draws it, unless `skipUnchanged` and it matches the last one.
    // `scene`: the roots are the engine's scene, whose changes the engine counts.
    bool Frame(const std::vector<GameObject*>& roots, bool skipUnchanged, bool scene);
    bool InputsUnchanged();
    void KeepInputs(bool scene);
    void Draw();
    // The framebuffer a frame is drawn into: the multisampled one, or 0, the drawable.
    GLuint Target();
    int DrawableSamples();
    bool MakeMultisample();
    void ReleaseMultisample();
    void Resolve();
};

bool GlRenderer::Impl::Init(std::string& error) {
    if (!FinishProgram(litProgram, "lit mesh", error) || !FinishProgram(flatProgram, "flat", error) ||
        !FinishProgram(softProgram, "soft sprite", error) ||
        !FinishProgram(uiProgram, "overlay", error)) {
        return false;
    }
    litViewProjection = glGetUniformLocation(litProgram, "uViewProjection");
    litLight = glGetUniformLocation(litProgram, "uLightDirection");
    litAmbient = glGetUniformLocation(litProgram, "uAmbient");
    litDiffuse = glGetUniformLocation(litProgram, "uDiffuse");
    litRim = glGetUniformLocation(litProgram, "uRim");
    litRimShade = glGetUniformLocation(litProgram, "uRimShade");
    litFootShade = glGetUniformLocation(litProgram, "uFootShade");
    litBevel = glGetUniformLocation(litProgram, "uBevel");
    litBevelLight = glGetUniformLocation(litProgram, "uBevelLight");
    litBevelShade = glGetUniformLocation(litProgram, "uBevelShade");
    flatViewProjection = glGetUniformLocation(flatProgram, "uViewProjection");
    softViewProjection = glGetUniformLocation(softProgram, "uViewProjection");
    softEdge = glGetUniformLocation(softProgram, "uSoftEdge");
    uiProjection = glGetUniformLocation(uiProgram, "uProjection");
    uiAtlas = glGetUniformLocation(uiProgram, "uAtlas");

    GLuint buffers[3];
    glGenBuffers(3, buffers);
    cubeBuffer = buffers[0];
    quadBuffer = buffers[1];
    uiIndexBuffer = buffers[2];
    glGenBuffers(kRing, instanceBuffers);
    glGenBuffers(kRing, uiBuffers);
    GLuint arrays[4];
    glGenVertexArrays(4, arrays);
    cubeVao = arrays[0];
    quadVao = arrays[1];
    flatVao = arrays[2];
    uiVao = arrays[3];

    const std::vector<float> cube = CubeVertices();
    glBindBuffer(GL_ARRAY_BUFFER, cubeBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube.size() * sizeof(float)), cube.data(), GL_STATIC_DRAW);
    const std::vector<float> quad = QuadVertices();
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quad.size() * sizeof(float)), quad.data(), GL_STATIC_DRAW);

    // The per-instance attributes (2..6) are pointed at this frame's buffer and range at
    // each draw; here only the meshes.
    const struct { GLuint vao; GLuint mesh; bool normals; } meshes[] = {
        {cubeVao, cubeBuffer, true}, {quadVao, quadBuffer, true}, {flatVao, quadBuffer, false}};
    for (const auto& m : meshes) {
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.mesh);
        constexpr GLsizei stride = kMeshFloats * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        // Normal, face coordinate, the two half-axes; flats need only the face coordinate.
        const struct { GLuint index; GLint size; int offset; } lit[] = {{1, 3, 3}, {7, 2, 6}, {8, 3, 8}, {9, 3, 11}};
        for (const auto& a : lit) {
            if (!m.normals && a.index != 7) continue;
            glEnableVertexAttribArray(a.index);
            glVertexAttribPointer(a.index, a.size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(a.offset * sizeof(float)));
        }
        for (GLuint a = 2; a <= 6; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glBindVertexArray(uiVao);
    for (GLuint a = 0; a <= 2; ++a) glEnableVertexAttribArray(a);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndexBuffer);
    glBindVertexArray(0);

    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        error = "GL error " + std::to_string(status) + " while setting up the renderer";
        return false;
    }
    return true;
}

namespace {

Instance MakeInstance(const Matrix4& model, const Color& color) {
    Instance i;
    std::memcpy(i.model, glm::value_ptr(model), sizeof i.model);
    i.color[0] = color.r;
    i.color[1] = color.g;
    i.color[2] = color.b;
    i.color[3] = color.a;
    return i;
}

}  // namespace

void GlRenderer::Impl::RecordWorld(Pass& pass) {
    const Camera& camera = *pass.camera;
    pass.viewProjection = camera.projectionMatrix() * camera.viewMatrix();
    // Opaque lit meshes, one draw per mesh kind.
    for (const MeshKind kind : {MeshKind::Cube, MeshKind::Quad}) {
        InstancedDraw d;
        d.vao = kind == MeshKind::Cube ? cubeVao : quadVao;
        d.mode = kind == MeshKind::Cube ? GL_TRIANGLES : GL_TRIANGLE_STRIP;
        d.vertices = kind == MeshKind::Cube ? 36 : 4;
        d.lit = true;
        d.first = instances.size();
        for (const MeshDraw& m : scene.meshes) {
            // The shader reads a lit mesh's alpha as its edge switch.
            if (m.mesh == kind) instances.push_back(MakeInstance(m.model, Color(m.color.r, m.color.g, m.color.b, m.edges ? 1.0f : 0.0f)));
        }
        d.count = instances.size() - d.first;
        if (d.count) pass.world.push_back(d);
        stats.meshes += static_cast<int>(d.count);
    }
    // Flat sprites and particles in their sorted order (the instances of one draw are drawn
    // in order); blending only where something is see-through, so an all-opaque board is
    // one draw without it.
    for (const FlatDraw& f : scene.SortedFlats(camera)) {
        const bool blend = f.color.a < 1.0f || f.softEdge > 0.0f;
        const InstancedDraw* last = pass.world.empty() ? nullptr : &pass.world.back();
        if (!last || last->lit || last->blend != blend || last->softEdge != f.softEdge) {
            InstancedDraw d;
            d.vao = flatVao;
            d.mode = GL_TRIANGLE_STRIP;
            d.vertices = 4;
            d.blend = blend;
            d.softEdge = f.softEdge;
            d.first = instances.size();
            pass.world.push_back(d);
        }
        instances.push_back(MakeInstance(f.model, f.color));
        ++pass.world.back().count;
        ++stats.flats;
    }
}

void GlRenderer::Impl::RecordOverlay(Pass& pass, const std::vector<CanvasDraw>& canvases) {
    if (canvases.empty()) return;
    ui.Build(canvases, area.width, area.height, atlas);
    uiDrawnFrom.insert(uiDrawnFrom.end(), ui.drawnFrom.begin(), ui.drawnFrom.end());
    pass.uiFirst = uiVertices.size() / 4;
    pass.uiCount = ui.quads.size();
    for (const UiQuad& q : ui.quads) {
        const float uv[4][2] = {{q.u0, q.v1}, {q.u1, q.v1}, {q.u0, q.v0}, {q.u1, q.v0}};
        for (int k = 0; k < 4; ++k) {
            uiVertices.push_back({q.corner[k].x, q.corner[k].y, uv[k][0], uv[k][1],
                                  {q.color.r, q.color.g, q.color.b, q.color.a}});
        }
    }
    stats.uiQuads += static_cast<int>(pass.uiCount);
}

void GlRenderer::Impl::UploadAtlas() {
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int first = 0, end = 0;
    const bool dirty = atlas.TakeDirtyRows(first, end);
    if (atlasTextureSize != atlas.size() || atlasTextureGeneration != atlas.generation()) {
        atlasTextureSize = atlas.size();
        atlasTextureGeneration = atlas.generation();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasTextureSize, atlasTextureSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.pixels());
    } else if (dirty) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, atlasTextureSize, end - first, GL_RED, GL_UNSIGNED_BYTE,
                        atlas.pixels() + static_cast<size_t>(first) * atlasTextureSize);
    }
}

void GlRenderer::Impl::Upload() {
    const int slot = static_cast<int>(frames % kRing);
    if (!instances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers[slot]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                     GL_STREAM_DRAW);
    }
    // Glyphs baked this frame go up even when no label is drawn, so that the atlas's
    // pixels and the texture never disagree at the next frame.
    UploadAtlas();
    if (uiVertices.empty()) return;
    // Texel coordinates become texture coordinates now that the atlas's size is final.
    const float texel = 1.0f / static_cast<float>(atlas.size());
    for (UiVertex& v : uiVertices) {
        v.u *= texel;
        v.v *= texel;
    }
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffers[slot]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(uiVao);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, u)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    const size_t quads = uiVertices.size() / 4;
    if (quads > uiIndexQuads) {
        uiIndexQuads = std::max(quads, uiIndexQuads * 2);
        std::vector<uint32_t> indices;
        indices.reserve(uiIndexQuads * 6);
        for (uint32_t i = 0; i < uiIndexQuads; ++i) {
            const uint32_t b = i * 4;
            for (uint32_t k : {0u, 1u, 2u, 2u, 1u, 3u}) indices.push_back(b + k);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    glBindVertexArray(0);
}

void GlRenderer::Impl::Issue(const Pass& pass, GLuint instanceBuffer) {
    if (!pass.world.empty()) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glUseProgram(litProgram);
        glUniformMatrix4fv(litViewProjection, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
        glUniform3f(litLight, kLight.x, kLight.y, kLight.z);
        glUniform1f(litAmbient, kAmbient);
        glUniform1f(litDiffuse, kDiffuse);
        glUniform1f(litRim, kRim);
        glUniform1f(litRimShade, kRimShade);
        glUniform1f(litFootShade, kFootShade);
        glUniform1f(litBevel, kBevel);
        glUniform1f(litBevelLight, kBevelLight);
        glUniform1f(litBevelShade, kBevelShade);
        glUseProgram(flatProgram);
        glUniformMatrix4fv(flatViewProjection, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
        glUseProgram(softProgram);
        glUniformMatrix4fv(softViewProjection, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (const InstancedDraw& d : pass.world) {
            glUseProgram(d.lit ? litProgram : d.softEdge > 0.0f ? softProgram : flatProgram);
            if (d.softEdge > 0.0f) glUniform1f(softEdge, d.softEdge);
            // Meshes are opaque and write depth; flats are tested against them and never
            // write it.
            glDepthMask(d.lit ? GL_TRUE : GL_FALSE);
            if (d.blend) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
            glBindVertexArray(d.vao);
            const size_t base = d.first * sizeof(Instance);
            for (GLuint i = 0; i < 4; ++i) {
                glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      reinterpret_cast<const void*>(base + sizeof(float) * 4 * i));
            }
            glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(base + offsetof(Instance, color)));
            glDrawArraysInstanced(d.mode, 0, d.vertices, static_cast<GLsizei>(d.count));
            ++stats.drawCalls;
        }
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
    }
    if (pass.uiCount) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(uiProgram);
        const Matrix4 projection =
            glm::ortho(0.0f, static_cast<float>(area.width), 0.0f, static_cast<float>(area.height), -1.0f, 1.0f);
        glUniformMatrix4fv(uiProjection, 1, GL_FALSE, glm::value_ptr(projection));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glUniform1i(uiAtlas, 0);
        glBindVertexArray(uiVao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(pass.uiCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(pass.uiFirst * 6 * sizeof(uint32_t)));
        glBindVertexArray(0);
        ++stats.drawCalls;
    }
}

void GlRenderer::Impl::Record() {
    stats = Stats{};
    uiDrawnFrom.clear();
    passes.clear();
    instances.clear();
    uiVertices.clear();
    for (const Camera* camera : scene.cameras) {
        Pass pass;
        pass.camera = camera;
        if (scene.DrawsWorld(camera)) RecordWorld(pass);
        RecordOverlay(pass, scene.CanvasesOf(camera));
        passes.push_back(std::move(pass));
    }
    // Canvases without a camera lie over everything.
    Pass overlay;
    RecordOverlay(overlay, scene.CanvasesOf(nullptr));
    passes.push_back(std::move(overlay));
}

namespace {

// The engine says where the game lies in the window it was told of; a window of another
// size than this drawable is not one the engine knows, and the game then fills it.
ScreenRect GameArea(int width, int height) {
    if (engine::WindowWidth() != width || engine::WindowHeight() != height) return {0, 0, width, height};
    ScreenRect r = engine::ScreenArea();
    if (r.width < 1 || r.height < 1 || r.x < 0 || r.y < 0 || r.x + r.width > width || r.y + r.height > height) {
        return {0, 0, width, height};
    }
    return r;
}

}  // namespace

namespace {

template <class T>
void AppendWords(std::vector<uint32_t>& key, const T* data, size_t count) {
    static_assert(sizeof(T) % sizeof(uint32_t) == 0);
    const size_t begin = key.size();
    key.resize(begin + count * sizeof(T) / sizeof(uint32_t));
    if (count) std::memcpy(key.data() + begin, data, count * sizeof(T));
}

void AppendWord(std::vector<uint32_t>& key, float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    key.push_back(w);
}

}  // namespace

void GlRenderer::Impl::BuildKey() {
    key.clear();
    for (int v : {width, height, area.x, area.y, area.width, area.height}) key.push_back(static_cast<uint32_t>(v));
    key.push_back(atlas.generation());
    for (const Camera* camera : scene.cameras) {
        key.push_back(camera->clearColorBuffer ? 1u : 0u);
        const Color& c = camera->backgroundColor;
        for (float f : {c.r, c.g, c.b}) AppendWord(key, f);
    }
    for (const Pass& pass : passes) {
        AppendWords(key, glm::value_ptr(pass.viewProjection), 16);
        key.push_back(static_cast<uint32_t>(pass.world.size()));
        for (const InstancedDraw& d : pass.world) {
            for (size_t v : {size_t{d.vao}, size_t{d.mode}, static_cast<size_t>(d.vertices), d.first, d.count,
                             size_t{d.lit}, size_t{d.blend}}) {
                key.push_back(static_cast<uint32_t>(v));
            }
            AppendWord(key, d.softEdge);
        }
        key.push_back(static_cast<uint32_t>(pass.uiFirst));
        key.push_back(static_cast<uint32_t>(pass.uiCount));
    }
    AppendWords(key, instances.data(), instances.size());
    AppendWords(key, uiVertices.data(), uiVertices.size());
}

bool GlRenderer::Impl::InputsUnchanged() {
    if (!drawn.known || !hasLastKey) return false;
    // The count first: a component destroyed since is not read.
    if (engine::SceneRevision() != drawn.revision) return false;
    if (width != drawn.width || height != drawn.height || !(area == drawn.area)) return false;
    int first = 0, end = 0;
    if (atlas.PeekDirtyRows(first, end)) return false;
    values.clear();
    for (const DrawnFrom& from : drawn.from) AppendFieldValues(from, values);
    return values == drawn.values;
}

void GlRenderer::Impl::KeepInputs(bool fromScene) {
    drawn.known = fromScene;
    if (!fromScene) return;
    drawn.revision = engine::SceneRevision();
    drawn.width = width;
    drawn.height = height;
    drawn.area = area;
    drawn.from = scene.drawnFrom;
    drawn.from.insert(drawn.from.end(), uiDrawnFrom.begin(), uiDrawnFrom.end());
    drawn.values.clear();
    for (const DrawnFrom& from : drawn.from) AppendFieldValues(from, drawn.values);
}

bool GlRenderer::Impl::Frame(const std::vector<GameObject*>& roots, bool skipUnchanged, bool fromScene) {
    area = GameArea(width, height);
    bool checking = false;
    if (skipUnchanged && fromScene && InputsUnchanged()) {
        if (++quickSkips < fullCheckEvery) {
            ++skipped;
            return false;
        }
        // Now and then the frame is built anyway and compared with the last one: a change
        // that reached the scene unmarked is then drawn all the same, and named in the log.
        checking = true;
    }
    quickSkips = 0;
    ++built;
    scene.Collect(roots);
    const uint32_t generation = atlas.generation();
    Record();
    // The atlas made room while glyphs were laid out: texels handed out before are stale.
    if (atlas.generation() != generation) Record();
    // Glyphs baked while laying out this frame are in the atlas's pixels but not yet on the
    // GPU: such a frame is drawn whatever its key.
    int dirtyFirst = 0, dirtyEnd = 0;
    const bool atlasDirty = atlas.PeekDirtyRows(dirtyFirst, dirtyEnd);
    BuildKey();
    const bool same = hasLastKey && !atlasDirty && key == lastKey;
    std::swap(key, lastKey);
    hasLastKey = true;
    KeepInputs(fromScene);
    if (skipUnchanged && same) {
        ++skipped;
        return false;
    }
    if (checking && !unmarkedLogged) {
        unmarkedLogged = true;
        Log::Error("renderer: the scene changed without a change the engine counts or a field it reads; drawn "
                   "late (engine::SceneChanged is missing from a call that changes what is drawn)");
    }
    Draw();
    return true;
}

int GlRenderer::Impl::DrawableSamples() {
    if (drawableSamples < 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLES, &samples);
        drawableSamples = samples;
    }
    return drawableSamples;
}

GLuint GlRenderer::Impl::Target() {
    if (msaa.wanted < 2 || msaa.failed || DrawableSamples() >= 2) return 0;
    if (msaa.framebuffer == 0 || msaa.width != width || msaa.height != height) {
        if (!MakeMultisample()) {
            ReleaseMultisample();
            msaa.failed = true;
            return 0;
        }
    }
    return msaa.framebuffer;
}

bool GlRenderer::Impl::MakeMultisample() {
    ReleaseMultisample();
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    const int samples = std::min(msaa.wanted, static_cast<int>(most));
    if (samples < 2) return false;
    // A multisampled buffer resolves only into a drawable of the same format: with an alpha
    // channel exactly when the drawable has one.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint alpha = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenFramebuffers(1, &msaa.framebuffer);
    glGenRenderbuffers(1, &msaa.color);
    glGenRenderbuffers(1, &msaa.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, alpha > 0 ? GL_RGBA8 : GL_RGB8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    msaa.width = width;
    msaa.height = height;
    GLint made = 0;
    if (complete) glGetIntegerv(GL_SAMPLES, &made);
    msaa.samples = made;
    if (!complete || made < 2) return false;
    // A resolve the driver refuses (formats it finds unlike) is found now, not as a black
    // frame later.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Resolve();
    return glGetError() == GL_NO_ERROR;
}

void GlRenderer::Impl::ReleaseMultisample() {
    if (msaa.framebuffer) glDeleteFramebuffers(1, &msaa.framebuffer);
    const GLuint buffers[] = {msaa.color, msaa.depth};
    if (msaa.color || msaa.depth) glDeleteRenderbuffers(2, buffers);
    msaa.framebuffer = msaa.color = msaa.depth = 0;
    msaa.samples = 0;
}

void GlRenderer::Impl::Resolve() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, msaa.width, msaa.height, 0, 0, msaa.width, msaa.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Every frame starts with a clear, so the samples need not be kept (a phone's tiled GPU
    // then never writes them out to memory).
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, attachments);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Impl::Draw() {
    Upload();

    const GLuint target = Target();
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);  // mirrored scales flip the winding; the depth test suffices
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    bool cleared = false;
    if (area.width != width || area.height != height) {
        // The bands beside the game take the backdrop, the colour of the first camera
        // that clears; every later clear and draw stays inside the game's rectangle.
        for (const Camera* camera : scene.cameras) {
            if (!camera->clearColorBuffer) continue;
            const Color& c = camera->backgroundColor;
            glClearColor(c.r, c.g, c.b, 1.0f);
            break;
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        cleared = true;
        glViewport(area.x, area.y, area.width, area.height);
        glScissor(area.x, area.y, area.width, area.height);
        glEnable(GL_SCISSOR_TEST);
    }
    const GLuint instanceBuffer = instanceBuffers[frames % kRing];
    for (const Pass& pass : passes) {
        if (pass.camera) {
            if (pass.camera->clearColorBuffer) {
                const Color& c = pass.camera->backgroundColor;
                glClearColor(c.r, c.g, c.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            } else if (!cleared) {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // black under a camera that keeps what is there
            } else {
                glClear(GL_DEPTH_BUFFER_BIT);
            }
            cleared = true;
        }
        if (!cleared) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            cleared = true;
        }
        Issue(pass, instanceBuffer);
    }
    glDisable(GL_SCISSOR_TEST);  // the resolve is scissored too
    if (target) Resolve();
    ++frames;
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

GlRenderer::FontFiles GlRenderer::BundledFonts() {
    return {Resources::FileOf(kRegularFontResource, ".ttf"), Resources::FileOf(kBoldFontResource, ".ttf"),
            Resources::FileOf(kFallbackFontResource, ".ttf")};
}

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) { return Create(error, BundledFonts()); }

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error, const FontFiles& fonts) {
    auto impl = std::make_unique<Impl>();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        error = std::string("an OpenGL ES 3 context is needed, got ") + (version ? version : "none");
        return nullptr;
    }
    impl->litProgram = StartProgram(kLitVertex, kLitFragment);
    impl->flatProgram = StartProgram(kFlatVertex, kFlatFragment);
    impl->softProgram = StartProgram(kSoftVertex, kSoftFragment);
    impl->uiProgram = StartProgram(kUiVertex, kUiFragment);
    if (!impl->atlas.LoadFonts(fonts.regular, fonts.bold, fonts.fallback, error)) return nullptr;
    if (!impl->Init(error)) return nullptr;
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

void GlRenderer::SetViewport(int width, int height) {
    impl_->width = std::max(1, width);
    impl_->height = std::max(1, height);
}
void GlRenderer::SetMultisampling(int samples) {
    samples = std::clamp(samples, 0, 16);
    if (samples == impl_->msaa.wanted) return;
    impl_->ReleaseMultisample();  // made again at the next frame, of the new count
    impl_->msaa.wanted = samples;
    impl_->msaa.failed = false;
}

int GlRenderer::samples() const {
    const int own = impl_->DrawableSamples();
    if (own >= 2) return own;
    return impl_->msaa.wanted >= 2 && impl_->msaa.framebuffer ? impl_->msaa.samples : 1;
}

int GlRenderer::viewportWidth() const { return impl_->width; }
int GlRenderer::viewportHeight() const { return impl_->height; }

void GlRenderer::RenderFrame() { impl_->Frame(engine::SceneRoots(), false, true); }
bool GlRenderer::RenderFrameIfChanged() { return impl_->Frame(engine::SceneRoots(), true, true); }
void GlRenderer::Render(const std::vector<GameObject*>& roots) { impl_->Frame(roots, false, false); }
void GlRenderer::SetFullCheckEvery(int frames) { impl_->fullCheckEvery = std::max(1, frames); }

std::vector<uint8_t> GlRenderer::ReadPixels() const {
    const int w = impl_->width, h = impl_->height;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = rgba.data() + static_cast<size_t>(h - 1 - y) * w * 4;
        uint8_t* dst = rgb.data() + static_cast<size_t>(y) * w * 3;
        for (int x = 0; x < w; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return rgb;
}

uint64_t GlRenderer::framesRendered() const { return impl_->frames; }
uint64_t GlRenderer::framesSkipped() const { return impl_->skipped; }
uint64_t GlRenderer::framesBuilt() const { return impl_->built; }
const GlRenderer::Stats& GlRenderer::lastFrame() const { return impl_->stats; }

}  // namespace tumblo
