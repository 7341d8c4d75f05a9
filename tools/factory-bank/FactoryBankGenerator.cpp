#include "FactoryBankBuilder.h"

#include "programs/ProgramBank.h"

#include <iostream>

// velt-factory-bank <file>: writes the factory bank built from the recipes (FactoryRecipes.cpp)
// in the bank's text form; the program tests check that the embedded copy is current.
int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: velt-factory-bank <bank file>" << std::endl;
        return 2;
    }

    juce::String error;
    const auto bank = buildFactoryBank (error);

    if (bank == nullptr)
    {
        std::cerr << error << std::endl;
        return 1;
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    return file.replaceWithText (ProgramBank::toFileText (*bank), false, false, nullptr) ? 0 : 1;
}
