// The queue of behaviour messages: machines post to their own object, delayed and scoped, and
// the behaviour pass delivers what has come due once per play frame, in posting order. The game
// makes one at device creation and puts it in place; Get() answers a default one otherwise.
#pragma once

#include "Message.h"

#include "platform/Replaceable.h"

#include <list>
#include <memory>

namespace objects {
class PlayFrame;
}

namespace behaviour {

class MessageRouter : public platform::Replaceable<MessageRouter> {
  public:
    // Queues a message due at the game clock's now + delay, unless an undelivered one with the
    // same name, receiver, sender, scope rule and scope value is pending: then nothing is
    // queued and the pending one keeps its own time and payload.
    void Post(float delay, int name, int receiver, int sender, int scopeRule, int scopeValue, int payloadKind,
              int payload);
    // Walks the queue once from its head and hands every message due by now to the top machine
    // of its receiver (looked up among the frame's World's enemies by id), then deletes it. Messages
    // posted meanwhile are reached by the same walk. A missing receiver, a receiver without a
    // machine, or a failed scope check drops the message silently.
    void DeliverDue(objects::PlayFrame& frame);

    std::size_t PendingCount() const { return pending.size(); }
    // Deletes every pending message.
    void Clear() { pending.clear(); }

  private:
    void Deliver(objects::PlayFrame& frame, Message& message);

    // A list, so that appending while it is walked leaves the walk's place valid.
    std::list<std::unique_ptr<Message>> pending;
};

} // namespace behaviour
