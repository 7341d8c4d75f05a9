#include "processor/ControllerNames.h"

#include <gtest/gtest.h>

namespace
{
TEST (ControllerNames, NamesByIndex)
{
    const std::pair<int, const char*> cases[] = {
        { 0, "00:BANK" },     { 2, "02:BREATH" },   { 3, "03" },         { 9, "09" },
        { 11, "11:EXPRESSION" }, { 20, "20" },      { 31, "31" },        { 32, "32:BANK LSB" },
        { 37, "37:PORTA T LSB" }, { 63, "63" },     { 64, "64:HOLD 1" }, { 74, "74:FC" },
        { 79, "79" },         { 84, "84" },         { 90, "90" },        { 91, "91:REVERB" },
        { 95, "95:PHASER" },  { 96, "AFT TOUCH" },  { 97, "" },          { -1, "" },
    };

    for (const auto& [index, name] : cases)
        EXPECT_EQ (getControllerName (index), name) << "index " << index;

    int named = 0;
    for (int i = 0; i < numControllerNames; ++i)
        named += getControllerName (i).containsChar (':') ? 1 : 0;

    EXPECT_EQ (named, 51) << "every listed controller has its name";
}
}
