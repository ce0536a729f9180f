/*
 * Owns the shader effects and draws one frame of the play screen with them. Render sets the view
 * and projection, then the lights, whose tint the baked level also reads, then draws the level,
 * the objects and last the text over them. The basic effect is shared by the level and the
 * objects, so each drawing step that switches a technique puts the earlier one back. Create must
 * succeed before effects can be used; Lost and Reset bracket a device loss, and Destroy leaves
 * null pointers that the drawing code checks for.
 */
#include "SceneRenderer.h"

#include "ObjectLight.h"

#include "DataMod/Level.h"
#include "objects/World.h"

#include "platform/DisplayPath.h"
#include "platform/Framework.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace render {

namespace {

// The three tables are read with the same index, so their entries must stay in the order of
// EffectIndex.
const char* const files[EffectCount] = {"FX\\BasicLighting.fx", "FX\\CubeMap.fx", "FX\\Glow.fx",
                                        "FX\\Particle.fx", "FX\\Goal.fx"};
const char* const techniques[EffectCount] = {"BasicLighting", "CubeMapLighting", "GlowLighting",
                                             "DrawParticle", "GoalLighting"};
// What each effect draws objects with in a level with baked light (none for the particles).
const char* const bakedTechniques[EffectCount] = {"BasicLightingInBakedLight", "CubeMapLightingInBakedLight",
                                                  "GlowLightingInBakedLight", nullptr,
                                                  "GoalLightingInBakedLight"};

// An unfound name is handed back as it is, so the load that follows fails with a path that can be
// reported.
std::string Resolve(const std::string& name) {
    std::string found;
    return platform::FindMediaFile(name, found) ? found : name;
}

// A dark copy one pixel down and right keeps the white letters readable on bright walls.
void ShadowedLine(platform::Font& font, const std::string& s, int x, int y) {
    // The rectangle is a single pixel because NoClip lets the text run past it: only its left and
    // top place the line.
    font.DrawText(s, platform::Rect{x + 1, y + 1, x + 2, y + 2}, platform::TextFormat::NoClip,
                  platform::MakeArgb(255, 0, 0, 0));
    font.DrawText(s, platform::Rect{x, y, x + 1, y + 1}, platform::TextFormat::NoClip,
                  platform::MakeArgb(255, 255, 255, 255));
}

// Text longer than 99 characters is cut by snprintf. The format is not checked against the values
// here, so each caller must match the two, as in %ld for a long.
std::string Printed(const char* format, auto... values) {
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

} // namespace

const char* SceneRenderer::EffectFile(int index) {
    return (index >= 0 && index < EffectCount) ? files[index] : nullptr;
}
const char* SceneRenderer::EffectTechnique(int index) {
    return (index >= 0 && index < EffectCount) ? techniques[index] : nullptr;
}

// Stops at the first failure and leaves what was made before it in place; Destroy releases such a
// half-built set too, since resetting an empty pointer does nothing.
platform::Result SceneRenderer::Create(platform::Device& device) {
    if (platform::Result r = tallyPanel.Create(device); platform::Failed(r)) {
        return r;
    }
    for (int i = 0; i < EffectCount; ++i) {
        platform::Result r = platform::Result::Ok;
        std::string errors;
        std::string path = Resolve(files[i]);
        effects[i] = platform::Effect::CreateFromFile(device, path, &r, &errors);
        if (!effects[i]) {
            std::fprintf(stderr, "Veltrane: effect %s: %s\n", platform::DisplayPath(path).c_str(),
                         errors.c_str());
            // A missing effect must not be reported as success, so a result still at Ok is turned
            // into Fail.
            return platform::Failed(r) ? r : platform::Result::Fail;
        }
        // This becomes the effect's own technique, the one that DrawLevel and DrawObjects read
        // back through Technique() and restore after a switch.
        if (platform::Result t = effects[i]->SetTechnique(techniques[i]); platform::Failed(t)) {
            std::fprintf(stderr, "Veltrane: effect %s has no technique %s\n",
                         platform::DisplayPath(path).c_str(), techniques[i]);
            return t;
        }
        // Loaded as soon as the effect that samples it exists, so a missing cube map ends Create
        // before the glow, particle and goal effects are made.
        if (i == EffectCubeMap) {
            platform::Result c = platform::Result::Ok;
            std::string cubePath = Resolve("textures\\cube_map.dds");
            cubeMap = device.CreateCubeTextureFromFile(cubePath, &c);
            if (!cubeMap) {
                std::fprintf(stderr, "Veltrane: cannot load the cube map %s\n",
                             platform::DisplayPath(cubePath).c_str());
                return platform::Failed(c) ? c : platform::Result::Fail;
            }
            // The effect is given a bare pointer; ownership stays with cubeMap, which must live as
            // long as the effect may draw with it.
            effects[i]->SetTexture("g_CubeMapTexture", cubeMap.get());
        }
    }
    return platform::Result::Ok;
}

platform::Result SceneRenderer::Reset() {
    for (auto& e : effects) {
        if (e) {
            e->OnResetDevice();
        }
    }
    // The binding is made again after OnResetDevice, so the reflective objects do not depend on
    // the effect keeping its texture through the loss.
    if (effects[EffectCubeMap]) {
        effects[EffectCubeMap]->SetTexture("g_CubeMapTexture", cubeMap.get());
    }
    return platform::Result::Ok;
}

// Counterpart of Reset. The null check covers effects that Create never reached.
void SceneRenderer::Lost() {
    for (auto& e : effects) {
        if (e) {
            e->OnLostDevice();
        }
    }
}

void SceneRenderer::Destroy() {
    effects[EffectBasic].reset();
    effects[EffectCubeMap].reset();
    // Released only after the effect that was given its pointer.
    cubeMap.reset();
    effects[EffectGlow].reset();
    effects[EffectParticle].reset();
    effects[EffectGoal].reset();
    tallyPanel.Destroy();
}

// Null for an index out of range, and also before Create or after Destroy.
platform::Effect* SceneRenderer::GetEffect(int index) const {
    return (index >= 0 && index < EffectCount) ? effects[index].get() : nullptr;
}

// The particle effect has no object kind here and is reached through GetEffect. A kind of None,
// like an effect that was not created, gives null.
platform::Effect* SceneRenderer::EffectFor(objects::ObjectEffect kind) const {
    switch (kind) {
    case objects::ObjectEffect::BasicLighting:
        return effects[EffectBasic].get();
    case objects::ObjectEffect::CubeMapLighting:
        return effects[EffectCubeMap].get();
    case objects::ObjectEffect::GlowLighting:
        return effects[EffectGlow].get();
    case objects::ObjectEffect::GoalLighting:
        return effects[EffectGoal].get();
    case objects::ObjectEffect::None:
        break;
    }
    return nullptr;
}

void SceneRenderer::SetLights() {
    auto& players = *objects::World::Get().Objects(objects::KindPlayer);
    if (!players.empty()) {
        // Health 100 gives h = 1 and a white tint; health 50 gives h = 0.5 and a tint of (1, 0.5,
        // 0.5, 1).
        float h = players.front()->health / 100.0f;
        tint = {1, h, h, 1};
    }
    using platform::Vec3;
    using platform::Vec4;
    const Vec3 dirs[3] = {platform::Normalize({0.267f, 0.802f, 0.535f}),
                          platform::Normalize({-0.267f, 0.802f, 0.535f}),
                          platform::Normalize({0.267f, -0.535f, -0.802f})};
    const float r = tint[0], g = tint[1], b = tint[2];
    // Each light keeps one channel whole and takes three quarters of the other two, all after the
    // tint. At health 50 the three are (1, 0.375, 0.375), (0.75, 0.5, 0.375) and (0.75, 0.375,
    // 0.5).
    const Vec4 colours[3] = {
        {r, 0.75f * g, 0.75f * b, 1}, {0.75f * r, g, 0.75f * b, 1}, {0.75f * r, 0.75f * g, b, 1}};
    // The particle and goal effects are left out and get none of these lights.
    for (int i : {EffectBasic, EffectCubeMap, EffectGlow}) {
        if (platform::Effect* e = effects[i].get()) {
            e->SetVector("g_LA", {0.2f, 0.2f, 0.2f, 1.0f});
            // SetValue takes raw bytes with their size, so the number and layout of the elements
            // must agree with the shader's array.
            e->SetValue("g_LDir", dirs, sizeof dirs);
            e->SetValue("g_LDiff", colours, sizeof colours);
        }
    }
}

// The order matters: SetLights updates the tint that DrawLevel passes on as g_LightTint, and the
// text comes last so that the scene cannot cover it.
void SceneRenderer::Render(platform::Device& device, double time, float, const Camera& camera,
                           const SceneText& text, const datamod::Level* level, objects::World& world) {
    device.SetTransform(platform::TransformType::View, camera.view);
    device.SetTransform(platform::TransformType::Projection, camera.projection);
    SetLights();
    DrawLevel(device, time, camera, level);
    DrawObjects(device, time, camera, level, world);
    DrawText(device, text);
}

void SceneRenderer::DrawObjects(platform::Device& device, double time, const Camera& camera,
                                const datamod::Level* level, objects::World& world) {
    // An atlas is needed, not just a light object; DrawLevel decides by the same condition, so the
    // level and its objects switch to baked light together.
    const bool baked = level && level->Light() && level->Light()->Atlas();
    // In baked light each effect draws its objects with its variant that takes the light they
    // stand in, and goes back to its own technique after.
    std::array<std::string, EffectCount> own;
    if (baked) {
        for (int i = 0; i < EffectCount; ++i) {
            if (effects[i] && bakedTechniques[i]) {
                // An entry stays empty for an effect that was not switched, and the loop at the
                // end restores only the entries that hold a name.
                own[i] = effects[i]->Technique();
                effects[i]->SetTechnique(bakedTechniques[i]);
            }
        }
    }
    for (int kind :
         {objects::KindEnemy, objects::KindCoin, objects::KindBomb, objects::KindGoal, objects::KindBlast}) {
        for (auto& object : *world.Objects(kind)) {
            // May be null; the object is still asked to render and receives the null effect.
            platform::Effect* fx = EffectFor(object->effect);
            if (baked && fx) {
                // A blast is a light of its own; it takes none from the floor.
                const platform::Vec3 l = kind == objects::KindBlast ? platform::Vec3{0.5f, 0.5f, 0.5f}
                                                                    : LightUnder(*level, object->position);
                // Objects of one kind of effect share this value, so it is set again before each
                // object is drawn.
                fx->SetVector("g_PlaceLight", {l.x, l.y, l.z, 1});
            }
            object->Render(device, time, fx, camera.view, camera.projection);
        }
    }
    for (int i = 0; i < EffectCount; ++i) {
        if (!own[i].empty()) {
            effects[i]->SetTechnique(own[i]);
        }
    }
}

// Takes one of two paths. Without an atlas all polygons go out in one DrawPolygons call. With one,
// the polygons are split by how many burst lights reach them, and the calls together draw each
// polygon once.
void SceneRenderer::DrawLevel(platform::Device& device, double time, const Camera& camera,
                              const datamod::Level* level) {
    platform::Effect* fx = effects[EffectBasic].get();
    if (!fx) {
        return;
    }
    // White ambient and diffuse material, so the level's colours come from its textures and light
    // alone.
    fx->SetVector("g_MA", {1, 1, 1, 1});
    fx->SetVector("g_MD", {1, 1, 1, 1});
    // The level's corners are already in world space, so the combined matrix below is just view
    // times projection.
    fx->SetMatrix("g_mWorld", platform::Matrix::Identity());
    fx->SetMatrix("g_mWorldViewProjection", camera.view * camera.projection);
    if (!level) {
        return;
    }
    device.SetFvf(level->VertexFvf());
    // The objects drawn after the level keep the effect's own technique.
    const std::string technique = fx->Technique();
    const datamod::LevelLight* light = level->Light();
    if (!light || !light->Atlas()) {
        if (flatLevelLighting) {
            fx->SetTechnique(FlatLevelTechnique);
        }
        // An empty function stands for no filter, so every polygon is drawn.
        DrawPolygons(device, *fx, *level, {});
        fx->SetTechnique(technique);
        return;
    }
    fx->SetTexture("g_LightAtlas", light->Atlas());
    fx->SetVector("g_LightTint", {tint[0], tint[1], tint[2], 1});
    // A position carries the light's reach in w, which PolygonsReached compares with the distance
    // to the polygon.
    std::array<platform::Vec4, BurstLights::Max> positions{}, colours{};
    const int count = bursts.Gather(time, positions, colours);
    // Only the polygons a burst's light reaches pay for it, each for the lights that reach it,
    // with the technique that adds them.
    std::vector<std::uint8_t> reached;
    // With no burst alive the vector stays empty, and the last draw below reads an empty vector as
    // no polygon reached.
    if (count > 0) {
        reached = PolygonsReached(*level, std::span(positions).first(static_cast<std::size_t>(count)));
    }
    // The lit polygons first: bursts happen near the player, and what is drawn near first
    // spares the pixels behind it their shading. Each is drawn with the technique made for as many
    // lights as reach it, or the next larger one.
    for (int lights : {1, 2, 4, 8}) {
        if (count == 0) {
            break; // none reached
        }
        fx->SetTechnique(std::string(BakedBurstTechnique) + std::to_string(lights));
        DrawPolygons(device, *fx, *level, [&](std::size_t i) {
            const int reaching = std::popcount(reached[i]);
            // Accepts counts above half of this size and up to it, so each lit polygon passes for
            // exactly one size. Three lights pass at 4, since 3 <= 4 and 6 > 4, but not at 8,
            // since 6 <= 8; five lights pass only at 8.
            if (reaching == 0 || reaching > lights || reaching * 2 <= lights) {
                return false;
            }
            // The lights of this polygon, each position with 1 / its reach squared in w; the
            // rest without colour.
            std::array<platform::Vec4, BurstLights::Max> at{}, colour{};
            // Packs the lights whose bits are set to the front of the arrays. Bits 0 and 3, for
            // example, fill slots 0 and 1.
            int n = 0;
            for (int k = 0; k < count; ++k) {
                if (reached[i] & (1u << k)) {
                    const platform::Vec4& p = positions[static_cast<std::size_t>(k)];
                    // A reach of 4 becomes 0.0625, so the squared distance times w is 1 at the
                    // edge of the reach. The reach cannot be zero here: PolygonsReached sets a bit
                    // only when a squared distance is below the reach squared.
                    at[static_cast<std::size_t>(n)] = {p.x, p.y, p.z, 1 / (p.w * p.w)};
                    colour[static_cast<std::size_t>(n++)] = colours[static_cast<std::size_t>(k)];
                }
            }
            fx->SetValue("g_BurstPosition", at.data(), sizeof at);
            fx->SetValue("g_BurstColor", colour.data(), sizeof colour);
            return true;
        });
    }
    fx->SetTechnique(BakedLevelTechnique);
    // The exact complement of the polygons drawn above, so none is drawn twice or left out.
    DrawPolygons(device, *fx, *level, [&](std::size_t i) { return reached.empty() || reached[i] == 0; });
    fx->SetTechnique(technique);
    // The atlas goes with the level: the effect keeps no pointer to it after this draw.
    fx->SetTexture("g_LightAtlas", nullptr);
}

// Sets the texture and vertex buffer of each accepted polygon and draws it with whatever technique
// the caller chose. The filter is asked once per polygon in each pass, so it must give the same
// answer each time.
void SceneRenderer::DrawPolygons(platform::Device& device, platform::Effect& fx, const datamod::Level& level,
                                 const std::function<bool(std::size_t)>& drawn) {
    const auto& buffers = level.VertexBuffers();
    const auto& textures = level.Textures();
    unsigned passes = 0;
    // Nothing was begun on failure, so the matching End is skipped as well.
    if (platform::Failed(fx.Begin(&passes))) {
        return;
    }
    for (unsigned p = 0; p < passes; ++p) {
        fx.BeginPass(p);
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            if (drawn && !drawn(i)) {
                continue;
            }
            // Vertex buffer i belongs to world polygon i; the filter and the reached masks use the
            // same numbering.
            const objects::LevelPolygon& polygon = level.WorldPolygon(i);
            // A negative index turns into a huge unsigned one, so the single comparison below
            // catches it along with an index past the end, and the polygon is drawn without a
            // texture.
            auto t = static_cast<std::size_t>(polygon.textureIndex);
            fx.SetTexture("g_MeshTexture", t < textures.size() ? textures[t] : nullptr);
            // The pass is already open, so the texture and the values set by the filter must be
            // committed before the draw to take effect.
            fx.CommitChanges();
            device.SetStreamSource(buffers[i].get(), 0, level.VertexStride());
            // A fan of n corners holds n - 2 triangles: two for a quad.
            device.DrawPrimitive(platform::PrimitiveType::TriangleFan, 0, polygon.vertexCount - 2);
        }
        fx.EndPass();
    }
    fx.End();
}

// Tests each light against the polygon's plane and then against its axis-aligned box. The box
// holds the whole polygon, so its distance is never larger than the true one: a light may be
// counted that just misses, but none that reaches is dropped.
std::vector<std::uint8_t> SceneRenderer::PolygonsReached(const datamod::Level& level,
                                                         std::span<const platform::Vec4> lights) {
    std::vector<std::uint8_t> reached(level.WorldPolygonCount(), 0);
    for (std::size_t i = 0; i < reached.size(); ++i) {
        const auto& corners = level.WorldPolygon(i).vertices;
        // The box is seeded from the first corner, so a polygon without corners is passed over and
        // keeps the mask 0.
        if (corners.empty()) {
            continue;
        }
        platform::Vec3 lo{corners[0].x, corners[0].y, corners[0].z}, hi = lo;
        for (const objects::LevelVertex& v : corners) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        // The tolerance is a distance in world units as long as the plane's normal has unit
        // length.
        const std::array<float, 4>& plane = level.WorldPolygon(i).plane;
        // One byte holds the mask, hence the limit of eight; a light beyond that would have no
        // bit.
        for (std::size_t k = 0; k < lights.size() && k < 8; ++k) {
            const platform::Vec4& l = lights[k];
            // A light behind the polygon lights its other side, not this one; a hit on the
            // polygon itself lights it.
            if (plane[0] * l.x + plane[1] * l.y + plane[2] * l.z + plane[3] < -BurstBehindTolerance) {
                continue;
            }
            // From the light to the nearest point of the polygon's box.
            const platform::Vec3 d{std::max({lo.x - l.x, 0.0f, l.x - hi.x}),
                                   std::max({lo.y - l.y, 0.0f, l.y - hi.y}),
                                   std::max({lo.z - l.z, 0.0f, l.z - hi.z})};
            // Each part of d is zero where the light lies within the box's extent. For a box from
            // x = 0 to 4, a light at x = 6 gives 2 and one at x = 3 gives 0. Comparing squares
            // saves the root.
            if (platform::LengthSq(d) < l.w * l.w) {
                reached[i] = static_cast<std::uint8_t>(reached[i] | (1u << k));
            }
        }
    }
    return reached;
}

// Without a font neither the lines nor the tally are drawn, which is why DrawTally can use the
// font unchecked.
void SceneRenderer::DrawText(platform::Device& device, const SceneText& text) {
    if (!text.font) {
        return;
    }
    platform::Font& font = *text.font;
    const int width = device.BackBuffer().width;
    ShadowedLine(font, Printed("Score: %d", text.shownScore), TextMargin, TextMargin);
    const std::string doughnuts = Printed("Doughnuts: %d", text.doughnuts);
    // Set flush right by its measured width: on a screen 800 wide, a text of 100 starts at 680.
    ShadowedLine(font, doughnuts, width - TextMargin - font.MeasureWidth(doughnuts), TextMargin);
    auto& players = *objects::World::Get().Objects(objects::KindPlayer);
    if (showPosition && !players.empty()) {
        const auto& p = players.front()->position;
        // The line breaks put each coordinate on a row of its own.
        ShadowedLine(font, Printed("Pos = %g\n%g\n%g", p.x, p.y, p.z), TextMargin, PositionLineTop);
    }
    if (levelCompleteBanner) {
        DrawTally(device, text);
    }
    if (showFps) {
        // One line height below the score, so the two never share a row. The cast drops the
        // fraction: 59.9 shows as 59.
        ShadowedLine(font, Printed("FPS: %d", static_cast<int>(text.fps)), TextMargin,
                     TextMargin + font.LineHeight());
    }
}

// Measures all lines first, since the panel's width depends on the widest, then draws the panel
// and the lines on top of it.
void SceneRenderer::DrawTally(platform::Device& device, const SceneText& text) {
    platform::Font& font = *text.font;
    // Whole seconds, never below zero. A time of 125.7 becomes 125 and is printed as 2:05, with
    // the seconds padded to two digits.
    const auto seconds = static_cast<long>(std::max(0.0, std::floor(text.levelTime)));
    const std::string lines[] = {
        text.levelIndex >= 0 ? Printed("Level %d Complete!", text.levelIndex + 1) : "Level Complete!",
        Printed("Score: %d", text.score), Printed("Doughnuts: %d", text.levelDoughnuts),
        Printed("Time: %ld:%02ld", seconds / 60, seconds % 60)};
    int widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, font.MeasureWidth(line));
    }
    // The heading stands a little apart from the figures under it.
    constexpr int paddingX = 32, paddingY = 16, headingGap = 12, narrowest = 360;
    const int lineHeight = font.LineHeight();
    const int boxWidth = std::max(widest + 2 * paddingX, narrowest);
    // With a line height of 20 the four lines need 32 + 12 + 80 = 124. On a screen 600 high the
    // top is then 300 - 56 - 124 = 120; on one 400 high that sum gives 20, and the lower limit 2 x
    // 20 + 20 = 60 is used.
    const int boxHeight = 2 * paddingY + headingGap + lineHeight * static_cast<int>(std::size(lines));
    const platform::BackBufferDesc& screen = device.BackBuffer();
    const int left = (screen.width - boxWidth) / 2;
    // Above the reticle, and on a short screen at least below the score line.
    const int top = std::max(screen.height / 2 - TallyClearance - boxHeight, 2 * TextMargin + lineHeight);
    tallyPanel.Draw(device,
                    {static_cast<float>(left), static_cast<float>(top), static_cast<float>(left + boxWidth),
                     static_cast<float>(top + boxHeight)},
                    false);
    int y = top + paddingY;
    for (const std::string& line : lines) {
        // Each line is centred by its own width, not as a block.
        ShadowedLine(font, line, left + (boxWidth - font.MeasureWidth(line)) / 2, y);
        // Comparing addresses picks out the first line, so the gap is added once, just as
        // boxHeight counts it. A second gap here would push the last line into the bottom padding.
        y += lineHeight + (&line == &lines[0] ? headingGap : 0);
    }
}

} // namespace render
