// Jellyfish body: three keyframes blended in the vertex stage with the Bezier weights.
// "T0" lights the silhouette (rim) over the part's texture and fades faces seen head-on and
// distant parts towards "green"; "T1" paints slowly cycling colour bands along v for the glow.
float4x4 modelViewProj;
float4x4 matrixWorld;
float4 veye;
float gtime;
float fWeight0;
float fWeight1;
float fWeight2;
float4 green;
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

vertexprogram rim_vs <<<
#version 330 core
in vec3 POSITION0;
in vec3 NORMAL0;
in vec3 POSITION1;
in vec3 NORMAL1;
in vec3 POSITION2;
in vec3 NORMAL2;
in vec2 TEXCOORD0;
uniform mat4 modelViewProj;
uniform mat4 matrixWorld;
uniform vec4 veye;
uniform float fWeight0;
uniform float fWeight1;
uniform float fWeight2;
out vec4 colour;
out vec2 uv;
void main() {
    vec4 p = vec4(fWeight0 * POSITION0 + fWeight1 * POSITION1 + fWeight2 * POSITION2, 1.0);
    gl_Position = p * modelViewProj;
    vec3 v = (p * matrixWorld).xyz - veye.xyz;
    vec3 n = fWeight0 * NORMAL0 + fWeight1 * NORMAL1 + fWeight2 * NORMAL2;
    float cosine = dot(normalize(v), normalize(n));
    // (1 - cosine^2)^8 by squaring; rounding must not take the base below zero.
    float rim = max(1.0 - cosine * cosine, 0.0);
    rim *= rim;
    rim *= rim;
    rim *= rim;
    float fog = exp2(-0.005 * length(v));
    colour = vec4(vec3(0.1 * rim), rim * fog);
    uv = TEXCOORD0;
}
>>>

fragmentprogram rim_fs <<<
#version 330 core
uniform sampler2D ColorSamp0;
uniform vec4 green;
in vec4 colour;
in vec2 uv;
out vec4 result;
void main() {
    vec4 t = texture(ColorSamp0, uv);
    float a = colour.a;
    vec3 rgb = a * t.rgb + (1.0 - a) * green.rgb + colour.rgb;
    result = clamp(vec4(rgb, a), 0.0, 1.0);
}
>>>

vertexprogram bands_vs <<<
#version 330 core
in vec3 POSITION0;
in vec3 POSITION1;
in vec3 POSITION2;
in vec2 TEXCOORD0;
uniform mat4 modelViewProj;
uniform mat4 matrixWorld;
uniform vec4 veye;
uniform float gtime;
uniform float fWeight0;
uniform float fWeight1;
uniform float fWeight2;
out vec4 colour;
void main() {
    vec4 p = vec4(fWeight0 * POSITION0 + fWeight1 * POSITION1 + fWeight2 * POSITION2, 1.0);
    gl_Position = p * modelViewProj;
    float fog = exp2(-0.005 * length((p * matrixWorld).xyz - veye.xyz));
    vec3 theta = gtime * vec3(9.55, 9.25, 9.35) + 8.0 * TEXCOORD0.y;
    colour = vec4((1.0 + sin(theta)) * 0.5, fog);
}
>>>

fragmentprogram bands_fs <<<
#version 330 core
uniform vec4 green;
in vec4 colour;
out vec4 result;
void main() {
    float a = colour.a;
    result = a * vec4(colour.rgb, a) + (1.0 - a) * green;
}
>>>

technique T0 {
    pass P0 {
        Lighting = false;
        VertexProgram = rim_vs;
        FragmentProgram = rim_fs;
    }
}

technique T1 {
    pass P0 {
        Lighting = false;
        VertexProgram = bands_vs;
        FragmentProgram = bands_fs;
    }
}
