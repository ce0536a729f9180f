// Bombs: lit like everything else, with a hot orange glow that pulses faster than a heartbeat.
// In a level with baked light (GlowLightingInBakedLight) the light of the floor under the bomb
// x 2 scales the lighting; the glow is its own light and stays.
@common
uniform mat4 g_mWorld;
uniform mat4 g_mWorldViewProjection;
uniform vec4 g_LA;
uniform vec3 g_LDir[3];
uniform vec4 g_LDiff[3];
uniform vec4 g_MA;
uniform vec4 g_MD;
uniform float g_glowSize;
uniform sampler2D g_MeshTexture;

@vertex Glow
out vec3 vNormal;
out vec2 vUv;
void main() {
    gl_Position = ClipFromD3D(g_mWorldViewProjection * vec4(aPosition, 1.0));
    vNormal = (g_mWorld * vec4(aNormal, 0.0)).xyz;
    vUv = aTexCoord;
}

@fragment Glow
in vec3 vNormal;
in vec2 vUv;
void main() {
    vec3 n = normalize(vNormal);
    vec3 light = g_LA.rgb * g_MA.rgb;
    for (int i = 0; i < 3; ++i) {
        light += g_MD.rgb * g_LDiff[i].rgb * max(dot(n, normalize(g_LDir[i])), 0.0);
    }
    vec4 texel = textureSize(g_MeshTexture, 0).x == 0 ? vec4(1.0) : texture(g_MeshTexture, vUv);
    float pulse = 0.5 + 0.5 * sin(g_glowSize * 12.0);
    fragColor = vec4(light * texel.rgb + vec3(1.0, 0.45, 0.1) * (0.25 + 0.6 * pulse), 1.0);
}

@technique GlowLighting
pass P0 vertex=Glow fragment=Glow

@fragment GlowPlaced
uniform vec4 g_PlaceLight;
in vec3 vNormal;
in vec2 vUv;
void main() {
    vec3 n = normalize(vNormal);
    vec3 light = g_LA.rgb * g_MA.rgb;
    for (int i = 0; i < 3; ++i) {
        light += g_MD.rgb * g_LDiff[i].rgb * max(dot(n, normalize(g_LDir[i])), 0.0);
    }
    light *= g_PlaceLight.rgb * 2.0;
    vec4 texel = textureSize(g_MeshTexture, 0).x == 0 ? vec4(1.0) : texture(g_MeshTexture, vUv);
    float pulse = 0.5 + 0.5 * sin(g_glowSize * 12.0);
    fragColor = vec4(light * texel.rgb + vec3(1.0, 0.45, 0.1) * (0.25 + 0.6 * pulse), 1.0);
}

@technique GlowLightingInBakedLight
pass P0 vertex=Glow fragment=GlowPlaced
