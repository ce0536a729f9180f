// Level geometry and most objects: ambient plus three coloured directional lights, the
// material's ambient and diffuse colours, one texture. Objects are lit per pixel; the level's
// polygons are flat, and directional light on a flat surface is the same at every point, so
// FlatLighting works it out once per corner and the pixels only fetch the texture.
// A level with baked light is drawn with BakedLevelLighting instead: the texture times the light
// atlas times 2 (0.5 in the atlas shows the texture as it is) with the lights of bursts added,
// times the health tint; its objects with BasicLightingInBakedLight: lit as ever, times the light
// of the floor under them x 2.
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

// The short lights of bursts (blasts, laser hits) that reach a polygon of a level with baked
// light: each position with 1 / its reach squared in w (its light fades to nothing there), and
// its colour as it is now. Only the lights on the polygon's front side are handed over.
uniform vec4 g_BurstPosition[8];
uniform vec4 g_BurstColor[8];

// The first `count` of them at a point; `count` is a constant in every caller, so the loop is laid
// out for exactly that many (a loop of a length known only when drawing costs as much as eight).
vec3 BurstLight(vec3 position, int count) {
    vec3 light = vec3(0.0);
    for (int i = 0; i < count; ++i) {
        vec3 toLight = g_BurstPosition[i].xyz - position;
        float fade = max(1.0 - dot(toLight, toLight) * g_BurstPosition[i].w, 0.0);
        light += g_BurstColor[i].rgb * (2.0 * fade * fade);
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

// The polygons within reach of the lights of bursts: one technique for each number of lights a
// polygon may take (the lights it has, the rest without colour).
@vertex BakedBursts
out vec3 vPosition;
out vec2 vUv;
out vec2 vLightUv;
void main() {
    gl_Position = ClipFromD3D(g_mWorldViewProjection * vec4(aPosition, 1.0));
    vPosition = (g_mWorld * vec4(aPosition, 1.0)).xyz;
    vUv = aTexCoord;
    vLightUv = aTexCoord1;
}

@fragment BakedBursts1
uniform sampler2D g_LightAtlas;
uniform vec4 g_LightTint;
in vec3 vPosition;
in vec2 vUv;
in vec2 vLightUv;
void main() {
    vec4 texel = MeshTexel(vUv);
    vec3 light = texture(g_LightAtlas, vLightUv).rgb * 2.0 + BurstLight(vPosition, 1);
    fragColor = vec4(light * g_LightTint.rgb * g_MD.rgb * texel.rgb, g_MD.a * texel.a);
}

@fragment BakedBursts2
uniform sampler2D g_LightAtlas;
uniform vec4 g_LightTint;
in vec3 vPosition;
in vec2 vUv;
in vec2 vLightUv;
void main() {
    vec4 texel = MeshTexel(vUv);
    vec3 light = texture(g_LightAtlas, vLightUv).rgb * 2.0 + BurstLight(vPosition, 2);
    fragColor = vec4(light * g_LightTint.rgb * g_MD.rgb * texel.rgb, g_MD.a * texel.a);
}

@fragment BakedBursts4
uniform sampler2D g_LightAtlas;
uniform vec4 g_LightTint;
in vec3 vPosition;
in vec2 vUv;
in vec2 vLightUv;
void main() {
    vec4 texel = MeshTexel(vUv);
    vec3 light = texture(g_LightAtlas, vLightUv).rgb * 2.0 + BurstLight(vPosition, 4);
    fragColor = vec4(light * g_LightTint.rgb * g_MD.rgb * texel.rgb, g_MD.a * texel.a);
}

@fragment BakedBursts8
uniform sampler2D g_LightAtlas;
uniform vec4 g_LightTint;
in vec3 vPosition;
in vec2 vUv;
in vec2 vLightUv;
void main() {
    vec4 texel = MeshTexel(vUv);
    vec3 light = texture(g_LightAtlas, vLightUv).rgb * 2.0 + BurstLight(vPosition, 8);
    fragColor = vec4(light * g_LightTint.rgb * g_MD.rgb * texel.rgb, g_MD.a * texel.a);
}

@technique BakedLevelLightingBursts1
pass P0 vertex=BakedBursts fragment=BakedBursts1

@technique BakedLevelLightingBursts2
pass P0 vertex=BakedBursts fragment=BakedBursts2

@technique BakedLevelLightingBursts4
pass P0 vertex=BakedBursts fragment=BakedBursts4

@technique BakedLevelLightingBursts8
pass P0 vertex=BakedBursts fragment=BakedBursts8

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
