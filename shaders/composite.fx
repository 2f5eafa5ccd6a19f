// Composite: the scene with its glow over the background gradient, plus the particles, into the
// back buffer. v runs from 0 at the top of the screen to 1 at the bottom; the gradient goes from
// "gradientTop" at the top to "gradientBottom" at the bottom and is scaled by the light setting
// (flight).
// Bright parts of the scene cover the background, dark parts let it through, and particles weigh
// 0.5 at the top up to 1.5 at the bottom.
float4x4 modelViewOrtho;
float flight;
float4 gradientTop;
float4 gradientBottom;
texture renderTexture0;
texture renderTexture2;

sampler ColorSamp0 {
    Texture = renderTexture0;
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

vertexprogram composite_vs <<<
#version 330 core
in vec4 POSITION0;
in vec4 COLOR0;
in vec4 TEXCOORD0;
uniform mat4 modelViewOrtho;
out vec2 uv;
out vec4 diffuse;
void main() {
    gl_Position = POSITION0 * modelViewOrtho;
    uv = TEXCOORD0.xy;
    diffuse = COLOR0;
}
>>>

fragmentprogram composite_fs <<<
#version 330 core
uniform sampler2D ColorSamp0;
uniform sampler2D ColorSamp2;
uniform float flight;
uniform vec4 gradientTop;
uniform vec4 gradientBottom;
in vec2 uv;
in vec4 diffuse;
out vec4 colour;
void main() {
    float v = uv.y;
    vec4 gradient = (v * gradientBottom + (1.0 - v) * gradientTop) * flight;
    vec4 scene = texture(ColorSamp0, uv);
    vec4 particles = texture(ColorSamp2, uv);
    colour = 0.5 * scene + (scene * scene + (1.0 - scene) * gradient) + particles * (v + 0.5);
}
>>>

technique myadd {
    pass P0 {
        AlphaBlendEnable = true;
        CullMode = None;
        Lighting = false;
        VertexProgram = composite_vs;
        FragmentProgram = composite_fs;
    }
}
