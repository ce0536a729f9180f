// Level geometry and most objects: ambient plus three coloured directional lights, the
// material's ambient and diffuse colours, one texture. Objects are lit per pixel; the level's
// polygons are flat, and directional light on a flat surface is the same at every point, so
// FlatLighting works it out once per corner and the pixels only fetch the texture.
// A level with baked light is drawn with BakedLevelLighting instead: the texture times the light
// atlas times 2 (0.5 in the atlas shows the texture as it is), times the health tint; its objects
// with BasicLightingInBakedLight: lit as ever, times the light of the floor under them x 2.
@common
uniform mat4 g_mWorld;
uniform mat4 g_mWorldViewProjection;
uniform vec4 g_LA;
uniform vec3 g_LDir[3];
uniform vec4 g_LDiff[3];
uniform vec4 g_MA;
uniform vec4 g_MD;
uniform sampler2D g_MeshTexture;

// Without a texture (its image did not load) the surface shows its material colour alone.
vec4 MeshTexel(vec2 uv) {
    if (textureSize(g_MeshTexture, 0).x == 0) {
        return vec4(1.0);
    }
    return texture(g_MeshTexture, uv);
}

vec3 Lighting(vec3 n) {
    vec3 light = g_LA.rgb * g_MA.rgb;
    for (int i = 0; i < 3; ++i) {
        light += g_MD.rgb * g_LDiff[i].rgb * max(dot(n, normalize(g_LDir[i])), 0.0);
    }
    return light;
}

@vertex Lit
out vec3 vNormal;
out vec2 vUv;
void main() {
    gl_Position = ClipFromD3D(g_mWorldViewProjection * vec4(aPosition, 1.0));
    vNormal = (g_mWorld * vec4(aNormal, 0.0)).xyz;
    vUv = aTexCoord;
}

@fragment Lit
in vec3 vNormal;
in vec2 vUv;
void main() {
    vec4 texel = MeshTexel(vUv);
    fragColor = vec4(Lighting(normalize(vNormal)) * texel.rgb, g_MD.a * texel.a);
}

@vertex Flat
out vec3 vLight;
out vec2 vUv;
void main() {
    gl_Position = ClipFromD3D(g_mWorldViewProjection * vec4(aPosition, 1.0));
    vLight = Lighting(normalize((g_mWorld * vec4(aNormal, 0.0)).xyz));
    vUv = aTexCoord;
}

@fragment Flat
in vec3 vLight;
in vec2 vUv;
void main() {
    vec4 texel = MeshTexel(vUv);
    fragColor = vec4(vLight * texel.rgb, g_MD.a * texel.a);
}

@technique BasicLighting
pass P0 vertex=Lit fragment=Lit

@technique FlatLighting
pass P0 vertex=Flat fragment=Flat

@vertex Baked
out vec2 vUv;
out vec2 vLightUv;
void main() {
    gl_Position = ClipFromD3D(g_mWorldViewProjection * vec4(aPosition, 1.0));
    vUv = aTexCoord;
    vLightUv = aTexCoord1;
}

@fragment Baked
uniform sampler2D g_LightAtlas;
uniform vec4 g_LightTint;
in vec2 vUv;
in vec2 vLightUv;
void main() {
    vec4 texel = MeshTexel(vUv);
    vec3 light = texture(g_LightAtlas, vLightUv).rgb * 2.0 * g_LightTint.rgb * g_MD.rgb;
    fragColor = vec4(light * texel.rgb, g_MD.a * texel.a);
}

@technique BakedLevelLighting
pass P0 vertex=Baked fragment=Baked

@fragment LitPlaced
uniform vec4 g_PlaceLight;
in vec3 vNormal;
in vec2 vUv;
void main() {
    vec4 texel = MeshTexel(vUv);
    vec3 light = Lighting(normalize(vNormal)) * g_PlaceLight.rgb * 2.0;
    fragColor = vec4(light * texel.rgb, g_MD.a * texel.a);
}

@technique BasicLightingInBakedLight
pass P0 vertex=Lit fragment=LitPlaced
