// The effect file parser: a complete file becomes the expected description, every kind of
// mistake is refused with its line, and program text is prepared with file line numbers.
#include "effect/effect_description.h"
#include "effect/effect_glsl.h"

#include <gtest/gtest.h>

#include <string>

namespace driftglow::d3dx9 {
namespace {

// Checks the effect parser from both sides and then the preparation of program text. This sample
// uses each kind of declaration once or more, and ReadsACompleteFile compares the parsed
// description with it piece by piece. RefusesMistakesWithTheirLine feeds in short broken texts and
// checks the line and message of each refusal. The expected line numbers count from the comment
// that opens the sample, so adding or removing a line above a declaration shifts them.
const char kGlowEffect[] = R"(// one-sided blur
float4x4 modelViewOrtho;
float t01 = -0.003;
float4 green = {0.25, 0.5, 0.75, 1};
float4x4 m_ms[9];
texture renderTexture0;

sampler ColorSamp0 {
    Texture = renderTexture0;
    MinFilter = Linear; MagFilter = linear; MipFilter = Point;
    AddressU = Border; AddressV = Clamp;
    BorderColor = 0x80FF0000;
};

vertexprogram quad_vs <<<
#version 330 core
void main() { gl_Position = vec4(0.0); }
>>>

fragmentprogram glow_fs <<<
#version 330 core
out vec4 c;
void main() { c = vec4(1.0); }
>>>

technique myglow {
    pass P0 {
        AlphaBlendEnable = true;
        SrcBlend = SrcColor; DestBlend = InvSrcColor;
        CullMode = None;
        Lighting = false;
        ZEnable = false; ZWriteEnable = false;
        VertexProgram = quad_vs;
        FragmentProgram = glow_fs;
    }
}
)";

TEST(EffectParser, ReadsACompleteFile) {
    EffectDescription d;
    EffectParseError error;
    // The size includes the terminating zero, as for text embedded as a C string.
    ASSERT_TRUE(ParseEffect(kGlowEffect, sizeof(kGlowEffect), d, error)) << error.line << ": " << error.message;

    ASSERT_EQ(d.parameters.size(), 5u);
    EXPECT_EQ(d.parameters[0].name, "modelViewOrtho");
    EXPECT_EQ(d.parameters[0].type, EffectParameterType::Float4x4);
    // A parameter without an initialiser starts as zeros, 16 of them for a matrix.
    EXPECT_EQ(d.parameters[0].initial, std::vector<float>(16, 0.0f));
    EXPECT_EQ(d.parameters[1].initial, std::vector<float>{-0.003f});
    EXPECT_EQ(d.parameters[2].initial, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(d.parameters[3].arrayLength, 9u);
    // An array keeps the values of all its elements in one flat list, here 9 * 16 = 144 floats.
    EXPECT_EQ(d.parameters[3].initial.size(), 9u * 16u);
    EXPECT_EQ(d.parameters[4].type, EffectParameterType::Texture);
    EXPECT_EQ(d.parameters[4].line, 6);

    ASSERT_EQ(d.samplers.size(), 1u);
    EXPECT_EQ(d.samplers[0].texture, "renderTexture0");
    using SamplerState = std::pair<D3DSAMPLERSTATETYPE, DWORD>;
    // The list is compared in file order. "Linear" and "linear" must give the same value, and the
    // Texture line is absent because it is kept as a name, not as a state.
    const std::vector<SamplerState> samplerStates = {
        {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},   {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
        {D3DSAMP_MIPFILTER, D3DTEXF_POINT},    {D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER},
        {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP}, {D3DSAMP_BORDERCOLOR, 0x80FF0000u}};
    EXPECT_EQ(d.samplers[0].states, samplerStates);

    ASSERT_EQ(d.programs.size(), 2u);
    EXPECT_EQ(d.programs[0].stage, ProgramStage::Vertex);
    EXPECT_EQ(d.programs[0].firstLine, 16);
    // The text starts after the line break behind "<<<" and keeps the one before ">>>".
    EXPECT_EQ(d.programs[0].source, "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n");
    EXPECT_EQ(d.programs[1].stage, ProgramStage::Fragment);
    EXPECT_EQ(d.programs[1].firstLine, 21);

    ASSERT_EQ(d.techniques.size(), 1u);
    EXPECT_EQ(d.techniques[0].name, "myglow");
    ASSERT_EQ(d.techniques[0].passes.size(), 1u);
    const EffectPassDesc& pass = d.techniques[0].passes[0];
    EXPECT_EQ(pass.name, "P0");
    EXPECT_EQ(pass.vertexProgram, "quad_vs");
    EXPECT_EQ(pass.fragmentProgram, "glow_fs");
    using RenderState = std::pair<D3DRENDERSTATETYPE, DWORD>;
    // The two program assignments do not appear among the states; they are checked above as names.
    const std::vector<RenderState> passStates = {{D3DRS_ALPHABLENDENABLE, TRUE},
                                                 {D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR},
                                                 {D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR},
                                                 {D3DRS_CULLMODE, D3DCULL_NONE},
                                                 {D3DRS_LIGHTING, FALSE},
                                                 {D3DRS_ZENABLE, FALSE},
                                                 {D3DRS_ZWRITEENABLE, FALSE}};
    EXPECT_EQ(pass.states, passStates);
}

// A faulty text, the line the error must name, and a fragment its message must contain, so the
// rest of the wording can change freely.
struct BrokenCase {
    std::string name;
    std::string text;
    int line;
    std::string messagePart;
};

// A minimal valid tail that the broken heads are put in front of.
const std::string kPrograms =
    "vertexprogram v <<<\n#version 330 core\n>>>\nfragmentprogram f <<<\n#version 330 core\n>>>\n";
const std::string kTechnique = "technique t { pass P0 { VertexProgram = v; FragmentProgram = f; } }\n";

TEST(EffectParser, RefusesMistakesWithTheirLine) {
    const BrokenCase cases[] = {
        {"missing semicolon", "float a\nfloat b;\n" + kPrograms + kTechnique, 2, "expected ';'"},
        {"unknown type", "\nfloat5 a;\n" + kPrograms + kTechnique, 2, "expected a type"},
        {"unexpected character", "float a;\n@\n" + kPrograms + kTechnique, 2, "unexpected character '@'"},
        {"array of length 0", "float4x4 m[0];\n" + kPrograms + kTechnique, 1, "array length"},
        {"texture array", "texture t2[2];\n" + kPrograms + kTechnique, 1, "array length"},
        {"wrong number of initial values", "float4 g = {1, 2, 3};\n" + kPrograms + kTechnique, 1, "4 initial values"},
        {"not a number", "float a = x;\n" + kPrograms + kTechnique, 1, "expected a number"},
        {"declared twice", "float a;\n\ntexture a;\n" + kPrograms + kTechnique, 3, "declared twice"},
        {"unknown sampler state", "texture x;\nsampler s {\n Texture = x;\n Wobble = 1;\n}\n" + kPrograms + kTechnique,
         4, "unknown sampler state \"Wobble\""},
        {"bad address word", "texture x;\nsampler s { Texture = x;\nAddressU = Sideways; }\n" + kPrograms + kTechnique,
         3, "a value for AddressU"},
        {"colour too large",
         "texture x;\nsampler s { Texture = x; BorderColor = 0x100000000; }\n" + kPrograms + kTechnique, 2,
         "out of range"},
        {"sampler without texture", "\nsampler s { MinFilter = Linear; }\n" + kPrograms + kTechnique, 2,
         "names no texture"},
        {"sampler of a float", "float x;\nsampler s { Texture = x; }\n" + kPrograms + kTechnique, 2,
         "not a texture parameter"},
        {"unclosed program", "vertexprogram v <<<\n#version 330 core\n" + kTechnique, 1, "closing \">>>\""},
        {"program without body", "vertexprogram v\ntechnique", 2, "\"<<<\""},
        {"unknown pass state", kPrograms + "technique t { pass P0 {\n\nBlending = true;\n} }\n", 9,
         "unknown pass state \"Blending\""},
        {"bad cull word", kPrograms + "technique t { pass P0 {\nCullMode = Both; } }\n", 8, "a value for CullMode"},
        {"pass without programs", kPrograms + "technique t {\npass P0 { CullMode = None; } }\n", 8,
         "needs a VertexProgram and a FragmentProgram"},
        {"unknown program", kPrograms + "technique t {\npass P0 { VertexProgram = v; FragmentProgram = g; } }\n", 8,
         "unknown program \"g\""},
        {"program of the wrong stage",
         kPrograms + "technique t {\npass P0 { VertexProgram = f; FragmentProgram = f; } }\n", 8,
         "not a vertex program"},
        {"technique without pass", kPrograms + "technique t {\n}\n", 8, "expected \"pass\""},
        {"unclosed technique", kPrograms + "technique t { pass P0 { VertexProgram = v; FragmentProgram = f; }\n", 8,
         "expected '}' but found \"end of file\""},
        {"no technique", "float a;\n" + kPrograms, 8, "no technique"},
        {"empty file", "", 1, "no technique"},
        {"zero byte inside", "float a;\n" + std::string(1, '\0') + "float b;\n" + kPrograms + kTechnique, 2,
         "unexpected character byte 0"},
    };
    for (const BrokenCase& c : cases) {
        EffectDescription d;
        EffectParseError error;
        // Passing the size explicitly keeps the text behind an embedded zero byte in play;
        // ReadsACompleteFile covers the zero at the very end, which is accepted.
        EXPECT_FALSE(ParseEffect(c.text.data(), c.text.size(), d, error)) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name << ": " << error.message;
        EXPECT_NE(error.message.find(c.messagePart), std::string::npos) << c.name << ": " << error.message;
        // Nothing parsed before the mistake may remain in the result: in "declared twice" the
        // first declaration of a is valid, yet the parameter list must be empty.
        EXPECT_TRUE(d.parameters.empty() && d.techniques.empty()) << c.name;
    }
}

TEST(EffectProgramSource, KeepsVersionFirstAndNumbersLinesAsInTheFile) {
    EffectProgramDesc program;
    program.source = "// quad\n#version 330 core\nin vec4 POSITION0;\nvoid main() {}\n";
    program.firstLine = 40;
    // An entry with a null name ends the list, while a null value gives a macro without a body.
    const D3DXMACRO defines[] = {{"SCALE", "2.0"}, {"GLOW", nullptr}, {nullptr, nullptr}};
    EXPECT_EQ(PrepareProgramSource(program, defines),
              "// quad\n#version 330 core\n#define SCALE 2.0\n#define GLOW\n#line 42\n"
              "in vec4 POSITION0;\nvoid main() {}\n");
    // A null list means no macros, but the #line directive is still expected.
    EXPECT_EQ(PrepareProgramSource(program, nullptr),
              "// quad\n#version 330 core\n#line 42\nin vec4 POSITION0;\nvoid main() {}\n");
}

}  // namespace
}  // namespace driftglow::d3dx9
