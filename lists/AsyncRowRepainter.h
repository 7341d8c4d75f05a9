#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

/** Repaints the table rows that another thread names, later, on the message thread: a
    program's name can change on a host's thread, where no component may be touched.
    Requests that arrive before the repaint fold into one: the row itself, or the whole
    table when they named different rows. */
class AsyncRowRepainter : private juce::AsyncUpdater
{
public:
    /** repaint receives a row, or allRows. */
    explicit AsyncRowRepainter (std::function<void (int row)> repaint);
    ~AsyncRowRepainter() override;

    static constexpr int allRows = -1;

    /** [any thread] Asks for row to be repainted; a negative row is ignored. */
    void repaintLater (int row);

private:
    static constexpr int noRow = -2;

    void handleAsyncUpdate() override;

    std::function<void (int)> repaint;
    std::atomic<int> pending { noRow };
};
