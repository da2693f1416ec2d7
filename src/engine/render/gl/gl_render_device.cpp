/*
 * Draws frames with OpenGL 3.3 into offscreen targets. The constructor builds one program per
 * shading mode; meshes and textures are then created and referred to by id. Render draws each view
 * into a multisampled framebuffer through DrawView and Draw, then resolves it into a plain one,
 * which Present copies to the window and ReadPixels reads back. The GL context must be current in
 * each call, the destructor included. If a program fails to build, the program list stays empty
 * and Render does nothing.
 */
#include "engine/render/gl/gl_render_device.h"

#include <algorithm>
#include <cstdio>

#include "engine/render/gl/gl_shaders.h"

namespace engine {

namespace {

// Returns 0 with the driver's log in `error` when the source does not compile, and leaves no
// shader object behind.
GLuint Compile(GLenum kind, int shading, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    // GLSL wants #version before anything else, so this header goes in front of the source.
    // SHADING lets one source yield a variant for each mode.
    std::string header = "#version 330 core\n#define SHADING " + std::to_string(shading) + "\n";
    const char* parts[] = {header.c_str(), source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(int shading, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, shading, gl::kSurfaceVertexShader, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, shading, gl::kSurfaceFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A shader attached to a program is merely marked here and is freed along with the program, so
    // both can be dropped whether or not linking worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Upper 3x3 of the inverse transpose, for normals under non-uniform scale.
void NormalMatrix(const Matrix4& model, float out[9]) {
    // Matrices are indexed column first, so reading inv.m[r][c] into column c, row r makes the
    // transpose. With a scale of (2, 1, 1) a normal's x is multiplied by 0.5, which keeps it
    // perpendicular to the stretched surface.
    Matrix4 inv = model.Inverse();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.m[r][c];
}

// Distance in front of the eye, negated because eye space looks along -z. It measures the model's
// origin, so a large object is sorted by that one point and not by its nearest part.
float ViewDepth(const Matrix4& view, const Matrix4& model) {
    Vector3 p = view.MultiplyPoint3x4({model.m[3][0], model.m[3][1], model.m[3][2]});
    return -p.z;
}

}  // namespace

GlRenderDevice::GlRenderDevice(Presenter presenter, int samples)
    : m_presenter(std::move(presenter)), m_samples(std::max(samples, 1)) {
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The request is limited to what the driver offers: 16 on a driver with a maximum of 8 gives
    // 8, and 0 gives 1.
    m_samples = std::min(m_samples, std::max(1, static_cast<int>(maxSamples)));
    // Programs are stored in the order of their shading number, because Draw uses that number as
    // the index.
    for (int shading = 0; shading < gl::kShadingModes; ++shading) {
        GLuint p = Link(shading, m_error);
        if (!p) {
            std::fprintf(stderr, "render: %s\n", m_error.c_str());
            for (auto& prog : m_programs)
                if (prog.id) glDeleteProgram(prog.id);
            // Emptying the list keeps the destructor from deleting the programs again and tells
            // Render not to draw.
            m_programs.clear();
            return;
        }
        auto loc = [&](const char* name) { return glGetUniformLocation(p, name); };
        m_programs.push_back(
            {p,
             {loc("uModel"), loc("uView"), loc("uProjection"), loc("uNormalMatrix"), loc("uUvOffset"),
              loc("uUvScale"), loc("uTexture"), loc("uColor"), loc("uEmission"), loc("uSpecular"),
              loc("uShininess"), loc("uEye"), loc("uAmbient"), loc("uLightCount"), loc("uLightKind"),
              loc("uLightVector"), loc("uLightColor"), loc("uLightRange")}});
    }
    // Draw binds this single white pixel when an item's texture id is unknown, so that the shader
    // still has a texture to sample.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; without this the one-level texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlRenderDevice::~GlRenderDevice() {
    for (auto& [id, m] : m_meshes) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }
    for (auto& [id, t] : m_textures) glDeleteTextures(1, &t);
    if (m_white) glDeleteTextures(1, &m_white);
    ReleaseTargets();
    for (auto& p : m_programs) glDeleteProgram(p.id);
}

// Replaces the whole contents of both buffers, so the new data may be of any size. The attribute
// layout set by CreateMesh stays valid because the buffer names do not change.
void GlRenderDevice::Upload(GpuMesh& mesh, const MeshData& data) {
    // The index buffer binding is part of the vertex array's state, so the vertex array must be
    // bound first and released last.
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_DYNAMIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    glBindVertexArray(0);
}

MeshId GlRenderDevice::CreateMesh(const MeshData& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // Locations 0 to 3 are position, normal, uv and color, and the shader's inputs must match
    // them. The vertex array records this layout, so Draw only has to bind it.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    Upload(m, data);
    MeshId id = m_nextMesh++;
    m_meshes[id] = m;
    return id;
}

// An unknown id is ignored.
void GlRenderDevice::UpdateMesh(MeshId mesh, const MeshData& data) {
    auto it = m_meshes.find(mesh);
    if (it != m_meshes.end()) Upload(it->second, data);
}

// The entry is erased with its GL objects, so destroying the same id again does nothing, and Draw
// skips items that still name it.
void GlRenderDevice::DestroyMesh(MeshId mesh) {
    auto it = m_meshes.find(mesh);
    if (it == m_meshes.end()) return;
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    glDeleteVertexArrays(1, &it->second.vao);
    m_meshes.erase(it);
}

// Returns 0 for an empty image without creating a GL texture.
TextureId GlRenderDevice::CreateTexture(const Bitmap& image, const TextureOptions& options) {
    if (image.Empty()) return 0;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Images are stored top row first; texture coordinate v = 1 is the top of the picture.
    Bitmap flipped = image;
    // GL takes the first row of the data as the bottom one, v = 0. The flip works on a copy
    // because the caller's image must not change.
    flipped.FlipVertically();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.pixels.data());
    GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint mag = options.linear ? GL_LINEAR : GL_NEAREST;
    // Magnifying has no mipmap modes. When minifying, a mipmap filter is chosen only if the levels
    // are built below, since a texture without them would be incomplete.
    GLint min =
        options.mipmaps ? (options.linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    // Must come after the filling of level 0, from which the smaller levels are computed.
    if (options.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    TextureId id = m_nextTexture++;
    m_textures[id] = t;
    return id;
}

void GlRenderDevice::DestroyTexture(TextureId texture) {
    auto it = m_textures.find(texture);
    if (it == m_textures.end()) return;
    glDeleteTextures(1, &it->second);
    m_textures.erase(it);
}

// Names are reset to 0, so a second call does nothing and EnsureTargets, Present and ReadPixels
// can tell that no targets exist.
void GlRenderDevice::ReleaseTargets() {
    if (m_msFbo) glDeleteFramebuffers(1, &m_msFbo);
    if (m_msColor) glDeleteRenderbuffers(1, &m_msColor);
    if (m_msDepth) glDeleteRenderbuffers(1, &m_msDepth);
    if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
    if (m_color) glDeleteRenderbuffers(1, &m_color);
    m_msFbo = m_msColor = m_msDepth = m_fbo = m_color = 0;
    m_width = m_height = 0;
}

// Rebuilds the targets when the frame size changes. There are two because glReadPixels cannot read
// a multisampled framebuffer: views are drawn into the first, and the second receives the resolved
// colours. It has no depth buffer, as nothing is drawn into it directly.
void GlRenderDevice::EnsureTargets(int width, int height) {
    if (width == m_width && height == m_height && m_msFbo) return;
    ReleaseTargets();
    m_width = width;
    m_height = height;
    glGenRenderbuffers(1, &m_msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, m_msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &m_msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &m_msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_msDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::fprintf(stderr, "render: multisampled target incomplete\n");
    glGenRenderbuffers(1, &m_color);
    glBindRenderbuffer(GL_RENDERBUFFER, m_color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::fprintf(stderr, "render: resolve target incomplete\n");
}

void GlRenderDevice::Render(const FrameData& frame) {
    if (m_programs.empty() || frame.width <= 0 || frame.height <= 0) return;
    EnsureTargets(frame.width, frame.height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_msFbo);
    glEnable(GL_SCISSOR_TEST);
    // Clearing obeys the scissor box, so it is opened to the whole frame first. Parts that no view
    // covers stay black.
    glScissor(0, 0, frame.width, frame.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CW);  // meshes are wound for the engine's left-handed world; the view flips z
    for (const auto& view : frame.views) DrawView(view, frame.width, frame.height);
    // A blit obeys the scissor test too; left on, the last view's box would cut off the copy.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo);
    // Resolves the samples into one colour per pixel. Both rectangles have the same size because a
    // multisampled blit may not scale.
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A driver that refuses something says so once, not every frame.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        if (m_reportedErrors.insert(e).second) std::fprintf(stderr, "render: OpenGL error 0x%04x\n", e);
}

void GlRenderDevice::DrawView(const ViewData& view, int width, int height) {
    // Both edges are rounded and the size is their difference, so neighbouring views meet without
    // a gap. On a width of 101, two halves cover pixels 0 to 50 and 51 to 100.
    auto px = [](float f, int size) { return static_cast<GLint>(std::lround(f * size)); };
    GLint x = px(view.viewport.x, width), y = px(view.viewport.y, height);
    GLsizei w = px(view.viewport.x + view.viewport.width, width) - x;
    GLsizei h = px(view.viewport.y + view.viewport.height, height) - y;
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    // The viewport does not limit glClear; the scissor box keeps the clear inside this view.
    glScissor(x, y, w, h);
    if (view.clear == ClearMode::ColorAndDepth) {
        glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
        // glClear leaves the depth buffer alone while depth writes are masked off.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (view.clear == ClearMode::DepthOnly) {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    // Lights past kMaxLights are dropped in list order, without regard to brightness or distance.
    // Unused slots stay zero.
    int count = std::min(static_cast<int>(view.lights.size()), gl::kMaxLights);
    GLint kinds[gl::kMaxLights] = {};
    float vectors[gl::kMaxLights * 3] = {}, colors[gl::kMaxLights * 3] = {}, ranges[gl::kMaxLights] = {};
    for (int i = 0; i < count; ++i) {
        const LightData& l = view.lights[i];
        kinds[i] = l.kind == LightKind::Point ? 1 : 0;
        // Directional lights are passed as the unit vector towards the light.
        Vector3 v = l.kind == LightKind::Point ? l.position : -l.direction.Normalized();
        vectors[i * 3] = v.x;
        vectors[i * 3 + 1] = v.y;
        vectors[i * 3 + 2] = v.z;
        // Intensity is multiplied into the colour, so the shader needs no separate value for it.
        colors[i * 3] = l.color.r * l.intensity;
        colors[i * 3 + 1] = l.color.g * l.intensity;
        colors[i * 3 + 2] = l.color.b * l.intensity;
        ranges[i] = l.range;
    }
    // Uniform values belong to a program, so the values shared by a view are set once in each one.
    // Draw then sets only what differs between items.
    for (auto& program : m_programs) {
        glUseProgram(program.id);
        const Uniforms& u = program.u;
        glUniformMatrix4fv(u.view, 1, GL_FALSE, view.view.Data());
        glUniformMatrix4fv(u.projection, 1, GL_FALSE, view.projection.Data());
        glUniform3f(u.eye, view.eyePosition.x, view.eyePosition.y, view.eyePosition.z);
        glUniform3f(u.ambient, view.ambient.r, view.ambient.g, view.ambient.b);
        glUniform1i(u.lightCount, count);
        glUniform1iv(u.lightKind, gl::kMaxLights, kinds);
        glUniform3fv(u.lightVector, gl::kMaxLights, vectors);
        glUniform3fv(u.lightColor, gl::kMaxLights, colors);
        glUniform1fv(u.lightRange, gl::kMaxLights, ranges);
        glUniform1i(u.texture, 0);
    }
    // The loop above left the last program in use. Forgetting the remembered one makes the first
    // Draw select its own.
    m_current = nullptr;
    glActiveTexture(GL_TEXTURE0);

    // Opaque first from near to far, so hidden pixels fail the depth test before they are shaded (this
    // matters on a software renderer); then transparent ones by order and from far to near.
    std::vector<const DrawItem*> opaque, transparent;
    for (const auto& item : view.items)
        (item.surface.blend == BlendMode::Opaque ? opaque : transparent).push_back(&item);
    // Depths are computed once per item and not in each comparison. The pointers lead into
    // view.items, so subtracting its start gives the index of the matching depth.
    std::vector<float> depth(view.items.size());
    for (size_t i = 0; i < view.items.size(); ++i) depth[i] = ViewDepth(view.view, view.items[i].model);
    auto index = [&](const DrawItem* it) { return static_cast<size_t>(it - view.items.data()); };
    std::stable_sort(opaque.begin(), opaque.end(),
                     [&](auto* a, auto* b) { return depth[index(a)] < depth[index(b)]; });
    // Sorting order outranks distance: an item of order 0 at depth 2 is drawn before one of order
    // 1 at depth 9. Within one order the farther item comes first, so nearer ones blend over it.
    std::stable_sort(transparent.begin(), transparent.end(), [&](auto* a, auto* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return depth[index(a)] > depth[index(b)];
    });

    glEnable(GL_DEPTH_TEST);
    // With LEQUAL a surface at exactly the same depth as an earlier one still shows, so the later
    // of two equal layers wins.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    for (auto* item : opaque) Draw(*item);
    glEnable(GL_BLEND);
    for (auto* item : transparent) Draw(*item);
    glDisable(GL_BLEND);
    // Draw turns depth writes off for transparent items. They are turned on again here because the
    // clear at the start of Render needs them.
    glDepthMask(GL_TRUE);
}

// Sets the state and uniforms of one item and draws it. Items whose mesh is unknown or has no
// indices are skipped.
void GlRenderDevice::Draw(const DrawItem& item) {
    auto mesh = m_meshes.find(item.mesh);
    if (mesh == m_meshes.end() || mesh->second.indexCount == 0) return;
    const SurfaceParams& s = item.surface;
    // Opaque items need no blend function, as blending is off for them. Alpha blending treats the
    // alpha channel separately: 0.5 over 1 stays 1, where the colour factors would give 0.5 * 0.5
    // + 1 * 0.5 = 0.75.
    if (s.blend == BlendMode::Additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else if (s.blend == BlendMode::Alpha)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent items are tested against depth but do not write it, even when depthWrite is set;
    // otherwise they would hide items behind them that are drawn later.
    glDepthMask(s.depthWrite && s.blend == BlendMode::Opaque ? GL_TRUE : GL_FALSE);
    if (s.doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    auto tex = m_textures.find(s.texture);
    glBindTexture(GL_TEXTURE_2D, tex == m_textures.end() ? m_white : tex->second);
    // Unlit is 0, lit is 1, and lit with perPixel or a highlight is 2. A lit surface with specular
    // 0.3 thus gets mode 2 even when perPixel is false.
    int shading = !s.lit ? 0 : (s.perPixel || s.specular > 0 ? 2 : 1);
    const Program& program = m_programs[static_cast<size_t>(shading)];
    // Consecutive items with the same shading share the program without selecting it again.
    if (m_current != &program) {
        glUseProgram(program.id);
        m_current = &program;
    }
    const Uniforms& u = program.u;
    float normal[9];
    NormalMatrix(item.model, normal);
    glUniformMatrix4fv(u.model, 1, GL_FALSE, item.model.Data());
    glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, normal);
    glUniform2f(u.uvOffset, s.textureOffset.x, s.textureOffset.y);
    glUniform2f(u.uvScale, s.textureScale.x, s.textureScale.y);
    glUniform4f(u.color, s.color.r, s.color.g, s.color.b, s.color.a);
    glUniform3f(u.emission, s.emission.r, s.emission.g, s.emission.b);
    glUniform1f(u.specular, s.specular);
    glUniform1f(u.shininess, s.shininess);
    glBindVertexArray(mesh->second.vao);
    GLsizei count = mesh->second.indexCount;
    // Limits the range to the mesh. With 300 indices, a start of 240 and a count of 100 draw 60. A
    // count of 0 means everything from the start to the end, and a start past the end draws
    // nothing.
    uint32_t start = std::min(item.indexStart, static_cast<uint32_t>(count));
    if (item.indexCount > 0)
        count = std::min(count - static_cast<GLsizei>(start), static_cast<GLsizei>(item.indexCount));
    else
        count -= static_cast<GLsizei>(start);
    // With an index buffer bound, the last argument is an offset in bytes: start 240 becomes 960.
    if (count > 0)
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(start) * sizeof(uint32_t)));
    glBindVertexArray(0);
}

// Does nothing without a swap function, as in offscreen use, or before the first Render has made
// the targets.
void GlRenderDevice::Present() {
    if (!m_presenter.swap || !m_fbo) return;
    // The frame's own size applies unless the presenter reports the window's. Where they differ
    // the picture is stretched to fit, hence the linear filter below.
    int w = m_width, h = m_height;
    if (m_presenter.drawableSize) m_presenter.drawableSize(w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_presenter.swap();
}

// Reads the last resolved frame, at the size it was rendered and not the window's. Returns false,
// leaving `out` alone, when no targets exist yet.
bool GlRenderDevice::ReadPixels(Bitmap& out) {
    if (!m_fbo) return false;
    out = Bitmap(m_width, m_height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL delivers the bottom row first, while a Bitmap starts with the top one.
    out.FlipVertically();
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;  // screenshots are opaque
    return true;
}

}  // namespace engine
