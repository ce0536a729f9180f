// The level's goal and a bomb's blast: a translucent, shimmering sphere of light in g_color,
// brightest at its rim, drawn additively without writing depth. In a level with baked light
// (GoalLightingInBakedLight) the sphere takes half its brightness from the light of the floor
// under it: it glows on its own, but a goal in a dark corner is dimmer than one in a lit hall.
@common
uniform mat4 g_mWorldView;
uniform mat4 g_mWorldViewProjection;
uniform float g_fTime;
uniform vec4 g_color;
uniform vec4 g_MD;
uniform sampler2D g_MeshTexture;

@vertex Shell
out vec3 vViewNormal;
out vec3 vViewPos;
out vec2 vUv;
void main() {
    gl_Position = ClipFromD3D(g_mWorldViewProjection * vec4(aPosition, 1.0));
    vViewNormal = (g_mWorldView * vec4(aNormal, 0.0)).xyz;
    vViewPos = (g_mWorldView * vec4(aPosition, 1.0)).xyz;
    vUv = aTexCoord;
}

@fragment Shell
in vec3 vViewNormal;
in vec3 vViewPos;
in vec2 vUv;
void main() {
    float facing = abs(dot(normalize(vViewNormal), normalize(-vViewPos)));
    float rim = pow(1.0 - facing, 2.0);
    float bands = 0.5 + 0.5 * sin(vUv.y * 40.0 - g_fTime * 6.0);
    float pulse = 0.75 + 0.25 * sin(g_fTime * 4.0);
    float a = g_color.a * (0.35 + 0.9 * rim + 0.25 * bands) * pulse;
    fragColor = vec4(g_color.rgb * (0.6 + 0.8 * rim), clamp(a, 0.0, 1.0));
}

@technique GoalLighting
pass P0 vertex=Shell fragment=Shell blend=on src=srcalpha dest=one zwrite=off cull=none

@fragment ShellPlaced
uniform vec4 g_PlaceLight;
in vec3 vViewNormal;
in vec3 vViewPos;
in vec2 vUv;
void main() {
    float facing = abs(dot(normalize(vViewNormal), normalize(-vViewPos)));
    float rim = pow(1.0 - facing, 2.0);
    float bands = 0.5 + 0.5 * sin(vUv.y * 40.0 - g_fTime * 6.0);
    float pulse = 0.75 + 0.25 * sin(g_fTime * 4.0);
    float a = g_color.a * (0.35 + 0.9 * rim + 0.25 * bands) * pulse;
    vec3 place = mix(vec3(1.0), g_PlaceLight.rgb * 2.0, 0.5);
    fragColor = vec4(g_color.rgb * (0.6 + 0.8 * rim) * place, clamp(a, 0.0, 1.0));
}

@technique GoalLightingInBakedLight
pass P0 vertex=Shell fragment=ShellPlaced blend=on src=srcalpha dest=one zwrite=off cull=none
