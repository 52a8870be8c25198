#include "scene/gl/shaders.h"

namespace brasa::shaders {

// Matrices arrive as the scene stores them, row vectors times row-major matrices. GLSL reads each stored
// row as a column, which makes every matrix its own transpose, so `M * v` here is `v * M` in the scene.
//
// Lighting is per vertex. Shading modes: 0 lit by the material's colours and the lights, 1 unlit (the
// texture, or plain white without one).
const char* const kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in float aOpacity;

uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform int uShading;
uniform vec4 uEmissive;
uniform vec4 uAmbient;
uniform vec4 uDiffuse;
uniform vec4 uSpecular;
uniform float uShininess;

uniform int uLightCount;
uniform int uLightKind[8];        // 0 directional, 1 point, 2 spot
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];  // as given: not made unit length
uniform vec3 uLightColor[8];
uniform vec2 uLightSpot[8];       // cosine of the cut-off angle, exponent

out vec4 vColor;
out vec2 vTexCoord;
out float vOpacity;

float highlight(float nh) {
    // pow(0, 0) is undefined in GLSL; a shininess of 0 means a flat highlight.
    return uShininess > 0.0 ? pow(nh, uShininess) : 1.0;
}

vec4 litColor(vec3 p, vec3 n) {
    if (uLightCount == 0) {
        // No light at all: the material's own glow, left uncapped until the pixel is written.
        return vec4(uEmissive.rgb + uAmbient.rgb, 1.0 + uAmbient.a);
    }
    vec3 v = normalize(uEye - p);
    vec3 c = uEmissive.rgb + uAmbient.rgb;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l;
        float cone = 1.0;
        if (uLightKind[i] == 0) {
            l = -uLightDirection[i];
        } else {
            l = normalize(uLightPosition[i] - p);
            if (uLightKind[i] == 2) {
                float s = dot(-l, normalize(uLightDirection[i]));
                cone = s < uLightSpot[i].x ? 0.0 : pow(max(s, 0.0), uLightSpot[i].y);
            }
        }
        float k = max(dot(n, l), 0.0);
        c += uLightColor[i] * k * uDiffuse.rgb * cone;
        if (k > 0.0) {
            vec3 h = normalize(l + v);
            c += highlight(max(dot(n, h), 0.0)) * uSpecular.rgb * cone;
        }
    }
    return vec4(clamp(c, 0.0, 1.0), 1.0);
}

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    // The projection puts depth 0 at the near plane and 1 at the far one; GL clips depth from -1 to 1.
    // Stretch it so the near plane clips where it stands.
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
    vColor = uShading == 0 ? litColor(world.xyz, normalize(aNormalMatrix * aNormal)) : vec4(1.0);
    vTexCoord = aTexCoord;
    vOpacity = aOpacity;
}
)";

const char* const kSceneFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
in float vOpacity;
uniform bool uTextured;
uniform sampler2D uTexture;
out vec4 fragColor;

void main() {
    vec4 c = vColor;
    if (uTextured) c *= texture(uTexture, vTexCoord);
    fragColor = clamp(c * vOpacity, 0.0, 1.0);
}
)";

// Items whose material is an image shown untouched: the scene program's positions, computed alike so that
// they cover the same samples, without lighting, and with only the inputs the image needs. The scene
// program gives them the same colours through a factor of exactly 1 that costs a varying per pixel.
const char* const kImageVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in mat4 aModel;
layout(location = 10) in float aOpacity;

uniform mat4 uViewProjection;

out vec2 vTexCoord;
out float vOpacity;

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
    vTexCoord = aTexCoord;
    vOpacity = aOpacity;
}
)";

const char* const kImageFragment = R"(#version 330 core
in vec2 vTexCoord;
in float vOpacity;
uniform sampler2D uTexture;
out vec4 fragColor;

void main() { fragColor = clamp(texture(uTexture, vTexCoord) * vOpacity, 0.0, 1.0); }
)";

// A rectangle covering the viewport, textured with an image. Images whose first row is their top (the
// 2D overlay) are read upside down, since GL counts rows from the bottom.
const char* const kCopyVertex = R"(#version 330 core
uniform bool uTopRowFirst;
out vec2 vTexCoord;

void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vTexCoord = vec2(corner.x, uTopRowFirst ? 1.0 - corner.y : corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kCopyFragment = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uImage;
out vec4 fragColor;

void main() { fragColor = texture(uImage, vTexCoord); }
)";

// A picture drawn at fewer pixels than it covers, scaled up with the Catmull-Rom cubic: sharper than a linear
// blend of the four nearest texels, and without the blur of a B-spline. The cubic's 4 x 4 texels are read in
// 9 linear taps (the two middle texels of each row and column are one tap, weighted by their sum and placed
// between them by their ratio), with the texture's filter linear and its edges clamped. The cubic overshoots
// beside hard edges: the result is clamped, and kept premultiplied (no colour above its alpha).
const char* const kUpscaleFragment = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uImage;
uniform vec2 uSourceSize;
out vec4 fragColor;

void main() {
    vec2 texel = 1.0 / uSourceSize;
    vec2 at = vTexCoord * uSourceSize;
    vec2 centre1 = floor(at - 0.5) + 0.5;
    vec2 f = at - centre1;
    vec2 w0 = f * (-0.5 + f * (1.0 - 0.5 * f));
    vec2 w1 = 1.0 + f * f * (-2.5 + 1.5 * f);
    vec2 w2 = f * (0.5 + f * (2.0 - 1.5 * f));
    vec2 w3 = f * f * (-0.5 + 0.5 * f);
    vec2 w12 = w1 + w2;
    vec2 p0 = (centre1 - 1.0) * texel;
    vec2 p12 = (centre1 + w2 / w12) * texel;
    vec2 p3 = (centre1 + 2.0) * texel;
    vec4 c = (texture(uImage, vec2(p0.x, p0.y)) * w0.x + texture(uImage, vec2(p12.x, p0.y)) * w12.x +
              texture(uImage, vec2(p3.x, p0.y)) * w3.x) * w0.y +
             (texture(uImage, vec2(p0.x, p12.y)) * w0.x + texture(uImage, vec2(p12.x, p12.y)) * w12.x +
              texture(uImage, vec2(p3.x, p12.y)) * w3.x) * w12.y +
             (texture(uImage, vec2(p0.x, p3.y)) * w0.x + texture(uImage, vec2(p12.x, p3.y)) * w12.x +
              texture(uImage, vec2(p3.x, p3.y)) * w3.x) * w3.y;
    c = clamp(c, 0.0, 1.0);
    fragColor = vec4(min(c.rgb, vec3(c.a)), c.a);
}
)";

}  // namespace brasa::shaders
