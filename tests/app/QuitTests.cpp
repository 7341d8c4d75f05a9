// The application object in this test process, with its real window and processor.

#include "app/VeltStandAloneApp.h"
#include "tests/support/gui/GuiHarness.h"

#include <gtest/gtest.h>

namespace
{
class AppObject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (the test command provides one)";

        app = std::make_unique<juce::VeltStandAloneApp>();
        app->initialise ({});
        ASSERT_NE (app->getMainWindow(), nullptr);
    }

    void TearDown() override
    {
        if (app != nullptr)
        {
            app->shutdown();
            app.reset();
        }
    }

    velt::test::GuiSession session;
    std::unique_ptr<juce::VeltStandAloneApp> app;
};

TEST_F (AppObject, QuitDismissesModalComponentsThenQuitsOnTheRetry)
{
    int firstResult = -1, secondResult = -1;
    juce::Component first, second;
    first.setSize (100, 100);
    second.setSize (100, 100);
    first.addToDesktop (0);
    second.addToDesktop (0);
    first.enterModalState (false, juce::ModalCallbackFunction::create ([&] (int r) { firstResult = r; }));
    second.enterModalState (false, juce::ModalCallbackFunction::create ([&] (int r) { secondResult = r; }));

    app->systemRequestedQuit();
    EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent()) << "quit with a modal open";

    EXPECT_TRUE (velt::test::pumpUntil ([&] { return juce::MessageManager::getInstance()->hasStopMessageBeenSent(); }, 3000));
    EXPECT_EQ (firstResult, 0);
    EXPECT_EQ (secondResult, 0);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (AppObject, SuspendStoresTheProcessorState)
{
    auto* settings = app->getApplicationSettings().getUserSettings();
    ASSERT_NE (settings, nullptr);
    settings->removeValue ("filterState");

    app->suspended();
    juce::MemoryBlock blob;
    ASSERT_TRUE (blob.fromBase64Encoding (settings->getValue ("filterState")));
    ASSERT_GE (blob.getSize(), 4u);
    EXPECT_EQ (juce::String (static_cast<const char*> (blob.getData()), 4), "VC2!");
}
}
