// Shader effects: a text file of GLSL stages and named techniques made of passes. Parameters
// are set by name and reach the shaders as uniforms of the same name when a pass begins or
// changes are committed. Depends on Device; each backend compiles the passes its own way.
//
// File format (line based; comments as in GLSL):
//   @common               GLSL shared by every stage (uniforms, helpers)
//   @vertex NAME          a vertex stage with main()
//   @fragment NAME        a fragment stage with main(), writing fragColor
//   @technique NAME       followed by one or more lines:
//   pass NAME vertex=V fragment=F [blend=on|off] [src=BLEND] [dest=BLEND] [zwrite=on|off]
//                         [ztest=on|off] [cull=none|cw|ccw]
// BLEND is one of zero, one, srccolor, invsrccolor, srcalpha, invsrcalpha, destalpha,
// invdestalpha, destcolor, invdestcolor. A state a pass does not name stays as the device has it.
#pragma once

#include "Device.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class Effect {
  public:
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Reads and compiles an effect file; the first technique is selected. Null on failure:
    // NotFound for a missing file, InvalidData for a parse or compile error, with a readable
    // message (path:line: ...) in *errors. The device must outlive the effect.
    static std::unique_ptr<Effect> CreateFromFile(Device& device, const std::string& path,
                                                  Result* result = nullptr, std::string* errors = nullptr);
    // The same from the file's text already in memory; `path` names it in messages.
    static std::unique_ptr<Effect> CreateFromText(Device& device, const std::string& path,
                                                  const std::string& text, Result* result = nullptr,
                                                  std::string* errors = nullptr);

    Result SetTechnique(const std::string& name); // NotFound for an unknown technique
    const std::string& Technique() const;
    // The names of the techniques, in file order.
    std::vector<std::string> Techniques() const;
    // Pass names of a technique; empty for an unknown one.
    std::vector<std::string> Passes(const std::string& technique) const;
    // True when some pass's program has a uniform of that name.
    bool HasParameter(const std::string& name) const;

    // A parameter no pass reads is kept and ignored (Ok). Setting a texture on a numeric
    // uniform or a number on a sampler fails. Values stay across passes, loss and reset.
    Result SetMatrix(const std::string& name, const Matrix& m);
    Result SetVector(const std::string& name, const Vec4& v);
    Result SetFloat(const std::string& name, float f);
    // Raw floats, e.g. three float3 for a `vec3 name[3]` uniform (36 bytes).
    Result SetValue(const std::string& name, const void* data, std::size_t bytes);
    // A 2-D or cube texture, or null to unbind. Not owned: keep it alive while it is set.
    Result SetTexture(const std::string& name, Texture* texture);
    // What was set so far: the bytes of a parameter (empty if none or a texture); the texture.
    std::vector<std::uint8_t> ParameterBytes(const std::string& name) const;
    Texture* ParameterTexture(const std::string& name) const;

    // Starts the current technique; *passes receives its pass count. Fails while the device
    // is lost or when already begun.
    Result Begin(unsigned* passes);
    // Binds the pass: its program, its render states and every parameter value. Draws on the
    // device then use it until EndPass.
    Result BeginPass(unsigned pass);
    // Values set inside a pass reach its program only through this call (or the next pass).
    Result CommitChanges();
    Result EndPass();
    // Ends an open pass and restores the render states the technique's passes change.
    Result End();
    bool InPass() const { return activePass >= 0; }

    // Around a device reset. A lost effect refuses Begin until it is reset.
    void OnLostDevice();
    void OnResetDevice();

  private:
    struct PassDesc {
        std::string name;
        std::string vertex;
        std::string fragment;
        int line = 0;
        // Render states the pass sets, with their values.
        std::vector<std::pair<RenderState, std::uint32_t>> states;
        std::unique_ptr<EffectPass> program;
    };
    struct TechniqueDesc {
        std::string name;
        int line = 0;
        std::vector<PassDesc> passes;
    };
    struct Parameter {
        std::vector<std::uint8_t> bytes;
        Texture* texture = nullptr;
        bool isTexture = false;
    };

    explicit Effect(Device& device);
    Result SetParameter(const std::string& name, Parameter value);
    // Hands the values of `names` (all when null) to the active pass's program.
    void Apply(const std::set<std::string>* names);

    Device& device;
    std::string path;
    std::vector<TechniqueDesc> techniques;
    std::size_t current = 0;
    std::map<std::string, Parameter> parameters;
    std::set<std::string> changedInPass;
    // How each uniform name is declared across all passes (bits of DeclaredAs), so that a value
    // set by name is checked against its declarations without searching every pass.
    enum DeclaredAs : std::uint8_t { DeclaredAsSampler = 1, DeclaredAsValue = 2 };
    std::unordered_map<std::string, std::uint8_t> declaredAs;
    bool begun = false;
    int activePass = -1;
    bool lost = false;
    // Device states saved at Begin, restored at End.
    std::vector<std::pair<RenderState, std::uint32_t>> saved;
};

} // namespace platform
