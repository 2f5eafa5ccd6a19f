// Tentacle strands as point sprites. Each sprite picks its spline segment's matrix from "m_ms"
// with its one-hot selector and evaluates the uniform cubic B-spline at its fraction; sprites
// shrink with distance and towards the tip. "choise" 0 draws flat squares of the distance fade
// (a mask), 1 the sprite texture tinted by "spriteTint".
float4x4 modelViewProj;
float4x4 matrixWorld;
float4 veye;
float gtime;
float scale;
float choise;
float4 spriteTint;
float4x4 m_ms[9];
texture renderTexture0;

sampler ColorSamp0 {
    Texture = renderTexture0;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
    AddressW = Clamp;
};

vertexprogram strand_vs <<<
#version 330 core
in vec3 POSITION0;
in vec3 POSITION1;
in vec3 POSITION2;
in float TEXCOORD0;
in float TEXCOORD1;
uniform mat4 modelViewProj;
uniform mat4 matrixWorld;
uniform vec4 veye;
uniform float scale;
uniform mat4 m_ms[9];
out float fade;
void main() {
    mat4 m = POSITION0.x * m_ms[0] + POSITION0.y * m_ms[1] + POSITION0.z * m_ms[2] +
             POSITION1.x * m_ms[3] + POSITION1.y * m_ms[4] + POSITION1.z * m_ms[5] +
             POSITION2.x * m_ms[6] + POSITION2.y * m_ms[7] + POSITION2.z * m_ms[8];
    float f = TEXCOORD0;
    float t = TEXCOORD1;
    vec4 p = 0.166667 * (vec4(f * f * f, f * f, f, 1.0) * m);
    vec4 clip = vec4(p.xyz, 1.0) * modelViewProj;
    gl_Position = clip;
    float dist = length((clip * matrixWorld).xyz - veye.xyz);
    gl_PointSize = 3.0 * scale * exp2(-0.0005 * dist) * (1.0 - 0.6 * t);
    fade = exp2(-0.0045 * dist);
}
>>>

fragmentprogram strand_fs <<<
#version 330 core
uniform sampler2D ColorSamp0;
uniform float choise;
uniform vec4 spriteTint;
in float fade;
out vec4 result;
void main() {
    vec4 tinted = clamp(texture(ColorSamp0, gl_PointCoord) * spriteTint, 0.0, 1.0);
    result = tinted * choise + (1.0 - choise) * vec4(fade);
}
>>>

technique T0 {
    pass P0 {
        Lighting = false;
        VertexProgram = strand_vs;
        FragmentProgram = strand_fs;
    }
}
