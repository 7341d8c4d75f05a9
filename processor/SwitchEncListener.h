#pragma once

/** Receives the short text messages of a hardware switch/encoder panel. */
class SwitchEncListener
{
public:
    virtual ~SwitchEncListener() = default;

    /** message is zero-terminated, e.g. "F31" for function key 3 pressed. */
    virtual void handleSwitchEncMessage (const char* message) = 0;
};
