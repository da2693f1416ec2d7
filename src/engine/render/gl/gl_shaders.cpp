/*
 * Holds the GLSL bodies of the vertex and fragment stages, which share one set of light uniforms
 * and functions. In mode 1 the vertex stage sums the light and the fragment stage multiplies it
 * in; in mode 2 the fragment stage does its own sum. The array size 8 must change together with
 * kMaxLights, and uLightCount must not exceed it. LightDir returns a directional light's vector as
 * given, so that vector has to be unit length already. A point light fades smoothly to zero at its
 * range: at half of it t is 0.5 and attenuation is 0.75 * 0.75 = 0.5625.
 */
#include "engine/render/gl/gl_shaders.h"

namespace engine::gl {

// Built three times, with SHADING 0 (unlit), 1 (diffuse light per vertex: broad matte surfaces) and
// 2 (diffuse light and highlights per pixel: the balls). Separate programs rather than a uniform
// switch, because a software renderer runs both sides of a branch for every pixel.
#define LIGHTING_COMMON                                                                \
    "uniform vec3 uAmbient;\n"                                                         \
    "uniform int uLightCount;\n"                                                       \
    "uniform int uLightKind[8];\n"    /* 0 directional, 1 point */                     \
    "uniform vec3 uLightVector[8];\n" /* towards the light, or the light's position */ \
    "uniform vec3 uLightColor[8];\n"  /* colour times intensity */                     \
    "uniform float uLightRange[8];\n"                                                  \
    "vec3 LightDir(int i, vec3 p, out float attenuation) {\n"                          \
    "    attenuation = 1.0;\n"                                                         \
    "    if (uLightKind[i] == 0) return uLightVector[i];\n"                            \
    "    vec3 d = uLightVector[i] - p;\n"                                              \
    "    float dist = length(d);\n"                                                    \
    "    float t = clamp(dist / max(uLightRange[i], 1e-4), 0.0, 1.0);\n"               \
    "    attenuation = (1.0 - t * t) * (1.0 - t * t);\n"                               \
    "    return d / max(dist, 1e-4);\n"                                                \
    "}\n"                                                                              \
    "vec3 Diffuse(vec3 n, vec3 p) {\n"                                                 \
    "    vec3 sum = uAmbient;\n"                                                       \
    "    for (int i = 0; i < uLightCount; ++i) {\n"                                    \
    "        float a;\n"                                                               \
    "        vec3 l = LightDir(i, p, a);\n"                                            \
    "        sum += uLightColor[i] * (max(dot(n, l), 0.0) * a);\n"                     \
    "    }\n"                                                                          \
    "    return sum;\n"                                                                \
    "}\n"

// The four attribute locations are a contract with the code that sets up the vertex arrays. Scale
// is applied to the uv before the offset, so uv 0.5 with scale 2 and offset 0.25 becomes 1.25, and
// scrolling does not depend on the tiling. Modes 0 and 2 write 1.0 to vLight; for mode 0 this
// leaves the albedo unchanged when the fragment stage multiplies by it.
const char* const kSurfaceVertexShader = LIGHTING_COMMON R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;

uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uUvOffset;
uniform vec2 uUvScale;

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vLight;

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvScale + uUvOffset;
    vColor = aColor;
#if SHADING == 1
    vLight = Diffuse(normalize(vNormal), vWorldPos);
#else
    vLight = vec3(1.0);
#endif
    gl_Position = uProjection * uView * world;
}
)";

// Mode 2 normalizes again because interpolation between vertices shortens the normal, and flips it
// on back faces so both sides of a surface take light. The ndl test keeps highlights off surfaces
// turned away from the light. Highlights are added after the albedo product, so they keep the
// light's colour. A larger uShininess narrows them: a cosine of 0.98 gives about 0.52 at 32 but
// 0.16 at 90.
const char* const kSurfaceFragmentShader = LIGHTING_COMMON R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vLight;

uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSpecular;
uniform float uShininess;
uniform vec3 uEye;

out vec4 fragColor;

void main() {
    vec4 albedo = texture(uTexture, vUv) * uColor * vColor;
#if SHADING != 2
    fragColor = vec4(albedo.rgb * vLight + uEmission, albedo.a);
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uEye - vWorldPos);
    vec3 diffuse = uAmbient;
    vec3 highlight = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        float a;
        vec3 l = LightDir(i, vWorldPos, a);
        float ndl = max(dot(n, l), 0.0);
        diffuse += uLightColor[i] * (ndl * a);
        if (ndl > 0.0) {
            vec3 h = normalize(l + toEye);
            highlight += uLightColor[i] * (a * uSpecular * pow(max(dot(n, h), 0.0), uShininess));
        }
    }
    fragColor = vec4(albedo.rgb * diffuse + highlight + uEmission, albedo.a);
#endif
}
)";

}  // namespace engine::gl
