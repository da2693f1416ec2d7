#include "engine/render/gl/gl_shaders.h"

namespace engine::gl {

const char* const kSurfaceVertexShader = R"(#version 330 core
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

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvScale + uUvOffset;
    vColor = aColor;
    gl_Position = uProjection * uView * world;
}
)";

const char* const kSurfaceFragmentShader = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform bool uLit;
uniform float uSpecular;
uniform float uShininess;
uniform vec3 uEye;
uniform vec3 uAmbient;

uniform int uLightCount;
uniform int uLightKind[8];       // 0 directional, 1 point
uniform vec3 uLightVector[8];    // direction of travel, or position
uniform vec3 uLightColor[8];     // colour times intensity
uniform float uLightRange[8];

out vec4 fragColor;

void main() {
    vec4 albedo = texture(uTexture, vUv) * uColor * vColor;
    if (!uLit) {
        fragColor = vec4(albedo.rgb + uEmission, albedo.a);
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uEye - vWorldPos);
    vec3 diffuse = uAmbient;
    vec3 highlight = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l;
        float attenuation = 1.0;
        if (uLightKind[i] == 0) {
            l = normalize(-uLightVector[i]);
        } else {
            vec3 d = uLightVector[i] - vWorldPos;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            float t = clamp(dist / max(uLightRange[i], 1e-4), 0.0, 1.0);
            attenuation = (1.0 - t * t) * (1.0 - t * t);
        }
        float ndl = max(dot(n, l), 0.0);
        diffuse += uLightColor[i] * ndl * attenuation;
        if (uSpecular > 0.0 && ndl > 0.0) {
            vec3 h = normalize(l + toEye);
            highlight += uLightColor[i] * attenuation * uSpecular * pow(max(dot(n, h), 0.0), uShininess);
        }
    }
    fragColor = vec4(albedo.rgb * diffuse + highlight + uEmission, albedo.a);
}
)";

}  // namespace engine::gl
