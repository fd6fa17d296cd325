#pragma once

#include <chrono>

/** How long an instance waits for a unit that the hub may still give to one of its lost
    connections, before it takes the unit for another client's.

    When a link goes silent, the hub keeps the dead connection, and its unit, until its own TCP
    gives up: it resends what it could not deliver (meter readings to the holder), each time
    after twice the pause before, and once the network is back the next resend meets this
    computer's kernel, which no longer knows the connection and answers with a reset. So the hub
    lets go within about as long again as the outage lasted, never more than the longest pause
    between resends (two minutes). Waiting that long, and no longer, keeps the instance's own
    unit after a long outage, and gives a colleague who claimed the unit during a short one the
    unit back soon.

    The outage is counted from when the hub last heard the instance, the silence the link waits
    through before it gives a connection up included, to when the new connection is registered.
    The defaults are the product's; tests shorten them. */
struct LostUnitWait
{
    using Duration = std::chrono::milliseconds;

    /** The shortest wait, for a short outage or a link that ended without a silence: the hub's
        first resends come after a fraction of a second, its work and the answers some more. */
    Duration shortest { 5000 };
    /** The longest wait: the longest pause between a sender's resends, two minutes on common
        systems, and some margin. */
    Duration longest { 125000 };
    /** Added to the outage: the resend's own pause at the start, the hub's work and the news of
        its decision reaching this instance. */
    Duration margin { 2000 };

    /** The wait after an outage of this length. */
    Duration after (Duration outage) const noexcept
    {
        const auto wait = outage + margin;
        return wait < shortest ? shortest : (wait > longest ? longest : wait);
    }
};
