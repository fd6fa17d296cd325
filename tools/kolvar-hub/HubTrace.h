#pragma once

#include <functional>
#include <string>

/** The hub's trace: lines stamped with the time of day, handed to a function set before the
    hub starts. Without a function, nothing is traced.
*/
class HubTrace
{
public:
    /** Receives trace lines, on the hub's threads. */
    using Function = std::function<void (const std::string& line)>;

    void setFunction (Function function) { traceFunction = std::move (function); }
    bool isOn() const noexcept { return traceFunction != nullptr; }

    void write (const std::string& text) const;

private:
    Function traceFunction;
};
