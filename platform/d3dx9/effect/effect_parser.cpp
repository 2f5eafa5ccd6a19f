// Effect-file parser: recursive descent over the tokens, then cross-checks between the parts
// (samplers name declared textures, passes name declared programs of the right stage).
#include "effect/effect_description.h"
#include "effect/effect_states.h"
#include "effect/effect_tokens.h"

#include <charconv>
#include <string_view>

namespace driftglow::d3dx9 {
namespace {

// Turns effect text into an EffectDescription, or into one error with its line. ParseEffect runs a
// Parser, whose ParseItem looks at the keyword in token_ and calls the method for that kind of
// item; each method reads its tokens and appends the finished item to description_. A false result
// travels straight up through the callers, while error_ keeps the message. References between
// items are checked after the last token, so an item may be used before it is declared. The caller
// gets the description only if everything succeeded.
struct TypeName {
    std::string_view name;
    EffectParameterType type;
};

// Looked up by whole word and exact case, so "float4" does not match "float4x4" and the order of
// the entries does not matter.
constexpr TypeName kTypeNames[] = {
    {"float", EffectParameterType::Float},       {"float2", EffectParameterType::Float2},
    {"float3", EffectParameterType::Float3},     {"float4", EffectParameterType::Float4},
    {"float4x4", EffectParameterType::Float4x4}, {"texture", EffectParameterType::Texture},
};

// Arrays larger than this are refused; the uniform space of a GL 3.3 program is far smaller anyway.
constexpr unsigned long kMaxArrayLength = 256;

// token_ is always the next token not yet consumed; the constructor reads the first one. The
// Expect methods step past a token only when it fits, so after a failure token_ still shows the
// offending text for the message. A Parser serves one parse, because Parse moves its description_
// away.
class Parser {
public:
    explicit Parser(std::string_view text) : tokens_(text) { Advance(); }

    bool Parse(EffectDescription& description) {
        while (token_.kind != TokenKind::End) {
            if (!ParseItem()) {
                return false;
            }
        }
        if (description_.techniques.empty()) {
            Fail(token_.line, "the effect declares no technique");
        } else {
            // The result can be ignored, since a failed check has set failed_, which is tested
            // next.
            CheckReferences();
        }
        if (failed_) {
            return false;
        }
        description = std::move(description_);
        return true;
    }

    const EffectParseError& Error() const { return error_; }

private:
    void Advance() { token_ = tokens_.Next(); }

    // Keeps the first error only; a later call changes nothing. It returns false in every case, so
    // callers can write "return Fail(...)".
    bool Fail(int line, std::string message) {
        if (!failed_) {
            failed_ = true;
            error_ = {line, std::move(message)};
        }
        return false;
    }

    bool FailAtToken(const std::string& expected) {
        // For an invalid token, text already holds the message to show. Other tokens are quoted,
        // as in: expected ';' but found "}".
        if (token_.kind == TokenKind::Invalid) {
            return Fail(token_.line, token_.text);
        }
        return Fail(token_.line, "expected " + expected + " but found \"" + token_.text + "\"");
    }

    bool IsSymbol(char symbol) const { return token_.kind == TokenKind::Symbol && token_.text[0] == symbol; }

    bool ExpectSymbol(char symbol) {
        if (!IsSymbol(symbol)) {
            return FailAtToken(std::string("'") + symbol + "'");
        }
        Advance();
        return true;
    }

    bool ExpectIdentifier(std::string& out, const std::string& what) {
        if (token_.kind != TokenKind::Identifier) {
            return FailAtToken(what);
        }
        out = token_.text;
        Advance();
        return true;
    }

    bool ExpectFloat(float& out) {
        const std::string& text = token_.text;
        const char* end = text.data() + text.size();
        // from_chars stops at the first character that does not belong to the number. Unless it
        // stopped at the end of the token, something is left over and the token is refused.
        if (token_.kind != TokenKind::Number || std::from_chars(text.data(), end, out).ptr != end) {
            return FailAtToken("a number");
        }
        Advance();
        return true;
    }

    bool ExpectUnsigned(unsigned long& out, const std::string& what) {
        std::string_view digits = token_.text;
        int base = 10;
        // from_chars does not accept a "0x" prefix, so it is cut off and base 16 chosen: "0xFF"
        // becomes "FF" and gives 255. A bare "0x" stays decimal, stops at the x and is refused. A
        // minus sign is refused too, as the result type is unsigned.
        if (digits.size() > 2 && (digits.substr(0, 2) == "0x" || digits.substr(0, 2) == "0X")) {
            digits.remove_prefix(2);
            base = 16;
        }
        const char* end = digits.data() + digits.size();
        if (token_.kind != TokenKind::Number || std::from_chars(digits.data(), end, out, base).ptr != end) {
            return FailAtToken(what);
        }
        Advance();
        return true;
    }

    // A name must be new among parameters, samplers, programs or techniques alike.
    bool CheckNewName(const std::string& name, int line) {
        // Generic because the four lists hold different types that have only the member name in
        // common.
        auto taken = [&](const auto& items) {
            for (const auto& item : items) {
                if (item.name == name) {
                    return true;
                }
            }
            return false;
        };
        // One name space for all four kinds lets the other code look items up by name and take the
        // first match. Pass names are not checked.
        if (taken(description_.parameters) || taken(description_.samplers) || taken(description_.programs) ||
            taken(description_.techniques)) {
            return Fail(line, "\"" + name + "\" is declared twice");
        }
        return true;
    }

    // Returns true in every case so that it can end a parse method's return statement.
    bool SkipOptionalSemicolon() {
        if (IsSymbol(';')) {
            Advance();
        }
        return true;
    }

    // The methods called from here start with token_ still on the keyword: they take the item's
    // line from it and then step past it.
    bool ParseItem() {
        if (token_.kind != TokenKind::Identifier) {
            return FailAtToken("a declaration");
        }
        const std::string keyword = token_.text;
        for (const TypeName& type : kTypeNames) {
            if (keyword == type.name) {
                return ParseParameter(type.type);
            }
        }
        if (keyword == "sampler") {
            return ParseSampler();
        }
        if (keyword == "vertexprogram") {
            return ParseProgram(ProgramStage::Vertex);
        }
        if (keyword == "fragmentprogram") {
            return ParseProgram(ProgramStage::Fragment);
        }
        if (keyword == "technique") {
            return ParseTechnique();
        }
        return FailAtToken("a type, \"sampler\", \"vertexprogram\", \"fragmentprogram\" or \"technique\"");
    }

    bool ParseParameter(EffectParameterType type) {
        EffectParameterDesc parameter;
        parameter.type = type;
        parameter.line = token_.line;
        Advance();
        if (!ExpectIdentifier(parameter.name, "a parameter name") || !CheckNewName(parameter.name, parameter.line)) {
            return false;
        }
        if (IsSymbol('[')) {
            Advance();
            unsigned long length = 0;
            if (!ExpectUnsigned(length, "an array length") || !ExpectSymbol(']')) {
                return false;
            }
            // Length 0 has to be refused because arrayLength 0 already means a single value. The
            // upper limit also keeps the float count below small.
            if (length == 0 || length > kMaxArrayLength || type == EffectParameterType::Texture) {
                return Fail(parameter.line, "array length of \"" + parameter.name + "\" is not allowed");
            }
            parameter.arrayLength = static_cast<UINT>(length);
        }
        // float4x4 name[3] gives 16 x 3 = 48 floats, a plain float gives 1 and a texture gives 0.
        const std::size_t count =
            std::size_t{FloatsPerElement(type)} * (parameter.arrayLength == 0 ? 1 : parameter.arrayLength);
        // Gives the list its full size even without an initial value; ParseInitialValue compares
        // against this size.
        parameter.initial.assign(count, 0.0f);
        if (IsSymbol('=')) {
            Advance();
            if (!ParseInitialValue(parameter)) {
                return false;
            }
        }
        if (!ExpectSymbol(';')) {
            return false;
        }
        description_.parameters.push_back(std::move(parameter));
        return true;
    }

    // Reads one bare number or a flat list in braces, then demands exactly as many values as the
    // parameter holds. float4 c = {1, 0, 0, 1}; fits with 4, while float2 v = 1; is refused with 1
    // instead of 2. A matrix takes 16 numbers in one list, without inner braces.
    bool ParseInitialValue(EffectParameterDesc& parameter) {
        std::vector<float> values;
        const bool braced = IsSymbol('{');
        if (braced) {
            Advance();
        }
        // From the second round on, token_ is the comma that kept the loop going. A number must
        // follow it, so "{}" and a trailing comma are both refused.
        do {
            if (!values.empty()) {
                Advance();  // the comma
            }
            float value = 0;
            if (!ExpectFloat(value)) {
                return false;
            }
            values.push_back(value);
        } while (braced && IsSymbol(','));
        if (braced && !ExpectSymbol('}')) {
            return false;
        }
        if (parameter.type == EffectParameterType::Texture || values.size() != parameter.initial.size()) {
            return Fail(parameter.line, "\"" + parameter.name + "\" needs " + std::to_string(parameter.initial.size()) +
                                            " initial values");
        }
        parameter.initial = std::move(values);
        return true;
    }

    // "Name = value;" lines of a sampler or pass body, up to and including the closing brace.
    template <typename Assign>
    bool ParseAssignments(Assign assign) {
        if (!ExpectSymbol('{')) {
            return false;
        }
        // assign is called with token_ on the value and must leave it on the semicolon, or report
        // an error and return false. Text that ends before the closing brace fails in
        // ExpectIdentifier, so the loop cannot run on. A state may be named twice; both entries
        // are kept in file order.
        while (!IsSymbol('}')) {
            std::string name;
            const int line = token_.line;
            if (!ExpectIdentifier(name, "a state name or '}'") || !ExpectSymbol('=') || !assign(name, line) ||
                !ExpectSymbol(';')) {
                return false;
            }
        }
        Advance();
        return SkipOptionalSemicolon();
    }

    bool ParseStateValue(StateValueKind kind, const std::string& name, DWORD& value) {
        if (kind == StateValueKind::Colour) {
            unsigned long colour = 0;
            if (!ExpectUnsigned(colour, "a colour such as 0xAARRGGBB for " + name)) {
                return false;
            }
            // Where unsigned long has 64 bits, 0x100000000 can be read, and the cast to DWORD
            // would turn it into 0.
            if (colour > 0xFFFFFFFFul) {
                return Fail(token_.line, "colour of " + name + " is out of range");
            }
            value = static_cast<DWORD>(colour);
            return true;
        }
        // A token that is no identifier and a word that is unknown for this kind both end up as an
        // empty result and share one error message.
        const std::optional<DWORD> word =
            token_.kind == TokenKind::Identifier ? StateValueFromWord(kind, token_.text) : std::nullopt;
        if (!word) {
            return FailAtToken("a value for " + name);
        }
        value = *word;
        Advance();
        return true;
    }

    bool ParseSampler() {
        EffectSamplerDesc sampler;
        sampler.line = token_.line;
        Advance();
        if (!ExpectIdentifier(sampler.name, "a sampler name") || !CheckNewName(sampler.name, sampler.line)) {
            return false;
        }
        const bool parsed = ParseAssignments([&](const std::string& name, int line) {
            // Handled ahead of the state table because its value is the name of a parameter.
            // Whether that parameter exists is left to CheckReferences.
            if (EqualsIgnoringCase(name, "Texture")) {
                return ExpectIdentifier(sampler.texture, "a texture parameter name");
            }
            const SamplerStateName* state = FindSamplerState(name);
            DWORD value = 0;
            if (state == nullptr) {
                return Fail(line, "unknown sampler state \"" + name + "\"");
            }
            if (!ParseStateValue(state->kind, name, value)) {
                return false;
            }
            sampler.states.emplace_back(state->state, value);
            return true;
        });
        if (!parsed) {
            return false;
        }
        if (sampler.texture.empty()) {
            return Fail(sampler.line, "sampler \"" + sampler.name + "\" names no texture");
        }
        // The order of declaration matters: the effect object uses a sampler's index as its stage,
        // so the first sampler gets stage 0.
        description_.samplers.push_back(std::move(sampler));
        return true;
    }

    bool ParseProgram(ProgramStage stage) {
        EffectProgramDesc program;
        program.stage = stage;
        program.line = token_.line;
        Advance();
        if (!ExpectIdentifier(program.name, "a program name") || !CheckNewName(program.name, program.line)) {
            return false;
        }
        if (token_.kind != TokenKind::ProgramBody) {
            return FailAtToken("\"<<<\" and the program text");
        }
        program.source = token_.text;
        // The body token carries the line where the GLSL text starts, while program.line is that
        // of the keyword. The first feeds the "#line" directive, the second the link error
        // message.
        program.firstLine = token_.line;
        Advance();
        description_.programs.push_back(std::move(program));
        return true;
    }

    bool ParsePass(EffectPassDesc& pass) {
        pass.line = token_.line;
        Advance();
        if (!ExpectIdentifier(pass.name, "a pass name")) {
            return false;
        }
        // The two program keys only store names here; their existence and stage are checked at the
        // end. If a key appears twice, the later name replaces the earlier one.
        const bool parsed = ParseAssignments([&](const std::string& name, int line) {
            if (EqualsIgnoringCase(name, "VertexProgram")) {
                return ExpectIdentifier(pass.vertexProgram, "a program name");
            }
            if (EqualsIgnoringCase(name, "FragmentProgram")) {
                return ExpectIdentifier(pass.fragmentProgram, "a program name");
            }
            const RenderStateName* state = FindRenderState(name);
            DWORD value = 0;
            if (state == nullptr) {
                return Fail(line, "unknown pass state \"" + name + "\"");
            }
            if (!ParseStateValue(state->kind, name, value)) {
                return false;
            }
            pass.states.emplace_back(state->state, value);
            return true;
        });
        // Both names are required, because a pass is always linked from a vertex and a fragment
        // program.
        if (parsed && (pass.vertexProgram.empty() || pass.fragmentProgram.empty())) {
            return Fail(pass.line, "pass \"" + pass.name + "\" needs a VertexProgram and a FragmentProgram");
        }
        return parsed;
    }

    bool ParseTechnique() {
        EffectTechniqueDesc technique;
        technique.line = token_.line;
        Advance();
        if (!ExpectIdentifier(technique.name, "a technique name") || !CheckNewName(technique.name, technique.line) ||
            !ExpectSymbol('{')) {
            return false;
        }
        // Ends at the first token that is not "pass". That token must be the closing brace, and at
        // least one pass must have come before it.
        while (token_.kind == TokenKind::Identifier && token_.text == "pass") {
            EffectPassDesc pass;
            if (!ParsePass(pass)) {
                return false;
            }
            technique.passes.push_back(std::move(pass));
        }
        if (technique.passes.empty()) {
            return FailAtToken("\"pass\"");
        }
        if (!ExpectSymbol('}')) {
            return false;
        }
        description_.techniques.push_back(std::move(technique));
        return SkipOptionalSemicolon();
    }

    const EffectParameterDesc* FindParameter(const std::string& name) const {
        for (const EffectParameterDesc& parameter : description_.parameters) {
            if (parameter.name == name) {
                return &parameter;
            }
        }
        return nullptr;
    }

    bool CheckProgram(const EffectPassDesc& pass, const std::string& name, ProgramStage stage) {
        for (const EffectProgramDesc& program : description_.programs) {
            if (program.name == name) {
                // Names are unique, so the first match settles the question: either the stage fits
                // or the error is reported at the line of the pass.
                return program.stage == stage ||
                       Fail(pass.line, "\"" + name + "\" is not a " +
                                           (stage == ProgramStage::Vertex ? "vertex" : "fragment") + " program");
            }
        }
        return Fail(pass.line, "pass \"" + pass.name + "\" names the unknown program \"" + name + "\"");
    }

    // The effect object relies on these checks: it expects one texture parameter for each sampler
    // and a declared program behind each name in a pass.
    bool CheckReferences() {
        for (const EffectSamplerDesc& sampler : description_.samplers) {
            const EffectParameterDesc* texture = FindParameter(sampler.texture);
            if (texture == nullptr || texture->type != EffectParameterType::Texture) {
                return Fail(sampler.line, "sampler \"" + sampler.name + "\" names \"" + sampler.texture +
                                              "\", which is not a texture parameter");
            }
        }
        for (const EffectTechniqueDesc& technique : description_.techniques) {
            for (const EffectPassDesc& pass : technique.passes) {
                if (!CheckProgram(pass, pass.vertexProgram, ProgramStage::Vertex) ||
                    !CheckProgram(pass, pass.fragmentProgram, ProgramStage::Fragment)) {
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
    // Reached only by a value outside the enumeration, which then counts as holding no floats.
    return 0;
}

// Trailing zero bytes are cut from the size alone, the text is not changed: 3 characters and 2
// zeros go in as size 5 and are parsed as 3. Text that is empty after this is refused, since it
// declares no technique.
bool ParseEffect(const char* text, std::size_t size, EffectDescription& description, EffectParseError& error) {
    // Clears earlier content first. Parse writes to description only on success, so it stays empty
    // after a failure.
    description = EffectDescription{};
    // Text embedded as a C string may carry its terminating zeros along.
    while (size > 0 && text[size - 1] == '\0') {
        --size;
    }
    Parser parser(std::string_view(text, size));
    if (!parser.Parse(description)) {
        error = parser.Error();
        return false;
    }
    return true;
}

}  // namespace driftglow::d3dx9
