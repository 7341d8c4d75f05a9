#include "lists/AsyncRowRepainter.h"

AsyncRowRepainter::AsyncRowRepainter (std::function<void (int row)> repaintToUse)
    : repaint (std::move (repaintToUse))
{
}

AsyncRowRepainter::~AsyncRowRepainter()
{
    cancelPendingUpdate();
}

void AsyncRowRepainter::repaintLater (int row)
{
    if (row < 0)
        return;

    auto current = pending.load();
    int wanted;

    do
        wanted = current == noRow || current == row ? row : allRows;
    while (! pending.compare_exchange_weak (current, wanted));

    triggerAsyncUpdate();
}

void AsyncRowRepainter::handleAsyncUpdate()
{
    const auto row = pending.exchange (noRow);

    if (row != noRow)
        repaint (row);
}
