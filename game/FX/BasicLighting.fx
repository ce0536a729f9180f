// Level geometry and most objects: ambient plus three coloured directional lights, the
// material's ambient and diffuse colours, one texture. Objects are lit per pixel; the level's
// polygons are flat, and directional light on a flat surface is the same at every point, so
// FlatLighting works it out once per corner and the pixels only fetch the texture.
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
