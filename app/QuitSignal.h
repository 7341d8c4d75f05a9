#pragma once

#include <functional>

/** Turns SIGTERM and SIGINT into a call on the message thread, so that a logout or a
    terminal's interrupt quits the application the same way as its close button. */
class QuitSignal
{
public:
    explicit QuitSignal (std::function<void()> onQuitRequested);
    ~QuitSignal();

    QuitSignal (const QuitSignal&) = delete;
    QuitSignal& operator= (const QuitSignal&) = delete;

private:
    std::function<void()> onQuit;
};
