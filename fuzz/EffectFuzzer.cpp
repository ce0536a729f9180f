// The effect-file reader on the headless device: parsing, checking and assembling the stages,
// then a technique begun and every pass bound, as the renderer does.
#include "platform/Effect.h"
#include "platform/NullDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::NullDevice device(platform::BackBufferDesc{64, 64});
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::Result result = platform::Result::Ok;
    std::string errors;
    std::unique_ptr<platform::Effect> effect =
        platform::Effect::CreateFromText(device, "fuzz.fx", text, &result, &errors);
    if (!effect) {
        if (errors.empty() || !platform::Failed(result)) {
            __builtin_trap(); // a refusal must say why
        }
        return 0;
    }
    for (const std::string& technique : effect->Techniques()) {
        effect->SetTechnique(technique);
        unsigned passes = 0;
        if (platform::Succeeded(effect->Begin(&passes))) {
            for (unsigned p = 0; p < passes; ++p) {
                effect->BeginPass(p);
                effect->EndPass();
            }
            effect->End();
        }
    }
    return 0;
}
