// Doughnuts and crates: the basic lighting with the night city reflected from a cube map. In a
// level with baked light (CubeMapLightingInBakedLight) the light of the floor under the object
// x 2 scales the lighting, and dims the reflection where it is dark.
@common
uniform mat4 g_mWorld;
uniform mat4 g_mWorldView;
uniform mat4 g_mWorldViewProjection;
uniform vec4 g_LA;
uniform vec3 g_LDir[3];
uniform vec4 g_LDiff[3];
uniform vec4 g_MA;
uniform vec4 g_MD;
uniform sampler2D g_MeshTexture;
uniform samplerCube g_CubeMapTexture;

@vertex Reflect
out vec3 vNormal;
out vec3 vViewNormal;
out vec3 vViewPos;
out vec2 vUv;
void main() {
    gl_Position = ClipFromD3D(g_mWorldViewProjection * vec4(aPosition, 1.0));
    vNormal = (g_mWorld * vec4(aNormal, 0.0)).xyz;
    vViewNormal = (g_mWorldView * vec4(aNormal, 0.0)).xyz;
    vViewPos = (g_mWorldView * vec4(aPosition, 1.0)).xyz;
    vUv = aTexCoord;
}

@fragment Reflect
in vec3 vNormal;
in vec3 vViewNormal;
in vec3 vViewPos;
in vec2 vUv;
void main() {
    vec3 n = normalize(vNormal);
    vec3 light = g_LA.rgb * g_MA.rgb;
    for (int i = 0; i < 3; ++i) {
        light += g_MD.rgb * g_LDiff[i].rgb * max(dot(n, normalize(g_LDir[i])), 0.0);
    }
    vec4 texel = textureSize(g_MeshTexture, 0).x == 0 ? vec4(1.0) : texture(g_MeshTexture, vUv);
    vec3 r = reflect(normalize(vViewPos), normalize(vViewNormal));
    vec3 env = texture(g_CubeMapTexture, r).rgb;
    // Glancing angles reflect more, like glazing and polished metal do.
    float fresnel = 0.15 + 0.45 * pow(1.0 - max(dot(-normalize(vViewPos), normalize(vViewNormal)), 0.0), 3.0);
    fragColor = vec4(mix(light * texel.rgb, env, fresnel), g_MD.a * texel.a);
}

@technique CubeMapLighting
pass P0 vertex=Reflect fragment=Reflect

@fragment ReflectPlaced
uniform vec4 g_PlaceLight;
in vec3 vNormal;
in vec3 vViewNormal;
in vec3 vViewPos;
in vec2 vUv;
void main() {
    vec3 n = normalize(vNormal);
    vec3 place = g_PlaceLight.rgb * 2.0;
    vec3 light = g_LA.rgb * g_MA.rgb;
    for (int i = 0; i < 3; ++i) {
        light += g_MD.rgb * g_LDiff[i].rgb * max(dot(n, normalize(g_LDir[i])), 0.0);
    }
    vec4 texel = textureSize(g_MeshTexture, 0).x == 0 ? vec4(1.0) : texture(g_MeshTexture, vUv);
    vec3 r = reflect(normalize(vViewPos), normalize(vViewNormal));
    vec3 env = texture(g_CubeMapTexture, r).rgb * min(place, vec3(1.0));
    float fresnel = 0.15 + 0.45 * pow(1.0 - max(dot(-normalize(vViewPos), normalize(vViewNormal)), 0.0), 3.0);
    fragColor = vec4(mix(light * place * texel.rgb, env, fresnel), g_MD.a * texel.a);
}

@technique CubeMapLightingInBakedLight
pass P0 vertex=Reflect fragment=ReflectPlaced
