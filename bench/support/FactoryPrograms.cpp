#include "bench/support/FactoryPrograms.h"

#include "programs/FactoryResources.h"

namespace velt::bench
{
const juce::XmlElement* factoryProgram (int number)
{
    static const auto bank = FactoryResources::parseFactoryBank();
    return bank != nullptr && number >= 0 ? bank->getChildElement (number) : nullptr;
}
}
