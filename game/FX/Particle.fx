// Particles: one quad around g_WorldPos, spread in view space so it always faces the camera,
// textured and tinted by the vertex colour. Added onto the frame rather than blended over it,
// so overlapping particles build up into a bright core and a burst glows on a dark level; the
// quads test depth against the level but leave it alone, so their order does not matter.
@common
uniform mat4 g_mView;
uniform mat4 g_mProjection;
uniform vec4 g_WorldPos;
uniform sampler2D g_Texture;
// The back buffer's height in pixels, for the size of a quad on screen.
uniform float g_ViewportHeight;
// How much of its size the quad keeps: below 1 for a particle so near the eye that it would
// cover more of the screen than the game lets one particle cover.
uniform float g_SizeScale;

@vertex Billboard
out vec4 vColor;
out vec2 vUv;
flat out float vLod;
void main() {
    // The second coordinate set holds the corner's offset from the particle.
    vec2 offset = aTexCoord1 * g_SizeScale;
    vec4 corner = g_mView * vec4(g_WorldPos.xyz, 1.0) + vec4(offset, 0.0, 0.0);
    gl_Position = ClipFromD3D(g_mProjection * corner);
    vColor = aColor;
    vUv = aTexCoord;
    // The quad faces the camera at one depth and lies square to the screen, so every pixel of
    // it covers as many texels as every other: the mip level the sampler would derive at each
    // pixel is worked out once here, which spares the pixels most of their sampling work.
    float pixels = abs(offset.y) * g_mProjection[1][1] * g_ViewportHeight / corner.z;
    ivec2 texels = textureSize(g_Texture, 0);
    vLod = log2(float(max(texels.x, texels.y)) / pixels);
}

@vertex BillboardLodPerPixel
out vec4 vColor;
out vec2 vUv;
void main() {
    vec4 corner = g_mView * vec4(g_WorldPos.xyz, 1.0) + vec4(aTexCoord1 * g_SizeScale, 0.0, 0.0);
    gl_Position = ClipFromD3D(g_mProjection * corner);
    vColor = aColor;
    vUv = aTexCoord;
}

@fragment Billboard
in vec4 vColor;
in vec2 vUv;
flat in float vLod;
void main() {
    // Without its image a particle still shows, as a plain square of its colour.
    vec4 texel = textureSize(g_Texture, 0).x == 0 ? vec4(1.0) : textureLod(g_Texture, vUv, vLod);
    fragColor = texel * vColor;
}

@fragment BillboardLodPerPixel
in vec4 vColor;
in vec2 vUv;
void main() {
    vec4 texel = textureSize(g_Texture, 0).x == 0 ? vec4(1.0) : texture(g_Texture, vUv);
    fragColor = texel * vColor;
}

@technique DrawParticle
pass P0 vertex=Billboard fragment=Billboard blend=on src=srcalpha dest=one zwrite=off ztest=on cull=none

// The same picture with the mip level derived at every pixel: slower, kept to compare with.
@technique DrawParticleLodPerPixel
pass P0 vertex=BillboardLodPerPixel fragment=BillboardLodPerPixel blend=on src=srcalpha dest=one zwrite=off ztest=on cull=none
