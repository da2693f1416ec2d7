// GLSL 3.30 core sources of the one surface shader every draw item goes through.
#pragma once

namespace engine::gl {

inline constexpr int kMaxLights = 8;

extern const char* const kSurfaceVertexShader;
extern const char* const kSurfaceFragmentShader;

}  // namespace engine::gl
