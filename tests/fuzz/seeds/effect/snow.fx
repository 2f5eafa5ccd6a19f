// Snow: each particle is a point sprite that shrinks and fades with its distance from the viewer
// and cycles through the three snow bitmaps sixteen times a second, each particle at its own
// phase (u, its index over the particle count). The three bitmap weights are the quadratic
// Bezier weights of the phase's fraction.
float4x4 mViewProj;
float4 view_position;
float time;
float scale;
texture texsnow0;
texture texsnow1;
texture texsnow2;

sampler ColorSamp0 {
    Texture = texsnow0;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
    AddressW = Clamp;
};

sampler ColorSamp1 {
    Texture = texsnow1;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
    AddressW = Clamp;
};

sampler ColorSamp2 {
    Texture = texsnow2;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
    AddressW = Clamp;
};

vertexprogram snow_vs <<<
#version 330 core
in vec4 POSITION0;
in vec4 TEXCOORD0;
uniform mat4 mViewProj;
uniform vec4 view_position;
uniform float time;
uniform float scale;
out vec4 diffuse;
out vec3 weights;
void main() {
    vec3 position = POSITION0.xyz;
    gl_Position = vec4(position, 1.0) * mViewProj;
    float distance = length(position - view_position.xyz / view_position.w);
    float fade = exp2(-0.005 * distance);
    diffuse = vec4(fade);
    gl_PointSize = 6.0 * scale * fade;
    float phase = 16.0 * time + 262144.0 * TEXCOORD0.x;
    float f = phase - floor(phase);
    weights = vec3((1.0 - f) * (1.0 - f), 2.0 * f * (1.0 - f), f * f);
}
>>>

fragmentprogram snow_fs <<<
#version 330 core
uniform sampler2D ColorSamp0;
uniform sampler2D ColorSamp1;
uniform sampler2D ColorSamp2;
in vec4 diffuse;
in vec3 weights;
out vec4 colour;
void main() {
    vec4 speck = texture(ColorSamp0, gl_PointCoord) * weights.x + texture(ColorSamp1, gl_PointCoord) * weights.y +
                 texture(ColorSamp2, gl_PointCoord) * weights.z;
    colour = speck * diffuse;
}
>>>

technique T0 {
    pass P0 {
        Lighting = false;
        VertexProgram = snow_vs;
        FragmentProgram = snow_fs;
    }
}
