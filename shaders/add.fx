// Add: the sum of two full-screen layers, texel by texel, all four channels.
float4x4 modelViewOrtho;
texture renderTexture0;
texture renderTexture1;

sampler ColorSamp0 {
    Texture = renderTexture0;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
    AddressW = Clamp;
};

sampler ColorSamp1 {
    Texture = renderTexture1;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
    AddressW = Clamp;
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

fragmentprogram add_fs <<<
#version 330 core
uniform sampler2D ColorSamp0;
uniform sampler2D ColorSamp1;
in vec2 uv;
out vec4 colour;
void main() { colour = texture(ColorSamp0, uv) + texture(ColorSamp1, uv); }
>>>

technique myadd {
    pass P0 {
        Lighting = false;
        VertexProgram = quad_vs;
        FragmentProgram = add_fs;
    }
}
