// Blend: merges the four scene layers. The two body layers (2 and 3, the two windings) are
// averaged; the strand glow (1) is masked by the depth-tested strand squares (0) and tinted by
// "strandTint"; the strands are then laid over the bodies where they are brighter, and added.
float4x4 modelViewOrtho;
float4 strandTint;
texture renderTexture0;
texture renderTexture1;
texture renderTexture2;
texture renderTexture3;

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

sampler ColorSamp2 {
    Texture = renderTexture2;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
    AddressW = Clamp;
};

sampler ColorSamp3 {
    Texture = renderTexture3;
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

fragmentprogram blend_fs <<<
#version 330 core
uniform sampler2D ColorSamp0;
uniform sampler2D ColorSamp1;
uniform sampler2D ColorSamp2;
uniform sampler2D ColorSamp3;
uniform vec4 strandTint;
in vec2 uv;
out vec4 colour;
void main() {
    vec4 bodies = (texture(ColorSamp2, uv) + texture(ColorSamp3, uv)) * 0.5;
    vec4 strands = texture(ColorSamp0, uv) * texture(ColorSamp1, uv) * strandTint;
    colour = strands + max(bodies, strands);
}
>>>

technique myblend {
    pass P0 {
        Lighting = false;
        VertexProgram = quad_vs;
        FragmentProgram = blend_fs;
    }
}
