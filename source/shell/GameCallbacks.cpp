/*
 * Connects the framework's callback table to the current Game. MakeGameCallbacks fills the table
 * with the plain functions below, and each passes its arguments on unchanged. Game::Get() is
 * looked up at every event, so the table holds no Game pointer and can be built before a Game is
 * made or replaced.
 */
#include "GameCallbacks.h"

#include "Game.h"

namespace shell {

namespace {

bool DeviceCreated(platform::Device& d, const platform::BackBufferDesc& b) {
    return Game::Get().OnDeviceCreated(d, b);
}
bool DeviceReset(platform::Device& d, const platform::BackBufferDesc& b) {
    return Game::Get().OnDeviceReset(d, b);
}
void DeviceLost() {
    Game::Get().OnDeviceLost();
}
void DeviceDestroyed() {
    Game::Get().OnDeviceDestroyed();
}
void FrameMove(double t, float e) {
    Game::Get().FrameMove(t, e);
}
void FrameRender(platform::Device& d, double t, float e) {
    Game::Get().FrameRender(d, t, e);
}
void Keyboard(int vk, bool down, bool alt) {
    Game::Get().OnKeyboard(vk, down, alt);
}
// done is passed on by reference, so what Game sets in it reaches the framework.
long Message(const platform::WindowMessage& m, bool& done) {
    return Game::Get().OnMessage(m, done);
}

} // namespace

platform::Callbacks MakeGameCallbacks() {
    platform::Callbacks cb;
    cb.deviceCreated = DeviceCreated;
    cb.deviceReset = DeviceReset;
    cb.deviceLost = DeviceLost;
    cb.deviceDestroyed = DeviceDestroyed;
    cb.frameMove = FrameMove;
    cb.frameRender = FrameRender;
    cb.keyboard = Keyboard;
    cb.message = Message;
    return cb;
}

} // namespace shell
