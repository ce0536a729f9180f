// Private to the platform: what an effect hands a backend to build one pass, and the pass the
// backend builds. Effect.cpp owns the passes; the device draws with the one it has begun.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {

class Texture;

enum class UniformKind { Float, Int, Sampler2D, SamplerCube };

struct EffectUniform {
    std::string name; // without an array suffix
    UniformKind kind = UniformKind::Float;
    int components = 1; // per element: 1 to 4, 9 (mat3) or 16 (mat4); 1 for ints and samplers
    int count = 1;      // array length
};

// The uniforms declared in GLSL, found by reading the declarations (no compiler involved).
std::vector<EffectUniform> ScanUniforms(const std::string& glsl);

struct EffectPassSource {
    std::string technique;
    std::string pass;
    std::string vertex; // complete GLSL of each stage, #version line included
    std::string fragment;
    std::vector<EffectUniform> declared; // what ScanUniforms found in both stages
};

class EffectPass {
  public:
    EffectPass(const EffectPassSource& source) : technique(source.technique), pass(source.pass) {}
    virtual ~EffectPass() = default;
    EffectPass(const EffectPass&) = delete;
    EffectPass& operator=(const EffectPass&) = delete;

    const std::string& Technique() const { return technique; }
    const std::string& Pass() const { return pass; }
    // The uniforms the program reads.
    const std::vector<EffectUniform>& Uniforms() const { return uniforms; }
    const EffectUniform* Find(const std::string& name) const;

    // Hands a parameter's bytes to a numeric uniform: floats in the order the uniform holds
    // them, elements of an array one after the other. Short data fills the first elements.
    virtual void SetUniform(const EffectUniform& uniform, const std::vector<std::uint8_t>& bytes) = 0;
    virtual void SetSampler(const EffectUniform& uniform, Texture* texture) = 0;

  protected:
    std::vector<EffectUniform> uniforms;

  private:
    std::string technique;
    std::string pass;
};

} // namespace platform
