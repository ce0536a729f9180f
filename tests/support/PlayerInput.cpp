/*
 * Turns a player's actions into input events and dispatches them to the framework one after
 * another, with no frame run in between.
 */
#include "PlayerInput.h"

#include "platform/InputEvent.h"
#include "shell/Menus.h"

namespace testing_support {

using platform::InputEvent;

void StrikeKey(GameHarness& h, int dik) {
    h.framework().Dispatch({InputEvent::Type::KeyDown, dik});
    h.framework().Dispatch({InputEvent::Type::KeyUp, dik});
}

void Click(GameHarness& h, int x, int y) {
    InputEvent move{InputEvent::Type::MouseMove};
    move.x = x;
    move.y = y;
    h.framework().Dispatch(move);
    // The button events are sent without a position set, so the move has to come first.
    h.framework().Dispatch(InputEvent{InputEvent::Type::MouseDown});
    h.framework().Dispatch(InputEvent{InputEvent::Type::MouseUp});
}

bool ClickControl(GameHarness& h, int id) {
    shell::Menus& menus = h.game().GetMenus();
    platform::Control* c = menus.GetDialog(menus.ActiveDialog()).GetControl(id);
    if (!c) {
        return false;
    }
    const platform::Rect r = c->Bounds();
    // Integer halves: edges at 100 and 201 give 150.
    Click(h, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}

} // namespace testing_support
