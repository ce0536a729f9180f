// The game's framework callbacks: plain functions forwarding to Game::Get().
#pragma once

#include "platform/Framework.h"

namespace shell {

platform::Callbacks MakeGameCallbacks();

} // namespace shell
