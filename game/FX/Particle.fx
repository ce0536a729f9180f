// Particles: camera-facing quads around a world position, tinted by the vertex colour.
@common
uniform mat4 g_mView;
uniform mat4 g_mProjection;
uniform vec4 g_WorldPos;
uniform sampler2D g_Texture;

@vertex Billboard
out vec4 vColor;
out vec2 vUv;
void main() {
    // Corners are spread in view space, so the quad always faces the camera.
    vec4 center = g_mView * vec4(g_WorldPos.xyz, 1.0);
    float size = g_WorldPos.w > 0.0 ? g_WorldPos.w : 0.1;
    vec4 corner = center + vec4((aTexCoord.x - 0.5) * size, (0.5 - aTexCoord.y) * size, 0.0, 0.0);
    gl_Position = ClipFromD3D(g_mProjection * corner);
    vColor = aColor;
    vUv = aTexCoord;
}

@fragment Billboard
in vec4 vColor;
in vec2 vUv;
void main() {
    vec4 texel = textureSize(g_Texture, 0).x == 0 ? vec4(1.0) : texture(g_Texture, vUv);
    fragColor = texel * vColor;
}

@technique DrawParticle
pass P0 vertex=Billboard fragment=Billboard blend=on src=srcalpha dest=one zwrite=off cull=none
