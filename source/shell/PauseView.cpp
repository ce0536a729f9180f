#include "PauseView.h"

#include "Game.h"
#include "Menus.h"

namespace shell {

platform::Result PauseView::Create(platform::Device& device) {
    return panel.Create(device);
}

void PauseView::Reset(platform::Device&, const platform::BackBufferDesc& desc) {
    screen = desc;
}

void PauseView::Destroy() {
    panel.Destroy();
}

void PauseView::Render(platform::Device& device, double time, float elapsed) {
    if (!game.Play().Paused()) {
        return;
    }
    // The level stays visible behind, dimmed, so the player sees where play will go on.
    panel.Draw(device, render::ScreenPanel::Around(menus.GetDialog(menus.ActiveDialog()), screen), true);
    menus.Render(device, time, elapsed);
}

} // namespace shell
