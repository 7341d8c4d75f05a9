#include "lists/ListScrolling.h"

namespace ListScrolling
{
void scrollToRowLater (juce::ListBox& list, int row)
{
    juce::MessageManager::callAsync ([safeList = juce::Component::SafePointer<juce::ListBox> (&list), row]
    {
        if (safeList != nullptr)
            safeList->scrollToEnsureRowIsOnscreen (row);
    });
}
}
