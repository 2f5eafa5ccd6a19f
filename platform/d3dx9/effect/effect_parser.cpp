// Effect-file parser: recursive descent over the tokens, then cross-checks between the parts
// (samplers name declared textures, passes name declared programs of the right stage).
#include "effect/effect_description.h"
#include "effect/effect_states.h"
#include "effect/effect_tokens.h"

#include <charconv>
#include <string_view>

namespace driftglow::d3dx9 {
namespace {

struct TypeName {
    std::string_view name;
    EffectParameterType type;
};

constexpr TypeName kTypeNames[] = {
    {"float", EffectParameterType::Float},       {"float2", EffectParameterType::Float2},
    {"float3", EffectParameterType::Float3},     {"float4", EffectParameterType::Float4},
    {"float4x4", EffectParameterType::Float4x4}, {"texture", EffectParameterType::Texture},
};

// Arrays larger than this are refused; the uniform space of a GL 3.3 program is far smaller anyway.
constexpr unsigned long kMaxArrayLength = 256;

class Parser {
public:
    explicit Parser(std::string_view text) : tokens_(text) { advance(); }

    bool parse(EffectDescription& description) {
        while (token_.kind != TokenKind::End) {
            if (!parseItem()) {
                return false;
            }
        }
        if (description_.techniques.empty()) {
            fail(token_.line, "the effect declares no technique");
        } else {
            checkReferences();
        }
        if (failed_) {
            return false;
        }
        description = std::move(description_);
        return true;
    }

    const EffectParseError& error() const { return error_; }

private:
    void advance() { token_ = tokens_.next(); }

    bool fail(int line, std::string message) {
        if (!failed_) {
            failed_ = true;
            error_ = {line, std::move(message)};
        }
        return false;
    }

    bool failAtToken(const std::string& expected) {
        if (token_.kind == TokenKind::Invalid) {
            return fail(token_.line, token_.text);
        }
        return fail(token_.line, "expected " + expected + " but found \"" + token_.text + "\"");
    }

    bool isSymbol(char symbol) const { return token_.kind == TokenKind::Symbol && token_.text[0] == symbol; }

    bool expectSymbol(char symbol) {
        if (!isSymbol(symbol)) {
            return failAtToken(std::string("'") + symbol + "'");
        }
        advance();
        return true;
    }

    bool expectIdentifier(std::string& out, const std::string& what) {
        if (token_.kind != TokenKind::Identifier) {
            return failAtToken(what);
        }
        out = token_.text;
        advance();
        return true;
    }

    bool expectFloat(float& out) {
        const std::string& text = token_.text;
        const char* end = text.data() + text.size();
        if (token_.kind != TokenKind::Number || std::from_chars(text.data(), end, out).ptr != end) {
            return failAtToken("a number");
        }
        advance();
        return true;
    }

    bool expectUnsigned(unsigned long& out, const std::string& what) {
        std::string_view digits = token_.text;
        int base = 10;
        if (digits.size() > 2 && (digits.substr(0, 2) == "0x" || digits.substr(0, 2) == "0X")) {
            digits.remove_prefix(2);
            base = 16;
        }
        const char* end = digits.data() + digits.size();
        if (token_.kind != TokenKind::Number || std::from_chars(digits.data(), end, out, base).ptr != end) {
            return failAtToken(what);
        }
        advance();
        return true;
    }

    // A name must be new among parameters, samplers, programs or techniques alike.
    bool checkNewName(const std::string& name, int line) {
        auto taken = [&](const auto& items) {
            for (const auto& item : items) {
                if (item.name == name) {
                    return true;
                }
            }
            return false;
        };
        if (taken(description_.parameters) || taken(description_.samplers) || taken(description_.programs) ||
            taken(description_.techniques)) {
            return fail(line, "\"" + name + "\" is declared twice");
        }
        return true;
    }

    bool skipOptionalSemicolon() {
        if (isSymbol(';')) {
            advance();
        }
        return true;
    }

    bool parseItem() {
        if (token_.kind != TokenKind::Identifier) {
            return failAtToken("a declaration");
        }
        const std::string keyword = token_.text;
        for (const TypeName& type : kTypeNames) {
            if (keyword == type.name) {
                return parseParameter(type.type);
            }
        }
        if (keyword == "sampler") {
            return parseSampler();
        }
        if (keyword == "vertexprogram") {
            return parseProgram(ProgramStage::Vertex);
        }
        if (keyword == "fragmentprogram") {
            return parseProgram(ProgramStage::Fragment);
        }
        if (keyword == "technique") {
            return parseTechnique();
        }
        return failAtToken("a type, \"sampler\", \"vertexprogram\", \"fragmentprogram\" or \"technique\"");
    }

    bool parseParameter(EffectParameterType type) {
        EffectParameterDesc parameter;
        parameter.type = type;
        parameter.line = token_.line;
        advance();
        if (!expectIdentifier(parameter.name, "a parameter name") || !checkNewName(parameter.name, parameter.line)) {
            return false;
        }
        if (isSymbol('[')) {
            advance();
            unsigned long length = 0;
            if (!expectUnsigned(length, "an array length") || !expectSymbol(']')) {
                return false;
            }
            if (length == 0 || length > kMaxArrayLength || type == EffectParameterType::Texture) {
                return fail(parameter.line, "array length of \"" + parameter.name + "\" is not allowed");
            }
            parameter.arrayLength = static_cast<UINT>(length);
        }
        const std::size_t count =
            std::size_t{FloatsPerElement(type)} * (parameter.arrayLength == 0 ? 1 : parameter.arrayLength);
        parameter.initial.assign(count, 0.0f);
        if (isSymbol('=')) {
            advance();
            if (!parseInitialValue(parameter)) {
                return false;
            }
        }
        if (!expectSymbol(';')) {
            return false;
        }
        description_.parameters.push_back(std::move(parameter));
        return true;
    }

    bool parseInitialValue(EffectParameterDesc& parameter) {
        std::vector<float> values;
        const bool braced = isSymbol('{');
        if (braced) {
            advance();
        }
        do {
            if (!values.empty()) {
                advance();  // the comma
            }
            float value = 0;
            if (!expectFloat(value)) {
                return false;
            }
            values.push_back(value);
        } while (braced && isSymbol(','));
        if (braced && !expectSymbol('}')) {
            return false;
        }
        if (parameter.type == EffectParameterType::Texture || values.size() != parameter.initial.size()) {
            return fail(parameter.line, "\"" + parameter.name + "\" needs " + std::to_string(parameter.initial.size()) +
                                            " initial values");
        }
        parameter.initial = std::move(values);
        return true;
    }

    // "Name = value;" lines of a sampler or pass body, up to and including the closing brace.
    template <typename Assign>
    bool parseAssignments(Assign assign) {
        if (!expectSymbol('{')) {
            return false;
        }
        while (!isSymbol('}')) {
            std::string name;
            const int line = token_.line;
            if (!expectIdentifier(name, "a state name or '}'") || !expectSymbol('=') || !assign(name, line) ||
                !expectSymbol(';')) {
                return false;
            }
        }
        advance();
        return skipOptionalSemicolon();
    }

    bool parseStateValue(StateValueKind kind, const std::string& name, DWORD& value) {
        if (kind == StateValueKind::Colour) {
            unsigned long colour = 0;
            if (!expectUnsigned(colour, "a colour such as 0xAARRGGBB for " + name)) {
                return false;
            }
            if (colour > 0xFFFFFFFFul) {
                return fail(token_.line, "colour of " + name + " is out of range");
            }
            value = static_cast<DWORD>(colour);
            return true;
        }
        const std::optional<DWORD> word =
            token_.kind == TokenKind::Identifier ? StateValueFromWord(kind, token_.text) : std::nullopt;
        if (!word) {
            return failAtToken("a value for " + name);
        }
        value = *word;
        advance();
        return true;
    }

    bool parseSampler() {
        EffectSamplerDesc sampler;
        sampler.line = token_.line;
        advance();
        if (!expectIdentifier(sampler.name, "a sampler name") || !checkNewName(sampler.name, sampler.line)) {
            return false;
        }
        const bool parsed = parseAssignments([&](const std::string& name, int line) {
            if (EqualsIgnoringCase(name, "Texture")) {
                return expectIdentifier(sampler.texture, "a texture parameter name");
            }
            const SamplerStateName* state = FindSamplerState(name);
            DWORD value = 0;
            if (state == nullptr) {
                return fail(line, "unknown sampler state \"" + name + "\"");
            }
            if (!parseStateValue(state->kind, name, value)) {
                return false;
            }
            sampler.states.emplace_back(state->state, value);
            return true;
        });
        if (!parsed) {
            return false;
        }
        if (sampler.texture.empty()) {
            return fail(sampler.line, "sampler \"" + sampler.name + "\" names no texture");
        }
        description_.samplers.push_back(std::move(sampler));
        return true;
    }

    bool parseProgram(ProgramStage stage) {
        EffectProgramDesc program;
        program.stage = stage;
        program.line = token_.line;
        advance();
        if (!expectIdentifier(program.name, "a program name") || !checkNewName(program.name, program.line)) {
            return false;
        }
        if (token_.kind != TokenKind::ProgramBody) {
            return failAtToken("\"<<<\" and the program text");
        }
        program.source = token_.text;
        program.firstLine = token_.line;
        advance();
        description_.programs.push_back(std::move(program));
        return true;
    }

    bool parsePass(EffectPassDesc& pass) {
        pass.line = token_.line;
        advance();
        if (!expectIdentifier(pass.name, "a pass name")) {
            return false;
        }
        const bool parsed = parseAssignments([&](const std::string& name, int line) {
            if (EqualsIgnoringCase(name, "VertexProgram")) {
                return expectIdentifier(pass.vertexProgram, "a program name");
            }
            if (EqualsIgnoringCase(name, "FragmentProgram")) {
                return expectIdentifier(pass.fragmentProgram, "a program name");
            }
            const RenderStateName* state = FindRenderState(name);
            DWORD value = 0;
            if (state == nullptr) {
                return fail(line, "unknown pass state \"" + name + "\"");
            }
            if (!parseStateValue(state->kind, name, value)) {
                return false;
            }
            pass.states.emplace_back(state->state, value);
            return true;
        });
        if (parsed && (pass.vertexProgram.empty() || pass.fragmentProgram.empty())) {
            return fail(pass.line, "pass \"" + pass.name + "\" needs a VertexProgram and a FragmentProgram");
        }
        return parsed;
    }

    bool parseTechnique() {
        EffectTechniqueDesc technique;
        technique.line = token_.line;
        advance();
        if (!expectIdentifier(technique.name, "a technique name") || !checkNewName(technique.name, technique.line) ||
            !expectSymbol('{')) {
            return false;
        }
        while (token_.kind == TokenKind::Identifier && token_.text == "pass") {
            EffectPassDesc pass;
            if (!parsePass(pass)) {
                return false;
            }
            technique.passes.push_back(std::move(pass));
        }
        if (technique.passes.empty()) {
            return failAtToken("\"pass\"");
        }
        if (!expectSymbol('}')) {
            return false;
        }
        description_.techniques.push_back(std::move(technique));
        return skipOptionalSemicolon();
    }

    const EffectParameterDesc* findParameter(const std::string& name) const {
        for (const EffectParameterDesc& parameter : description_.parameters) {
            if (parameter.name == name) {
                return &parameter;
            }
        }
        return nullptr;
    }

    bool checkProgram(const EffectPassDesc& pass, const std::string& name, ProgramStage stage) {
        for (const EffectProgramDesc& program : description_.programs) {
            if (program.name == name) {
                return program.stage == stage ||
                       fail(pass.line, "\"" + name + "\" is not a " +
                                           (stage == ProgramStage::Vertex ? "vertex" : "fragment") + " program");
            }
        }
        return fail(pass.line, "pass \"" + pass.name + "\" names the unknown program \"" + name + "\"");
    }

    bool checkReferences() {
        for (const EffectSamplerDesc& sampler : description_.samplers) {
            const EffectParameterDesc* texture = findParameter(sampler.texture);
            if (texture == nullptr || texture->type != EffectParameterType::Texture) {
                return fail(sampler.line, "sampler \"" + sampler.name + "\" names \"" + sampler.texture +
                                              "\", which is not a texture parameter");
            }
        }
        for (const EffectTechniqueDesc& technique : description_.techniques) {
            for (const EffectPassDesc& pass : technique.passes) {
                if (!checkProgram(pass, pass.vertexProgram, ProgramStage::Vertex) ||
                    !checkProgram(pass, pass.fragmentProgram, ProgramStage::Fragment)) {
                    return false;
                }
            }
        }
        return true;
    }

    EffectTokenizer tokens_;
    Token token_;
    EffectDescription description_;
    EffectParseError error_;
    bool failed_ = false;
};

}  // namespace

UINT FloatsPerElement(EffectParameterType type) {
    switch (type) {
    case EffectParameterType::Float: return 1;
    case EffectParameterType::Float2: return 2;
    case EffectParameterType::Float3: return 3;
    case EffectParameterType::Float4: return 4;
    case EffectParameterType::Float4x4: return 16;
    case EffectParameterType::Texture: return 0;
    }
    return 0;
}

bool ParseEffect(const char* text, std::size_t size, EffectDescription& description, EffectParseError& error) {
    description = EffectDescription{};
    // Text embedded as a C string may carry its terminating zeros along.
    while (size > 0 && text[size - 1] == '\0') {
        --size;
    }
    Parser parser(std::string_view(text, size));
    if (!parser.parse(description)) {
        error = parser.error();
        return false;
    }
    return true;
}

}  // namespace driftglow::d3dx9
