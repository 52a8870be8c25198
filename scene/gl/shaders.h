#pragma once
// GLSL sources of the renderer's programs: the lit scene, images shown as stored, the picture copy, and the
// picture scaled up into the window.

namespace brasa::shaders {

// Per-instance attributes of the scene program, after the mesh's own (0, 1, 2).
constexpr unsigned kModelRows = 3;         // 3 .. 6: the model matrix, one row each
constexpr unsigned kNormalRows = 7;        // 7 .. 9: the normal matrix, one row each
constexpr unsigned kOpacity = 10;
constexpr int kMaxLights = 8;

extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kImageVertex;
extern const char* const kImageFragment;
extern const char* const kCopyVertex;
extern const char* const kCopyFragment;
extern const char* const kUpscaleFragment;

}  // namespace brasa::shaders
