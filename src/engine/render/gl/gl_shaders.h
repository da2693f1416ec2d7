// GLSL 3.30 core sources of the one surface shader every draw item goes through.
#pragma once

namespace engine::gl {

inline constexpr int kMaxLights = 8;

inline constexpr int kShadingModes = 3;  // unlit, per vertex, per pixel

// Bodies without the version line; the device prepends "#version 330 core" and SHADING.
extern const char* const kSurfaceVertexShader;
extern const char* const kSurfaceFragmentShader;

}  // namespace engine::gl
