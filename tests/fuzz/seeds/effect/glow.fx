// Glow: one side of a separable blur. Three taps at p + d, p + 2d, p + 3d with d = (t01, t02),
// weighted w0, w1, w2, and no centre tap; the frame render runs it once towards each side and
// adds the halves. Border addressing makes taps past the edge read black, so the glow fades out
// at the screen's edges instead of smearing them.
float4x4 modelViewOrtho;
float t01;
float t02;
float w0;
float w1;
float w2;
texture renderTexture0;

sampler ColorSamp0 {
    Texture = renderTexture0;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Border;
    AddressV = Border;
    AddressW = Border;
    BorderColor = 0x00000000;
};

vertexprogram quad_vs <<<
#version 330 core
in vec4 POSITION0;
in vec4 TEXCOORD0;
uniform mat4 modelViewOrtho;
out vec2 uv;
void main() {
    gl_Position = POSITION0 * modelViewOrtho;
    uv = TEXCOORD0.xy;
}
>>>

fragmentprogram glow_fs <<<
#version 330 core
uniform sampler2D ColorSamp0;
uniform float t01;
uniform float t02;
uniform float w0;
uniform float w1;
uniform float w2;
in vec2 uv;
out vec4 colour;
void main() {
    vec2 d = vec2(t01, t02);
    colour = w0 * texture(ColorSamp0, uv + d) + w1 * texture(ColorSamp0, uv + 2.0 * d) +
             w2 * texture(ColorSamp0, uv + 3.0 * d);
}
>>>

technique myglow {
    pass P0 {
        Lighting = false;
        VertexProgram = quad_vs;
        FragmentProgram = glow_fs;
    }
}
