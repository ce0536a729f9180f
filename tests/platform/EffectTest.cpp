// Effect files on the null device: the parser (blocks, passes, states, messages with file and
// line), parameters kept and handed to the pass that draws, and the Begin/Pass/End protocol.
#include "DeviceTestSupport.h"

#include "platform/Effect.h"
#include "platform/NullDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::Effect;
using platform::RenderState;
using platform::Result;

// The tests below depend on what each stage reads. Textured uses g_MD and g_MeshTexture, Reflect
// uses g_LDir, g_MA and g_CubeMapTexture, so the two passes of Glass should be handed different
// parameters. The commented-out uniforms, the array and the two names in one declaration are there
// for the parser. BasicLighting stands first and names no states; Front leaves zwrite out, so that
// what Back set can be seen to carry over.
const char* lighting = R"(// Two techniques sharing one vertex stage.
@common
uniform mat4 g_mWorldViewProjection;
uniform vec3 g_LDir[3];   // three directions
uniform vec4 g_MD, g_MA;
/* uniform vec4 g_Commented; */
// uniform vec4 g_AlsoCommented;
@vertex Transform
out vec2 vUv;
void main() { gl_Position = ClipFromD3D(g_mWorldViewProjection * vec4(aPosition, 1.0)); vUv = aTexCoord; }
@fragment Textured
uniform sampler2D g_MeshTexture;
in vec2 vUv;
void main() { fragColor = texture(g_MeshTexture, vUv) * g_MD; }
@fragment Reflect
uniform samplerCube g_CubeMapTexture;
void main() { fragColor = texture(g_CubeMapTexture, g_LDir[0]) + g_MA; }

@technique BasicLighting
pass Opaque vertex=Transform fragment=Textured   // states left alone
@technique Glass
pass Back vertex=Transform fragment=Reflect cull=cw zwrite=off
pass Front vertex=Transform fragment=Textured blend=on src=srcalpha dest=invsrcalpha cull=ccw
)";

// Gives each test a fresh null device, which records every draw with the effect values it saw, and
// a vertex buffer already bound, so a test only has to load an effect and draw.
class EffectOnNull : public ::testing::Test {
  protected:
    std::unique_ptr<Effect> Load(const std::string& text, Result* r = nullptr,
                                 std::string* errors = nullptr) {
        // The counter lasts for the whole process, so no two loads share a file name, not even
        // across tests.
        static int n = 0;
        return Effect::CreateFromFile(
            device, testing_support::WriteScratchFile("null" + std::to_string(n++) + ".fx", text), r, errors);
    }

    // One triangle drawn from a three-vertex buffer of the mesh format.
    void Draw() { ASSERT_EQ(device.DrawPrimitive(platform::PrimitiveType::TriangleList, 0, 1), Result::Ok); }

    void SetUp() override {
        // Format 0x112 is position, normal and one texture coordinate pair: 12 + 12 + 8 = 32 bytes
        // a vertex, so 96 bytes hold exactly the one triangle that Draw asks for.
        vb = device.CreateVertexBuffer(96, 0, 0x112, platform::Pool::Managed);
        device.SetStreamSource(vb.get(), 0, 32);
        device.SetFvf(0x112);
    }

    // The null device records values as raw bytes, so expected vectors are put into the same form
    // and compared bit for bit.
    static std::vector<std::uint8_t> Bytes(const platform::Vec4& v) {
        std::vector<std::uint8_t> b(16);
        std::memcpy(b.data(), &v, 16);
        return b;
    }

    // Declared before the buffer, since members are destroyed in reverse order and the buffer has
    // to go before the device that made it.
    platform::NullDevice device{{64, 64}};
    std::unique_ptr<platform::VertexBuffer> vb;
};

TEST_F(EffectOnNull, TechniquesPassesAndUniformsComeFromTheFile) {
    Result r = Result::Fail;
    std::string errors;
    auto e = Load(lighting, &r, &errors);
    ASSERT_NE(e, nullptr) << errors;
    EXPECT_EQ(r, Result::Ok);
    EXPECT_EQ(e->Techniques(), (std::vector<std::string>{"BasicLighting", "Glass"}));
    EXPECT_EQ(e->Passes("Glass"), (std::vector<std::string>{"Back", "Front"}));
    EXPECT_EQ(e->Technique(), "BasicLighting");
    // A parameter is known by its bare name, whether it was declared in the common block or in a
    // stage, as an array or as the second name of a declaration. Attributes, varyings,
    // commented-out lines and the name with its length are no parameters.
    for (const char* name :
         {"g_mWorldViewProjection", "g_LDir", "g_MD", "g_MA", "g_MeshTexture", "g_CubeMapTexture"}) {
        EXPECT_TRUE(e->HasParameter(name)) << name;
    }
    for (const char* name : {"g_Commented", "g_AlsoCommented", "aPosition", "vUv", "g_LDir[3]"}) {
        EXPECT_FALSE(e->HasParameter(name)) << name;
    }
    // Names are case-sensitive, and a refused name leaves the current technique as it was.
    EXPECT_EQ(e->SetTechnique("Glass"), Result::Ok);
    EXPECT_EQ(e->Technique(), "Glass");
    EXPECT_EQ(e->SetTechnique("glass"), Result::NotFound);
    EXPECT_EQ(e->Technique(), "Glass");
}

// The length once escaped the loading as an exception and ended the game.
TEST_F(EffectOnNull, AnArrayLengthNoIntHoldsIsNoParameter) {
    std::string errors;
    auto e = Load("@vertex V\nuniform float g_Big[99999999999], g_Small[2];\nvoid main() {}\n"
                  "@fragment F\nvoid main() {}\n@technique T\npass P vertex=V fragment=F\n",
                  nullptr, &errors);
    ASSERT_NE(e, nullptr) << errors;
    // 99999999999 is beyond the 2147483647 a 32-bit int holds. Only that name is dropped: the load
    // succeeds, and g_Small, which follows in the same declaration, is still read.
    EXPECT_FALSE(e->HasParameter("g_Big"));
    EXPECT_TRUE(e->HasParameter("g_Small"));
}

// Declarations were once read with the standard library's regular expressions, which recurse
// once a character: a name this long overflowed the stack.
TEST_F(EffectOnNull, ALongDeclarationIsReadWithoutRecursion) {
    // 100002 characters in one identifier, enough to make a reader that recurses for each
    // character run out of stack. The name must also come through whole, not cut short.
    const std::string name = "g_" + std::string(100000, 'x');
    std::string errors;
    auto e = Load("@vertex V\nuniform vec4 " + name +
                      ";\nvoid main() {}\n"
                      "@fragment F\nvoid main() {}\n@technique T\npass P vertex=V fragment=F\n",
                  nullptr, &errors);
    ASSERT_NE(e, nullptr) << errors;
    EXPECT_TRUE(e->HasParameter(name));
}

// A line of white space other than blanks and tabs once reached the pass reader with no word.
TEST_F(EffectOnNull, LinesOfAnyWhiteSpaceAreBlank) {
    std::string errors;
    // The line of vertical tab and form feed stands between the technique and its pass, where the
    // pass reader is the one to meet it.
    auto e = Load("@vertex V\nvoid main() {}\n@fragment F\nvoid main() {}\n@technique T\n\v\f\n"
                  "pass P vertex=V fragment=F\n",
                  nullptr, &errors);
    ASSERT_NE(e, nullptr) << errors;
    EXPECT_EQ(e->Passes("T"), std::vector<std::string>{"P"});
}

TEST_F(EffectOnNull, PassesSetTheirStatesAndEndRestoresThem) {
    auto e = Load(lighting);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->SetTechnique("Glass"), Result::Ok);
    // The caller's own values, set before Begin. Both passes change CullMode and neither touches
    // ZEnable, so the test sees one value that has to be put back and one that has to stay as it
    // is throughout.
    device.SetRenderState(RenderState::CullMode, platform::Cull::None);
    device.SetRenderState(RenderState::ZEnable, 0);
    // Every state is copied, not just those the passes name, so that the comparison after End also
    // catches a state changed by accident.
    const auto before = [&] {
        std::vector<std::uint32_t> s;
        for (int i = 0; i < static_cast<int>(RenderState::Count); ++i) {
            s.push_back(device.GetRenderState(static_cast<RenderState>(i)));
        }
        return s;
    }();
    unsigned passes = 0;
    ASSERT_EQ(e->Begin(&passes), Result::Ok);
    ASSERT_EQ(passes, 2u);
    ASSERT_EQ(e->BeginPass(0), Result::Ok);
    EXPECT_EQ(device.GetRenderState(RenderState::CullMode), platform::Cull::Clockwise);
    EXPECT_EQ(device.GetRenderState(RenderState::ZWriteEnable), 0u);
    EXPECT_EQ(device.GetRenderState(RenderState::AlphaBlendEnable), 0u) << "not named by the pass";
    e->EndPass();
    ASSERT_EQ(e->BeginPass(1), Result::Ok);
    EXPECT_EQ(device.GetRenderState(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(device.GetRenderState(RenderState::SrcBlend), platform::Blend::SrcAlpha);
    EXPECT_EQ(device.GetRenderState(RenderState::DestBlend), platform::Blend::InvSrcAlpha);
    EXPECT_EQ(device.GetRenderState(RenderState::CullMode), platform::Cull::CounterClockwise);
    // EndPass puts nothing back. Back turned depth writes off and Front does not mention them, so
    // they are still off here; a pass that needs a state must name it or rely on the passes before
    // it. Only End restores the caller's values.
    EXPECT_EQ(device.GetRenderState(RenderState::ZWriteEnable), 0u) << "left as the first pass set it";
    EXPECT_EQ(device.GetRenderState(RenderState::ZEnable), 0u);
    ASSERT_EQ(e->End(), Result::Ok) << "ends the open pass too";
    for (int i = 0; i < static_cast<int>(RenderState::Count); ++i) {
        EXPECT_EQ(device.GetRenderState(static_cast<RenderState>(i)), before[i]) << "state " << i;
    }
}

TEST_F(EffectOnNull, MistakesAreReportedWithFileAndLine) {
    const std::string good = "@vertex V\nvoid main() {}\n@fragment F\nvoid main() {}\n";
    const struct {
        std::string text;
        int line; // 0: a message without a line
        const char* words;
    } cases[] = {
        {good + "@technique T\npass P vertex=W fragment=F\n", 6, "unknown vertex stage 'W'"},
        {good + "@technique T\npass P vertex=V fragment=G\n", 6, "unknown fragment stage 'G'"},
        {good, 0, "no @technique"},
        {good + "@technique T\npass P vertex=V fragment=F blend=maybe\n", 6, "bad value 'maybe'"},
        {good + "@technique T\npass P vertex=V fragment=F cull=back\n", 6, "bad value 'back'"},
        {good + "@technique T\npass P vertex=V fragment=F src=alpha\n", 6, "bad value 'alpha'"},
        {good + "@technique T\n\npass P vertex=V fragment=F alpha=on\n", 7, "unknown pass option 'alpha'"},
        {good + "@technique T\npass P vertex=V fragment=F zwrite\n", 6, "not of the form key=value"},
        {good + "@technique T\npass P vertex=V\n", 6, "needs vertex=NAME and fragment=NAME"},
        {good + "@technique T\n// nothing but a comment\n", 5, "technique 'T' has no pass"},
        {good + "@technique T\npass P vertex=V fragment=F\npass P vertex=V fragment=F\n", 7, "appears twice"},
        {good + "@technique T\npass P vertex=V fragment=F\n@technique T\npass Q vertex=V fragment=F\n", 7,
         "defined twice"},
        {good + "@technique T\npass P vertex=V fragment=F\ndraw everything\n", 7, "expected 'pass"},
        {"uniform vec4 g_MD;\n" + good + "@technique T\npass P vertex=V fragment=F\n", 1,
         "text outside a block"},
        {good + "@geometry G\n@technique T\npass P vertex=V fragment=F\n", 5, "unknown block '@geometry'"},
        {good + "@vertex V\n@technique T\npass P vertex=V fragment=F\n", 5,
         "vertex stage 'V' is defined twice"},
        {"@vertex\n" + good + "@technique T\npass P vertex=V fragment=F\n", 1, "needs one name"},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of what is expected, so the check fails if the load leaves the
        // result untouched.
        Result r = Result::Ok;
        std::string errors;
        static int n = 0;
        std::string path = testing_support::WriteScratchFile("bad" + std::to_string(n++) + ".fx", c.text);
        auto e = Effect::CreateFromFile(device, path, &r, &errors);
        EXPECT_EQ(e, nullptr) << c.text;
        EXPECT_EQ(r, Result::InvalidData) << c.text;
        std::string where = c.line ? path + ":" + std::to_string(c.line) + ": " : path + ": ";
        EXPECT_NE(errors.find(where), std::string::npos) << "want " << where << " in: " << errors;
        EXPECT_NE(errors.find(c.words), std::string::npos) << "want '" << c.words << "' in: " << errors;
    }
    // A file that cannot be found is told apart from one that is there but wrong. The error text
    // is left out here, which also shows that the argument is optional.
    Result r = Result::Ok;
    EXPECT_EQ(Effect::CreateFromFile(device, "/no/such/folder/x.fx", &r), nullptr);
    EXPECT_EQ(r, Result::NotFound);
}

TEST_F(EffectOnNull, DrawsSeeTheValuesOfTheirPassAcrossPassesLossAndReset) {
    auto e = Load(lighting);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->SetTechnique("Glass"), Result::Ok);
    // Nine floats fill the three vec3 of g_LDir, 36 bytes in all. The values differ from each
    // other, so a wrong order or a lost element shows in the byte comparison.
    const float dirs[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(e->SetValue("g_LDir", dirs, sizeof dirs), Result::Ok);
    ASSERT_EQ(e->SetVector("g_MD", {0.5f, 0.25f, 1, 1}), Result::Ok);
    platform::CubeTexture cube(8, 1);
    platform::Texture flat(4, 4);
    ASSERT_EQ(e->SetTexture("g_CubeMapTexture", &cube), Result::Ok);
    ASSERT_EQ(e->SetTexture("g_MeshTexture", &flat), Result::Ok);

    // Run once before the loss and once after the reset without setting anything again, so the
    // second round can only draw with values the effect itself kept. An ASSERT that fails in here
    // leaves the lambda only, not the whole test.
    auto drawBothPasses = [&] {
        unsigned passes = 0;
        ASSERT_EQ(e->Begin(&passes), Result::Ok);
        for (unsigned p = 0; p < passes; ++p) {
            ASSERT_EQ(e->BeginPass(p), Result::Ok);
            Draw();
            ASSERT_EQ(e->EndPass(), Result::Ok);
        }
        ASSERT_EQ(e->End(), Result::Ok);
    };
    drawBothPasses();
    e->OnLostDevice();
    unsigned passes = 0;
    // The refused Begin opens nothing, so no End is owed for it, and the later round can begin as
    // usual after the reset.
    EXPECT_EQ(e->Begin(&passes), Result::Fail) << "a lost effect must be reset first";
    e->OnResetDevice();
    drawBothPasses();

    const std::vector<std::uint8_t> dirBytes(reinterpret_cast<const std::uint8_t*>(dirs),
                                             reinterpret_cast<const std::uint8_t*>(dirs) + sizeof dirs);
    // Two rounds of two passes. Draws 0 and 2 belong to Back, 1 and 3 to Front, which is what the
    // test for an even index below relies on.
    ASSERT_EQ(device.Draws().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& d = device.Draws()[i];
        EXPECT_EQ(d.technique, "Glass");
        if (i % 2 == 0) {
            EXPECT_EQ(d.pass, "Back");
            EXPECT_EQ(d.effectValues.at("g_LDir"), dirBytes);
            EXPECT_EQ(d.effectTextures.at("g_CubeMapTexture"), &cube);
            // A draw carries only the parameters its own pass reads. The mesh texture was set on
            // the effect, yet it must not appear with a pass whose stages never sample it.
            EXPECT_EQ(d.effectTextures.count("g_MeshTexture"), 0u) << "the Back pass does not read it";
        } else {
            EXPECT_EQ(d.pass, "Front");
            EXPECT_EQ(d.effectValues.at("g_MD"), Bytes({0.5f, 0.25f, 1, 1}));
            EXPECT_EQ(d.effectTextures.at("g_MeshTexture"), &flat);
        }
    }
    // Reads the stored values from the effect instead of a recorded draw: they survive both the
    // loss and the end of the passes.
    EXPECT_EQ(e->ParameterBytes("g_LDir"), dirBytes);
    EXPECT_EQ(e->ParameterTexture("g_CubeMapTexture"), &cube);
    // The built-in shader draws once the effect has ended.
    Draw();
    EXPECT_TRUE(device.Draws().back().technique.empty());
    EXPECT_TRUE(device.Draws().back().effectValues.empty());
}

// Three draws in one open pass: with the first values, after the setters but before the commit,
// and after the commit. The setters change only what the effect stores, so the second draw must
// still match the first. The Opaque pass of the default technique reads both parameters, which
// makes a texture and a vector visible in each record.
TEST_F(EffectOnNull, ChangesInsideAPassWaitForCommit) {
    auto e = Load(lighting);
    ASSERT_NE(e, nullptr);
    platform::Texture a(4, 4), b(4, 4);
    e->SetTexture("g_MeshTexture", &a);
    e->SetVector("g_MD", {1, 1, 1, 1});
    unsigned passes = 0;
    e->Begin(&passes);
    e->BeginPass(0);
    Draw();
    e->SetTexture("g_MeshTexture", &b);
    e->SetVector("g_MD", {0, 0, 0, 1});
    Draw();
    ASSERT_EQ(e->CommitChanges(), Result::Ok);
    Draw();
    e->End();
    ASSERT_EQ(device.Draws().size(), 3u);
    EXPECT_EQ(device.Draws()[0].effectTextures.at("g_MeshTexture"), &a);
    EXPECT_EQ(device.Draws()[1].effectTextures.at("g_MeshTexture"), &a) << "not committed yet";
    EXPECT_EQ(device.Draws()[1].effectValues.at("g_MD"), Bytes({1, 1, 1, 1}));
    EXPECT_EQ(device.Draws()[2].effectTextures.at("g_MeshTexture"), &b);
    EXPECT_EQ(device.Draws()[2].effectValues.at("g_MD"), Bytes({0, 0, 0, 1}));
}

// g_fTime is declared nowhere in the effect text, yet its value is accepted and kept as the 4
// bytes of one float. It must not reach a draw. A value of the wrong kind for a declared name is
// refused and stores nothing, so both getters come back empty afterwards.
TEST_F(EffectOnNull, UnusedNamesAreKeptAndKindsMustMatch) {
    auto e = Load(lighting);
    ASSERT_NE(e, nullptr);
    platform::Texture t(2, 2);
    EXPECT_EQ(e->SetFloat("g_fTime", 2.5f), Result::Ok) << "read by no pass: no effect, no error";
    EXPECT_EQ(e->ParameterBytes("g_fTime").size(), 4u);
    EXPECT_EQ(e->SetTexture("g_MD", &t), Result::Fail) << "a texture for a vec4";
    EXPECT_EQ(e->SetVector("g_MeshTexture", {1, 1, 1, 1}), Result::Fail) << "a vector for a sampler";
    EXPECT_EQ(e->ParameterTexture("g_MD"), nullptr);
    EXPECT_TRUE(e->ParameterBytes("g_MeshTexture").empty());
    unsigned passes = 0;
    e->Begin(&passes);
    e->BeginPass(0);
    Draw();
    e->End();
    EXPECT_EQ(device.Draws().back().effectValues.count("g_fTime"), 0u);
}

// Walks through the protocol with a wrong call at each stage. A refused call must leave the state
// as it was: the right calls between the wrong ones still succeed, up to the last EndPass and End.
TEST_F(EffectOnNull, CallsOutOfOrderFail) {
    auto e = Load(lighting);
    ASSERT_NE(e, nullptr);
    unsigned passes = 0;
    EXPECT_EQ(e->BeginPass(0), Result::Fail) << "before Begin";
    EXPECT_EQ(e->CommitChanges(), Result::Fail) << "outside a pass";
    EXPECT_EQ(e->EndPass(), Result::Fail);
    EXPECT_EQ(e->End(), Result::Fail);
    ASSERT_EQ(e->Begin(&passes), Result::Ok);
    EXPECT_EQ(e->Begin(&passes), Result::Fail) << "begun twice";
    EXPECT_EQ(e->SetTechnique("Glass"), Result::Fail) << "while begun";
    // Passes are counted from 0, so the count itself is the first index out of range;
    // BasicLighting has one pass, which makes this index 1.
    EXPECT_EQ(e->BeginPass(passes), Result::Fail) << "past the last pass";
    ASSERT_EQ(e->BeginPass(0), Result::Ok);
    EXPECT_EQ(e->BeginPass(0), Result::Fail) << "a pass is open";
    EXPECT_EQ(e->EndPass(), Result::Ok);
    EXPECT_EQ(e->End(), Result::Ok);
}

TEST_F(EffectOnNull, DestroyedInsideAPassTheDeviceFallsBackToItsOwnShader) {
    auto e = Load(lighting);
    ASSERT_NE(e, nullptr);
    unsigned passes = 0;
    e->Begin(&passes);
    e->BeginPass(0);
    Draw();
    EXPECT_EQ(device.Draws().back().pass, "Opaque");
    // The effect goes away with its pass still open and neither EndPass nor End called. The next
    // draw must not reach for the destroyed effect; an empty pass name in its record shows that
    // the built-in shader was used.
    e.reset();
    Draw();
    EXPECT_TRUE(device.Draws().back().pass.empty());
}

} // namespace
