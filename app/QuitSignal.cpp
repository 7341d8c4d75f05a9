#include "app/QuitSignal.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
int signalPipe[2] { -1, -1 };

void onSignal (int)
{
    const char byte = 1;
    [[maybe_unused]] const auto ignored = ::write (signalPipe[1], &byte, 1);
}
}

QuitSignal::QuitSignal (std::function<void()> onQuitRequested)
    : onQuit (std::move (onQuitRequested))
{
    if (::pipe2 (signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    juce::LinuxEventLoop::registerFdCallback (signalPipe[0], [this] (int fd)
    {
        char drain[16];
        while (::read (fd, drain, sizeof (drain)) > 0) {}

        if (onQuit)
            onQuit();
    });

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset (&action.sa_mask);
    ::sigaction (SIGTERM, &action, nullptr);
    ::sigaction (SIGINT, &action, nullptr);
}

QuitSignal::~QuitSignal()
{
    if (signalPipe[0] < 0)
        return;

    std::signal (SIGTERM, SIG_DFL);
    std::signal (SIGINT, SIG_DFL);
    juce::LinuxEventLoop::unregisterFdCallback (signalPipe[0]);
    ::close (signalPipe[0]);
    ::close (signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}
