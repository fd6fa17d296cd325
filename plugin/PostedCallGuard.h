#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>

/** Posts calls to the message thread that reach their owner only while it is alive, even when
    another thread destroys the owner meanwhile (hosts may run the message loop on one thread
    and destroy instances on another).

    A posted call runs with a lock held, and detach() takes the same lock: the owner's
    destructor calls detach() first, which waits for a call that is running, and no call runs
    after it.
*/
template <typename Owner>
class PostedCallGuard
{
public:
    explicit PostedCallGuard (Owner& ownerToUse)
        : shared (std::make_shared<Shared> (ownerToUse))
    {
    }

    /** Any thread but the audio thread (posting allocates and locks). */
    template <typename Call>
    void post (Call&& call)
    {
        juce::MessageManager::callAsync (
            [target = shared, call = std::forward<Call> (call)]
            {
                const std::lock_guard<std::mutex> held (target->lock);

                if (target->owner != nullptr)
                    call (*target->owner);
            });
    }

    /** The owner's destructor, before it changes anything. */
    void detach()
    {
        const std::lock_guard<std::mutex> held (shared->lock);
        shared->owner = nullptr;
    }

private:
    struct Shared
    {
        explicit Shared (Owner& ownerToUse)
            : owner (&ownerToUse)
        {
        }

        std::mutex lock;
        Owner* owner;
    };

    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE (PostedCallGuard)
};
