// The carousels of the synthesis pages: their pages in order, the "<" and ">" buttons on the
// first and last page, and AMP's single page snapping back.

#include "editor/pages/IphoneEditorFrames.h"
#include "editor/pages/IphoneOscEditor.h"
#include "tests/editor/pages/PageFixture.h"
#include "tests/editor/pages/SynthesisPageTables.h"

#include <memory>
#include <vector>

namespace
{
using velt::test::pages::firstTitleOf;

template <typename Frame>
std::unique_ptr<IphoneEditorFrameBase> makeFrame (VeltAudioProcessor& processor)
{
    return std::make_unique<Frame> (processor);
}

template <typename Page>
bool isA (IphoneEditorBase* page)
{
    return dynamic_cast<Page*> (page) != nullptr;
}

class SynthesisFrames : public velt::test::PageFixture
{
};

TEST_F (SynthesisFrames, EachFrameHoldsItsPagesInOrderWithButtonsOnlyWhereThereIsAPageToTurnTo)
{
    struct Case
    {
        const char* frame;
        std::unique_ptr<IphoneEditorFrameBase> (*make) (VeltAudioProcessor&);
        std::vector<juce::String> firstTitles;
        bool (*lastPageIsOfItsClass) (IphoneEditorBase*);
    };

    const Case cases[] = {
        { "OSC", makeFrame<IphoneOscEditorFrame>, { "OSC 1", "OSC 2", "OSC 3", "OSC 4", "PITCH" }, isA<IphonePitchGlideEditor> },
        { "FLT", makeFrame<IphoneFilterEditorFrame>, { "FILTER 1", "FILTER 2", "FILTER 3", "ROUTING" }, isA<IphoneRoutingEditor> },
        { "AMP", makeFrame<IphoneAmpEditorFrame>, { "AMP 1" }, isA<IphoneAmpEditor> },
        { "EG/LFO", makeFrame<IphoneEgLfoEditorFrame>, { "EG 1", "EG 2", "EG 3", "EG 4", "LFO 1" }, isA<IphoneLfoEditor> },
        { "MOD", makeFrame<IphoneModEditorFrame>, { "MOD 1", "MOD 3", "MOD 5", "MOD 7" }, isA<IphoneModEditor> },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frame);
        auto frame = c.make (*processor);
        const auto pages = frame->getNumPages();
        ASSERT_EQ (pages, (int) c.firstTitles.size());
        EXPECT_TRUE (c.lastPageIsOfItsClass (frame->getPage (pages - 1)));

        for (int i = 0; i < pages; ++i)
        {
            EXPECT_EQ (firstTitleOf (*frame->getPage (i)), c.firstTitles[(size_t) i]) << "page " << i;
            EXPECT_EQ (frame->getPage (i)->getFlickListener(), frame.get());
        }

        EXPECT_EQ (frame->getCurrentIndex(), 0);
        EXPECT_EQ (frame->getPage (0)->getParentComponent(), frame.get());
        EXPECT_FALSE (frame->getPreviousButton().isVisible());
        EXPECT_EQ (frame->getNextButton().isVisible(), pages > 1);

        frame->showPage (pages - 1, false);
        EXPECT_EQ (frame->getPreviousButton().isVisible(), pages > 1);
        EXPECT_FALSE (frame->getNextButton().isVisible());
    }
}

TEST_F (SynthesisFrames, AmpsSinglePageFollowsAFlickAtMost24PixelsAndSnapsBack)
{
    IphoneAmpEditorFrame frame (*processor);
    auto* page = frame.getPage (0);

    for (auto distance : { 150, -300 })
    {
        SCOPED_TRACE (distance);
        frame.flickStarted();
        frame.flickMoved (distance);
        EXPECT_EQ (page->getX(), distance > 0 ? 24 : -24);
        frame.flickEnded (distance, distance > 0 ? 1.0f : -1.0f);
        EXPECT_EQ (frame.getCurrentIndex(), 0);
        EXPECT_TRUE (velt::test::pumpUntil ([page] { return page->getPosition().isOrigin(); }, 3000));
        EXPECT_FALSE (frame.getPreviousButton().isVisible());
        EXPECT_FALSE (frame.getNextButton().isVisible());
    }
}
}
