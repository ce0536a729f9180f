// Effect files: parsing the blocks and pass lines, assembling each stage's GLSL with the
// attribute declarations and #line directives that point compiler messages back at the file,
// and the Begin/Pass/Commit/End protocol. Backends only compile and take uniform values.
#include "Effect.h"

#include "EffectPass.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <regex>
#include <sstream>

namespace platform {

namespace {

// Put in front of every vertex stage. ClipFromD3D changes the depth range from 0..w to -w..w and
// leaves x, y and w alone: with w = 1, a z of 0 becomes -1, 0.25 becomes -0.5 and 1 stays 1.
const char* vertexPreamble = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aTexCoord;
layout(location = 4) in vec2 aTexCoord1;
vec4 ClipFromD3D(vec4 c) { return vec4(c.x, c.y, 2.0 * c.z - c.w, c.w); }
)";

// Put in front of every fragment stage; it declares the one output, so a stage that declared
// fragColor again would clash with it.
const char* fragmentPreamble = R"(#version 330 core
out vec4 fragColor;
)";

// The same white space as the stream extraction in Words: a line of a vertical tab once passed
// as text here and then held no word.
constexpr const char* Blank = " \t\r\n\v\f";

// A string of nothing but white space gives an empty one, which the parser uses to skip blank
// lines.
std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(Blank);
    if (b == std::string::npos) {
        return {};
    }
    std::size_t e = s.find_last_not_of(Blank);
    return s.substr(b, e - b + 1);
}

// Runs of white space count as one separator, so no word is ever empty; a blank string gives no
// words at all.
std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

// A leading digit is allowed, since these names only serve as keys and are not put into the GLSL.
// The lambda takes unsigned char because isalnum is undefined for negative values.
bool IsName(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Removes // and /* */ comments from one line; `inBlock` carries an open /* to the next line.
std::string StripComments(const std::string& line, bool& inBlock) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Tested first, so a // inside a block comment does not cut off the rest of the line.
        if (inBlock) {
            if (line.compare(i, 2, "*/") == 0) {
                inBlock = false;
                ++i;
            }
            continue;
        }
        if (line.compare(i, 2, "//") == 0) {
            break;
        }
        if (line.compare(i, 2, "/*") == 0) {
            inBlock = true;
            ++i;
            out += ' ';
            continue;
        }
        out += line[i];
    }
    return out;
}

// The number of the header line is kept so that Assemble can give the code its true line numbers.
struct Stage {
    int line = 0; // of the @ line; the code starts on the next
    std::string code;
};

// One pass as written. The states stay in the order of the options, and BeginPass later sets them
// in that order.
struct PassLine {
    std::string name;
    std::string vertex;
    std::string fragment;
    int line = 0;
    std::vector<std::pair<RenderState, std::uint32_t>> states;
};

struct TechniqueBlock {
    std::string name;
    int line = 0;
    std::vector<PassLine> passes;
};

// Vertex and fragment stages have separate maps, so one of each may share a name. The contents can
// be used only if the parser reported no error, because rejected input may leave partial entries.
struct ParsedFile {
    bool hasCommon = false;
    Stage common;
    std::map<std::string, Stage> vertex;
    std::map<std::string, Stage> fragment;
    std::vector<TechniqueBlock> techniques;
};

// On a word it does not know it returns false and leaves `out` as it was; ParseBlend and ParseCull
// do the same. The comparison is case-sensitive, so "On" is refused.
bool ParseOnOff(const std::string& v, std::uint32_t& out) {
    if (v == "on" || v == "off") {
        out = v == "on" ? 1 : 0;
        return true;
    }
    return false;
}

bool ParseBlend(const std::string& v, std::uint32_t& out) {
    static const std::map<std::string, std::uint32_t> names{
        {"zero", Blend::Zero},           {"one", Blend::One},
        {"srccolor", Blend::SrcColor},   {"invsrccolor", Blend::InvSrcColor},
        {"srcalpha", Blend::SrcAlpha},   {"invsrcalpha", Blend::InvSrcAlpha},
        {"destalpha", Blend::DestAlpha}, {"invdestalpha", Blend::InvDestAlpha},
        {"destcolor", Blend::DestColor}, {"invdestcolor", Blend::InvDestColor}};
    auto it = names.find(v);
    if (it == names.end()) {
        return false;
    }
    out = it->second;
    return true;
}

bool ParseCull(const std::string& v, std::uint32_t& out) {
    static const std::map<std::string, std::uint32_t> names{
        {"none", Cull::None}, {"cw", Cull::Clockwise}, {"ccw", Cull::CounterClockwise}};
    auto it = names.find(v);
    if (it == names.end()) {
        return false;
    }
    out = it->second;
    return true;
}

// Reads the file one line at a time, with the current block deciding what a line means. Errors are
// collected and parsing goes on, so the user sees all of them in one run. The error list belongs
// to the caller and must outlive the parser.
class Parser {
    enum class Block { None, Glsl, Technique };

  public:
    Parser(const std::string& path, std::vector<std::string>& errors) : path(path), errors(errors) {}

    void Error(int line, const std::string& message) {
        errors.push_back(path + ":" + std::to_string(line) + ": " + message);
    }

    ParsedFile Parse(const std::string& text) {
        ParsedFile f;
        std::istringstream in(text);
        std::string raw;
        int number = 0;
        Block block = Block::None;
        // Points into `f`, either at the common stage or at a map element. Map elements do not
        // move when others are added, so the pointer holds while the block is read.
        Stage* stage = nullptr;
        bool inComment = false;
        while (std::getline(in, raw)) {
            ++number;
            std::string trimmed = Trim(raw);
            // Tested before the block kind and the comment state, so a line starting with '@' ends
            // whatever block or comment was open before it.
            if (!trimmed.empty() && trimmed[0] == '@') {
                bool headerComment = false;
                // The '@' survives the stripping, so there is at least one word and Header may
                // read w[0]. A comment opened on the header line ends with that line, because its
                // flag is local.
                std::vector<std::string> w = Words(StripComments(trimmed, headerComment));
                inComment = false;
                stage = nullptr;
                block = Header(f, w, number, stage);
                continue;
            }
            if (block == Block::Glsl) {
                // GLSL is kept raw, with its comments and blank lines. Dropping a line here would
                // shift the compiler's line numbers away from those of the file.
                stage->code += raw;
                stage->code += '\n';
                continue;
            }
            std::string content = Trim(StripComments(raw, inComment));
            if (content.empty()) {
                continue;
            }
            if (block == Block::None) {
                Error(number,
                      "text outside a block (blocks start with @common, @vertex, @fragment or @technique)");
            } else {
                // A technique block is entered only after Header has appended its entry, so back()
                // is the technique that this line belongs to.
                PassLineOf(f.techniques.back(), content, number);
            }
        }
        // Stage names are looked up only once the whole file is read, so a technique may stand
        // above the stages it uses.
        Check(f);
        return f;
    }

  private:
    // Opens the block a header names and returns its kind. `stage` is set exactly when the result
    // is Glsl, which is what lets Parse append code without a null test.
    Block Header(ParsedFile& f, const std::vector<std::string>& w, int line, Stage*& stage) {
        const std::string& kind = w[0];
        if (kind == "@common") {
            // The error is recorded but the block still opens; otherwise each line of its body
            // would be reported as text outside a block.
            if (w.size() != 1) {
                Error(line, "@common takes no name");
            }
            if (f.hasCommon) {
                Error(line, "a second @common block");
            }
            f.hasCommon = true;
            f.common = Stage{line, {}};
            stage = &f.common;
            return Block::Glsl;
        }
        if (kind == "@vertex" || kind == "@fragment" || kind == "@technique") {
            std::string what = kind.substr(1);
            if (w.size() != 2 || !IsName(w[1])) {
                Error(line, kind + " needs one name of letters, digits and underscores");
                return Block::None;
            }
            if (kind == "@technique") {
                for (const auto& t : f.techniques) {
                    if (t.name == w[1]) {
                        Error(line, "technique '" + w[1] + "' is defined twice");
                    }
                }
                // A technique with a repeated name is added too, so that its pass lines have an
                // entry to go to and are checked as well.
                f.techniques.push_back({w[1], line, {}});
                return Block::Technique;
            }
            auto& stages = kind == "@vertex" ? f.vertex : f.fragment;
            if (stages.count(w[1])) {
                Error(line, what + " stage '" + w[1] + "' is defined twice");
            }
            stage = &stages[w[1]];
            *stage = Stage{line, {}};
            return Block::Glsl;
        }
        Error(line, "unknown block '" + kind + "' (expected @common, @vertex, @fragment or @technique)");
        return Block::None;
    }

    // Reads one line of a technique block. The caller passes trimmed text that is not empty, so
    // there is a first word to look at.
    void PassLineOf(TechniqueBlock& t, const std::string& content, int line) {
        std::vector<std::string> w = Words(content);
        if (w[0] != "pass") {
            Error(line, "expected 'pass NAME vertex=... fragment=...' in technique '" + t.name + "'");
            return;
        }
        if (w.size() < 2 || !IsName(w[1])) {
            Error(line, "a pass needs a name");
            return;
        }
        PassLine p;
        p.name = w[1];
        p.line = line;
        for (const auto& other : t.passes) {
            if (other.name == p.name) {
                Error(line, "pass '" + p.name + "' appears twice in technique '" + t.name + "'");
            }
        }
        std::set<std::string> seen;
        for (std::size_t i = 2; i < w.size(); ++i) {
            // Splits at the first '=': "src=one" gives key "src" and value "one". An empty key is
            // refused here; an empty value gets through and fails in the value check or in the
            // stage name check below.
            std::size_t eq = w[i].find('=');
            if (eq == std::string::npos || eq == 0) {
                Error(line, "option '" + w[i] + "' is not of the form key=value");
                continue;
            }
            std::string key = w[i].substr(0, eq);
            std::string value = w[i].substr(eq + 1);
            // The first use of a key stands, and a repeat is reported before its value is looked
            // at.
            if (!seen.insert(key).second) {
                Error(line, "option '" + key + "' is given twice");
                continue;
            }
            std::uint32_t v = 0;
            bool ok = true;
            if (key == "vertex") {
                p.vertex = value;
            } else if (key == "fragment") {
                p.fragment = value;
            } else if (key == "blend") {
                ok = ParseOnOff(value, v);
                p.states.push_back({RenderState::AlphaBlendEnable, v});
            } else if (key == "zwrite") {
                ok = ParseOnOff(value, v);
                p.states.push_back({RenderState::ZWriteEnable, v});
            } else if (key == "ztest") {
                ok = ParseOnOff(value, v);
                p.states.push_back({RenderState::ZEnable, v});
            } else if (key == "src") {
                ok = ParseBlend(value, v);
                p.states.push_back({RenderState::SrcBlend, v});
            } else if (key == "dest") {
                ok = ParseBlend(value, v);
                p.states.push_back({RenderState::DestBlend, v});
            } else if (key == "cull") {
                ok = ParseCull(value, v);
                p.states.push_back({RenderState::CullMode, v});
            } else {
                Error(line, "unknown pass option '" + key + "'");
                continue;
            }
            // A bad value has already left a state with value 0 in the list. It does not reach the
            // device, because one recorded error is enough for CreateFromText to give up before it
            // builds any pass.
            if (!ok) {
                Error(line, "bad value '" + value + "' for pass option '" + key + "'");
            }
        }
        if (p.vertex.empty() || p.fragment.empty()) {
            Error(line, "pass '" + p.name + "' needs vertex=NAME and fragment=NAME");
        }
        t.passes.push_back(std::move(p));
    }

    // Checks what needs the whole file. Once it passes, there is at least one technique, each
    // technique has a pass, and every stage a pass names exists. Technique(), Begin() and the at()
    // lookups in CreateFromText rely on this and test nothing again.
    void Check(const ParsedFile& f) {
        if (f.techniques.empty()) {
            errors.push_back(path + ": no @technique block");
        }
        for (const auto& t : f.techniques) {
            if (t.passes.empty()) {
                Error(t.line, "technique '" + t.name + "' has no pass");
            }
            for (const auto& p : t.passes) {
                // An empty name was already reported on the pass line, so it is skipped here to
                // avoid a second message for the same mistake.
                if (!p.vertex.empty() && !f.vertex.count(p.vertex)) {
                    Error(p.line, "unknown vertex stage '" + p.vertex + "'");
                }
                if (!p.fragment.empty() && !f.fragment.count(p.fragment)) {
                    Error(p.line, "unknown fragment stage '" + p.fragment + "'");
                }
            }
        }
    }

    std::string path;
    std::vector<std::string>& errors;
};

// The stage as the compiler sees it. Our preamble is numbered from PreambleLine on and the
// file's blocks by their lines in the file, so a compiler message's line tells which it is
// (the source-string number of #line is not reported back by every compiler).
constexpr int PreambleLine = 100000;

std::string Assemble(const char* preamble, const ParsedFile& f, const Stage& stage) {
    std::string s = preamble;
    // #version has to come before everything else in a shader, so the first #line goes in right
    // after that line and not at the very start.
    std::size_t versionEnd = s.find('\n') + 1;
    s.insert(versionEnd, "#line " + std::to_string(PreambleLine) + "\n");
    if (f.hasCommon) {
        s += "#line " + std::to_string(f.common.line + 1) + "\n";
        s += f.common.code;
    }
    s += "#line " + std::to_string(stage.line + 1) + "\n";
    s += stage.code;
    return s;
}

// Turns "0:12(5): error: ..." (Mesa) or "0(12) : error ..." (others) into
// "path:12:5: error: ..."; other lines are kept, prefixed with the file and the pass.
std::string MapLog(const std::string& log, const std::string& path, const std::string& where) {
    // The groups are source string, line, column and message; the second pattern has no column.
    // Both must match the whole log line.
    static const std::regex mesa(R"(^\s*(\d+):(\d+)\((\d+)\):\s*(.*)$)");
    static const std::regex other(R"(^\s*(\d+)\((\d+)\)\s*:\s*(.*)$)");
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (Trim(line).empty()) {
            continue;
        }
        std::smatch m;
        // Numbers from PreambleLine up belong to the preamble, which is not in the user's file. A
        // message such as "0:100002(1): error: ..." therefore falls through to the last branch and
        // is kept whole under the pass's name.
        if (std::regex_match(line, m, mesa) && std::stol(m[2]) < PreambleLine) {
            out += path + ":" + m[2].str() + ":" + m[3].str() + ": " + m[4].str() + "\n";
        } else if (std::regex_match(line, m, other) && std::stol(m[2]) < PreambleLine) {
            out += path + ":" + m[2].str() + ": " + m[3].str() + "\n";
        } else {
            out += path + ": " + where + ": " + Trim(line) + "\n";
        }
    }
    return out;
}

// Fills in the kind and the number of values in one array element, such as 9 for mat3 and 16 for
// mat4. False for a type not in the table, and ScanUniforms then passes over the whole
// declaration.
bool UniformType(const std::string& type, EffectUniform& u) {
    static const std::map<std::string, std::pair<UniformKind, int>> types{
        {"float", {UniformKind::Float, 1}},
        {"vec2", {UniformKind::Float, 2}},
        {"vec3", {UniformKind::Float, 3}},
        {"vec4", {UniformKind::Float, 4}},
        {"mat3", {UniformKind::Float, 9}},
        {"mat4", {UniformKind::Float, 16}},
        {"int", {UniformKind::Int, 1}},
        {"bool", {UniformKind::Int, 1}},
        {"sampler2D", {UniformKind::Sampler2D, 1}},
        {"samplerCube", {UniformKind::SamplerCube, 1}}};
    auto it = types.find(type);
    if (it == types.end()) {
        return false;
    }
    u.kind = it->second.first;
    u.components = it->second.second;
    return true;
}

// Declarations are read by hand: the standard library's regular expressions recurse once a
// character, and a long enough declaration in an effect file overflowed the stack.
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// What follows each "uniform" word and its white space, up to the next ';' (a '{' first, as in
// a uniform block, makes it no declaration).
std::vector<std::string> UniformDeclarations(const std::string& text) {
    static const std::string keyword = "uniform";
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = text.find(keyword, at)) != std::string::npos) {
        std::size_t body = at + keyword.size();
        // Only the whole word counts: "myuniform x" fails on the character before it, and
        // "uniform_x" on the character after it.
        if ((at > 0 && IsWordChar(text[at - 1])) || body >= text.size() || !IsSpace(text[body])) {
            ++at;
            continue;
        }
        while (body < text.size() && IsSpace(text[body])) {
            ++body;
        }
        // For "uniform vec4 a, b;" this finds the ';' and the result is "vec4 a, b". For "uniform
        // Light { vec3 p; };" it meets the '{' first, and the search goes on inside the block.
        std::size_t stop = text.find_first_of(";{", body);
        if (stop == std::string::npos || text[stop] != ';') {
            ++at;
            continue;
        }
        out.push_back(text.substr(body, stop - body));
        at = stop + 1;
    }
    return out;
}

// The text without the words lowp, mediump and highp.
std::string WithoutPrecision(const std::string& text) {
    std::string out;
    // Copies a whole word at a time, so only complete words are dropped: "highp vec4 a" becomes "
    // vec4 a", while a name like "highpass" stays.
    for (std::size_t i = 0; i < text.size();) {
        if (!IsWordChar(text[i])) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsWordChar(text[end])) {
            ++end;
        }
        std::string word = text.substr(i, end - i);
        if (word != "lowp" && word != "mediump" && word != "highp") {
            out += word;
        }
        i = end;
    }
    return out;
}

// One declared name, "name" or "name[length]" with white space around its parts. False for
// anything else, and for a length no int holds (the compiler refuses it too).
bool ReadDeclaredName(const std::string& text, EffectUniform& u) {
    std::size_t i = 0;
    auto skipSpace = [&] {
        while (i < text.size() && IsSpace(text[i])) {
            ++i;
        }
    };
    skipSpace();
    const std::size_t nameStart = i;
    while (i < text.size() && IsWordChar(text[i])) {
        ++i;
    }
    if (i == nameStart) {
        return false;
    }
    u.name = text.substr(nameStart, i - nameStart);
    u.count = 1;
    skipSpace();
    if (i < text.size() && text[i] == '[') {
        ++i;
        skipSpace();
        const std::size_t digits = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        // A length that is not written in digits, such as a constant's name, cannot be worked out
        // here, so the name is refused.
        if (i == digits) {
            return false;
        }
        // "offsets[ 3 ]" gives the name "offsets" and a count of 3. from_chars reports a number
        // too large for int as an error instead of wrapping round.
        auto [end, error] = std::from_chars(text.data() + digits, text.data() + i, u.count);
        if (error != std::errc() || end != text.data() + i) {
            return false;
        }
        // Keeps the count at 1 or more, even for a written length of 0.
        u.count = std::max(1, u.count);
        skipSpace();
        if (i >= text.size() || text[i] != ']') {
            return false;
        }
        ++i;
        skipSpace();
    }
    // Whatever is left after the name or the ']' makes this no plain declared name.
    return i == text.size();
}

} // namespace

// The result points into the pass's own list and must not be kept longer than that list.
const EffectUniform* EffectPass::Find(const std::string& name) const {
    for (const auto& u : uniforms) {
        if (u.name == name) {
            return &u;
        }
    }
    return nullptr;
}

// Lists the uniforms a piece of GLSL declares, without compiling it. Comments are taken out first,
// so a uniform that is commented out does not count. A name declared twice appears once, with its
// first type and count.
std::vector<EffectUniform> ScanUniforms(const std::string& glsl) {
    std::string text;
    {
        std::istringstream in(glsl);
        bool inComment = false;
        for (std::string line; std::getline(in, line);) {
            text += StripComments(line, inComment) + "\n";
        }
    }
    std::vector<EffectUniform> out;
    for (const std::string& declaration : UniformDeclarations(text)) {
        std::istringstream in(WithoutPrecision(declaration));
        std::string type;
        in >> type;
        EffectUniform proto;
        if (!UniformType(type, proto)) {
            continue;
        }
        std::string rest;
        std::getline(in, rest);
        std::istringstream names(rest);
        for (std::string one; std::getline(names, one, ',');) {
            // Each name starts from a copy of the shared type: "vec4 a, b[2]" gives two entries of
            // four floats, with counts 1 and 2.
            EffectUniform u = proto;
            if (!ReadDeclaredName(one, u)) {
                continue;
            }
            bool known = std::any_of(out.begin(), out.end(), [&](const auto& o) { return o.name == u.name; });
            if (!known) {
                out.push_back(u);
            }
        }
    }
    return out;
}

Effect::Effect(Device& device) : device(device) {}

// The programs are freed with the techniques right after this body, so the device must first let
// go of any of them it still points to. A program of another effect is left in place.
Effect::~Effect() {
    for (auto& t : techniques) {
        for (auto& p : t.passes) {
            if (device.effectPass == p.program.get()) {
                device.effectPass = nullptr;
            }
        }
    }
}

std::unique_ptr<Effect> Effect::CreateFromFile(Device& device, const std::string& path, Result* result,
                                               std::string* errors) {
    // Both out parameters are optional, so each is tested before it is written.
    auto fail = [&](Result r, const std::string& message) -> std::unique_ptr<Effect> {
        if (result) {
            *result = r;
        }
        if (errors) {
            *errors = message;
        }
        return nullptr;
    };
    // Binary mode passes the bytes on unchanged. Files with "\r\n" line ends still parse, because
    // Trim and Words treat '\r' as white space.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return fail(Result::NotFound, path + ": cannot open the effect file");
    }
    std::stringstream text;
    text << file.rdbuf();
    return CreateFromText(device, path, text.str(), result, errors);
}

std::unique_ptr<Effect> Effect::CreateFromText(Device& device, const std::string& path,
                                               const std::string& text, Result* result, std::string* errors) {
    auto fail = [&](Result r, const std::string& message) -> std::unique_ptr<Effect> {
        if (result) {
            *result = r;
        }
        if (errors) {
            *errors = message;
        }
        return nullptr;
    };
    std::vector<std::string> problems;
    Parser parser(path, problems);
    ParsedFile parsed = parser.Parse(text);
    // Nothing is compiled if there was any parse error; all the messages are returned together,
    // one to a line.
    if (!problems.empty()) {
        std::string all;
        for (const auto& p : problems) {
            all += p + "\n";
        }
        return fail(Result::InvalidData, all);
    }

    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Effect> effect(new Effect(device));
    effect->path = path;
    for (const auto& t : parsed.techniques) {
        TechniqueDesc td{t.name, t.line, {}};
        for (const auto& p : t.passes) {
            EffectPassSource src;
            src.technique = t.name;
            src.pass = p.name;
            // at() cannot throw here: Check has made sure that both stages of every pass exist.
            src.vertex = Assemble(vertexPreamble, parsed, parsed.vertex.at(p.vertex));
            src.fragment = Assemble(fragmentPreamble, parsed, parsed.fragment.at(p.fragment));
            src.declared = ScanUniforms(parsed.common.code + parsed.vertex.at(p.vertex).code);
            // Uniforms from the common block turn up in both scans, so only names not yet listed
            // are added. Where the stages differ on a name, the vertex stage's declaration is the
            // one kept.
            for (auto& u : ScanUniforms(parsed.common.code + parsed.fragment.at(p.fragment).code)) {
                bool known = std::any_of(src.declared.begin(), src.declared.end(),
                                         [&](const auto& o) { return o.name == u.name; });
                if (!known) {
                    src.declared.push_back(u);
                }
            }
            std::string log;
            PassDesc pd{p.name, p.vertex, p.fragment, p.line, p.states, device.CompileEffectPass(src, log)};
            // One pass that does not build fails the whole effect. The return frees the passes
            // built so far, so a caller gets either a complete effect or null, and program is not
            // null in a finished one.
            if (!pd.program) {
                std::string where = "technique " + t.name + " pass " + p.name;
                std::string message =
                    path + ":" + std::to_string(p.line) + ": " + where + " does not build\n";
                return fail(Result::InvalidData, message + MapLog(log, path, where));
            }
            // Must run before `pd` is moved away below. The bits add up over all passes: a name
            // that is a sampler in one pass and a number in another ends as 1 | 2 = 3, and
            // SetParameter then refuses both kinds.
            for (const auto& u : pd.program->Uniforms()) {
                const bool sampler = u.kind == UniformKind::Sampler2D || u.kind == UniformKind::SamplerCube;
                effect->declaredAs[u.name] |= sampler ? DeclaredAsSampler : DeclaredAsValue;
            }
            td.passes.push_back(std::move(pd));
        }
        effect->techniques.push_back(std::move(td));
    }
    if (result) {
        *result = Result::Ok;
    }
    if (errors) {
        errors->clear();
    }
    return effect;
}

// Refused between Begin and End, because the open pass index and the saved states belong to the
// technique that was current at Begin. An unknown name leaves the selection as it was.
Result Effect::SetTechnique(const std::string& name) {
    if (begun) {
        return Result::Fail;
    }
    for (std::size_t i = 0; i < techniques.size(); ++i) {
        if (techniques[i].name == name) {
            current = i;
            return Result::Ok;
        }
    }
    return Result::NotFound;
}

// There is an entry to return even before SetTechnique is called: parsing fails without a
// technique, and `current` starts at 0.
const std::string& Effect::Technique() const {
    return techniques[current].name;
}

std::vector<std::string> Effect::Techniques() const {
    std::vector<std::string> out;
    for (const auto& t : techniques) {
        out.push_back(t.name);
    }
    return out;
}

std::vector<std::string> Effect::Passes(const std::string& technique) const {
    std::vector<std::string> out;
    for (const auto& t : techniques) {
        if (t.name == technique) {
            for (const auto& p : t.passes) {
                out.push_back(p.name);
            }
        }
    }
    return out;
}

// Looks at what the built programs report, not at what was set, so a stored parameter that no
// program has gives false.
bool Effect::HasParameter(const std::string& name) const {
    for (const auto& t : techniques) {
        for (const auto& p : t.passes) {
            if (p.program->Find(name)) {
                return true;
            }
        }
    }
    return false;
}

// All setters end here. A name that no pass declares has no entry in declaredAs and is stored
// without a kind check.
Result Effect::SetParameter(const std::string& name, Parameter value) {
    // Refused when any pass declares the name as the other kind.
    if (const auto it = declaredAs.find(name);
        it != declaredAs.end() && (it->second & (value.isTexture ? DeclaredAsValue : DeclaredAsSampler))) {
        return Result::Fail;
    }
    // Replaces the whole entry, so a value and a texture cannot both be stored under one name.
    parameters[name] = std::move(value);
    // Only changes inside a pass need noting for CommitChanges; BeginPass sends every stored value
    // anyway.
    if (activePass >= 0) {
        changedInPass.insert(name);
    }
    return Result::Ok;
}

Result Effect::SetMatrix(const std::string& name, const Matrix& m) {
    return SetValue(name, &m.m[0][0], sizeof m.m);
}

Result Effect::SetVector(const std::string& name, const Vec4& v) {
    // Copied into an array so that the four floats lie together as x, y, z, w whatever the layout
    // of Vec4.
    const float f[4] = {v.x, v.y, v.z, v.w};
    return SetValue(name, f, sizeof f);
}

Result Effect::SetFloat(const std::string& name, float f) {
    return SetValue(name, &f, sizeof f);
}

// The bytes are copied, so the caller's buffer may go away after the call. Null is accepted only
// with a size of 0, which stores an empty value. The size is not compared with the uniform's here.
Result Effect::SetValue(const std::string& name, const void* data, std::size_t bytes) {
    if (!data && bytes > 0) {
        return Result::Fail;
    }
    Parameter p;
    const auto* b = static_cast<const std::uint8_t*>(data);
    p.bytes.assign(b, b + bytes);
    return SetParameter(name, std::move(p));
}

Result Effect::SetTexture(const std::string& name, Texture* texture) {
    Parameter p;
    p.texture = texture;
    // Set even for a null texture, so that unbinding is still checked as a texture and fails on a
    // numeric uniform.
    p.isTexture = true;
    return SetParameter(name, std::move(p));
}

std::vector<std::uint8_t> Effect::ParameterBytes(const std::string& name) const {
    auto it = parameters.find(name);
    return it == parameters.end() ? std::vector<std::uint8_t>{} : it->second.bytes;
}

Texture* Effect::ParameterTexture(const std::string& name) const {
    auto it = parameters.find(name);
    return it == parameters.end() ? nullptr : it->second.texture;
}

// Reads the present value of every state that any pass of the technique sets, before a pass can
// change it. Nothing is bound yet; that is left to BeginPass.
Result Effect::Begin(unsigned* passes) {
    if (begun || lost) {
        return Result::Fail;
    }
    const TechniqueDesc& t = techniques[current];
    saved.clear();
    for (const auto& p : t.passes) {
        // Not a structured binding: clang before 16 cannot capture one in a lambda.
        for (const auto& entry : p.states) {
            const RenderState state = entry.first;
            // Two passes that both set zwrite need only one saved entry, since both change the
            // same device state.
            bool known =
                std::any_of(saved.begin(), saved.end(), [&](const auto& s) { return s.first == state; });
            if (!known) {
                saved.push_back({state, device.GetRenderState(state)});
            }
        }
    }
    begun = true;
    if (passes) {
        *passes = static_cast<unsigned>(t.passes.size());
    }
    return Result::Ok;
}

// Needs an open pass, because activePass is used as an index. It goes through the program's
// uniforms and not through the stored parameters, so names the program lacks are ignored.
void Effect::Apply(const std::set<std::string>* names) {
    EffectPass& program = *techniques[current].passes[activePass].program;
    for (const auto& u : program.Uniforms()) {
        if (names && !names->count(u.name)) {
            continue;
        }
        auto it = parameters.find(u.name);
        // A uniform that was not set by name is left alone, so nothing is sent for it.
        if (it == parameters.end()) {
            continue;
        }
        if (u.kind == UniformKind::Sampler2D || u.kind == UniformKind::SamplerCube) {
            program.SetSampler(u, it->second.texture);
        } else {
            program.SetUniform(u, it->second.bytes);
        }
    }
}

Result Effect::BeginPass(unsigned pass) {
    // Passes do not nest: the open one must be ended first. An index past the last pass is refused
    // before it is used.
    if (!begun || activePass >= 0 || pass >= techniques[current].passes.size()) {
        return Result::Fail;
    }
    PassDesc& p = techniques[current].passes[pass];
    // States are not put back between passes. If pass 0 has blend=on and pass 1 does not name
    // blend, blending is still on in pass 1; only End restores it.
    for (const auto& [state, value] : p.states) {
        device.SetRenderState(state, value);
    }
    // Has to be set before Apply, which finds the program through it.
    activePass = static_cast<int>(pass);
    device.effectPass = p.program.get();
    // Apply(nullptr) sends everything, so older notes of changes no longer matter.
    changedInPass.clear();
    Apply(nullptr);
    return Result::Ok;
}

// Sends only what was set since BeginPass or the last commit, so a draw loop that changes one
// matrix does not send the rest again. With no changes it sends nothing and still returns Ok.
Result Effect::CommitChanges() {
    if (activePass < 0) {
        return Result::Fail;
    }
    Apply(&changedInPass);
    changedInPass.clear();
    return Result::Ok;
}

Result Effect::EndPass() {
    if (activePass < 0) {
        return Result::Fail;
    }
    // Clears the device's pointer only if it is still this pass's program, so one put there by
    // another effect stays. The comparison must come before activePass is reset, since it uses it
    // as an index.
    if (device.effectPass == techniques[current].passes[activePass].program.get()) {
        device.effectPass = nullptr;
    }
    activePass = -1;
    changedInPass.clear();
    return Result::Ok;
}

Result Effect::End() {
    if (!begun) {
        return Result::Fail;
    }
    // Lets a caller leave out the last EndPass; the pass is closed before the states go back.
    if (activePass >= 0) {
        EndPass();
    }
    // Each state appears once in the list, so the order of restoring makes no difference to the
    // result.
    for (const auto& [state, value] : saved) {
        device.SetRenderState(state, value);
    }
    saved.clear();
    begun = false;
    return Result::Ok;
}

// Ends an open technique first, so the saved states are restored and no pass stays bound. Setting
// `lost` after that makes Begin fail, and BeginPass, CommitChanges and EndPass fail with it
// because nothing is begun.
void Effect::OnLostDevice() {
    if (begun) {
        End();
    }
    lost = true;
}

// Only lifts the ban on Begin. The chosen technique, the programs and the parameters were kept
// through the loss, so nothing has to be set again here.
void Effect::OnResetDevice() {
    lost = false;
}

} // namespace platform
