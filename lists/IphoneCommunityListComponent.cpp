#include "lists/IphoneCommunityListComponent.h"

using From = CommunityListPlace::From;

const CommunityListLayout IphoneCommunityListComponent::layout = [] {
    CommunityListLayout l;
    l.width = 568;
    l.height = 296;
    l.tableTop = 40;
    l.headerHeight = 20;
    l.rowHeight = 20;
    l.columnWidths = { 150, 200, 81, 75, 30 };
    l.cellInset = 3;
    l.cellFontInset = 6;
    l.compactField = true;
    l.labelFirst = true;
    l.searchLabel = { From::left, 40, 8, 56, 24 };
    l.searchLabelFontHeight = 15.0f;
    l.searchField = { From::left, 96, 8, 256, 24 };
    l.clearButton = { From::centre, 68, 8, 24, 24 };
    l.cancelButton = { From::centre, 116, 8, 72, 24 };
    l.okButton = { From::centre, 196, 8, 72, 24 };
    l.listTakesFocus = true;
    l.deleteButtonTakesFocus = true;
    // The compact text is kept as it has always read, typo included.
    l.deletedText = "The patch has been succeddfully deleted.";
    return l;
}();

IphoneCommunityListComponent::IphoneCommunityListComponent (VeltAudioProcessor& processorToUse, ProgramSelection::Close close)
    : CommunityListBase (processorToUse, layout, std::move (close))
{
}
