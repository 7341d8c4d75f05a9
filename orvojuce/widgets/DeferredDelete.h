#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvojuce
{

/** Deletes a component once the message loop has finished the event being handled.
    Widgets that end an edit from inside one of their own callbacks hand the component
    here, so that the call stack that is still inside it can return first. If the
    message is never delivered (the loop is shutting down), the component goes when
    the pending call is dropped.
*/
inline void deleteWhenIdle (std::unique_ptr<juce::Component> component)
{
    if (component == nullptr)
        return;

    std::shared_ptr<juce::Component> holder (std::move (component));
    juce::MessageManager::callAsync ([holder] {});
}

} // namespace orvojuce
