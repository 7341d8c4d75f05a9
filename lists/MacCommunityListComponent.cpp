#include "lists/MacCommunityListComponent.h"

using From = CommunityListPlace::From;

const CommunityListLayout MacCommunityListComponent::layout = [] {
    CommunityListLayout l;
    l.width = 600;
    l.height = 400;
    l.tableTop = 56;
    l.headerHeight = 40;
    l.rowHeight = 40;
    l.columnWidths = { 400, 400, 728, 130, 60 };
    l.cellInset = 8;
    l.cellFontInset = 16;
    l.searchField = { From::left, 96, 8, -144, 40, true };
    l.searchLabel = { From::left, 8, 8, 88, 40 };
    l.searchLabelFontHeight = 24.0f;
    l.clearButton = { From::right, -48, 8, 40, 40 };
    l.deletedText = "The patch has been successfully deleted.";
    return l;
}();

MacCommunityListComponent::MacCommunityListComponent (VeltAudioProcessor& processorToUse)
    : CommunityListBase (processorToUse, layout, {})
{
}
