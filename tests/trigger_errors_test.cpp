// The trigger compiler's errors: the text, the line at fault, and a model that the faulty statement
// did not touch (nor any statement, for a reference refused at the end of the file).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "script/trscript.h"
#include "script_fixture.h"

namespace {

using namespace std::string_literals;

const std::string Block = "Start_Trigger(1,3,4)\nDo_with_Activate(1,0,0)\n";

std::string ManyItems(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "Item(1)\n";
    return s;
}

// Builds a Put_Item call with 101 parameters, the leading 1 and a hundred more, without a newline
// so callers add one; the expected error quotes this exact text.
std::string HundredAndOneParams() {
    std::string s = "Put_Item(1";
    for (int i = 0; i < 100; ++i)
        s += ",1";
    return s + ")";
}

// One refused compilation: the script, the exact error text, the 1-based line reported, and an
// optional Setup that alters the fresh level before its snapshot is taken, so Setup's changes
// count as the starting model.
struct TErrorCase {
    std::string Script;
    std::string Error;
    int Line;
    // Left null for most cases; the loop calls it only when set.
    std::function<void(TLevel&)> Setup = nullptr;
};

// Every case compiles into its own fresh level and must fail with result -1, the expected text and
// line, and a model whose bytes equal the snapshot taken just before compiling.
TEST(TriggerErrors, TextLineAndUnchangedModel) {
    const TErrorCase cases[] = {
        // The compiler's own texts.
        {"Item(7)\n", "Missing Start_trigger commando:->Item(7)", 1},
        {"; c\n\n  End_Trigger()  \n", "Missing Start_trigger commando:->End_Trigger()", 3},
        {"Do_with_Activate(1,0,0)\n", "Missing Start_trigger commando:->Do_with_Activate(1,0,0)", 1},
        {"Foo(1)\n", "Invalid Command:->Foo(1)", 1},
        {"Kill_Lara(1,1,1\n", "Invalid Command:->Kill_Lara(1,1,1", 1},
        {"End\n", "Invalid Command:->End", 1},
        {"room_Flag**pendiente(1)\n", "Invalid Command:->room_Flag**pendiente(1)", 1},
        {"Start_Trigger(1,1)\n", "Not enough parameters:->", 1},
        {Block + "End_Trigger()\n", "Missing End() command:->End_Trigger()", 3},
        {Block + "Do_with_Activate(1,0,0)\n", "Missing End() command:->Do_with_Activate(1,0,0)", 3},
        {Block + "Kill_Lara(1,1,1)\n", "Missing End() command:->Kill_Lara(1,1,1)", 3},
        {Block + "Item(1)\nEnd()\nItem(2)\n", "Missing End() command:->Item(2)", 5},
        {Block + "Item(1)\nEnd()\nPut_Item(1,1,1,0,1,0,0)\n",
         "Missing End() command:->Put_Item(1,1,1,0,1,0,0)", 5},
        {Block + "Bar()\n", "Invalid Command:->Bar()", 3},
        {"Start_Trigger(1,3,4)\nDo_with_Activate(1,0)\n", "Not enough parameters:->", 2},
        {"Start_Trigger(1,3,4)\nDo_with_Deactivate(1)\n", "Not enough parameters:->", 2},
        {"Start_Trigger(1,3,4)\nIf_Item_is_ON_Do_with_Activate(1,0,0)\n", "Not enough parameters:->", 2},
        {Block + "Item()\n", "Not enough parameters:->", 3},
        {Block + "Switch_camera()\n", "Not enough parameters:->", 3},
        {Block + "Found_Secret()\n", "Not enough parameters:->", 3},
        {"Put_Item(1,2,3,0,110,2)\n", "Not enough parameters:->", 1},
        {"Add_Camera(1,1,1)\n", "Not enough parameters:->", 1},
        {"Kill_Lara(1,1)\n", "Not enough parameters:->", 1},
        {"Copy_Trigger(1,1)\n", "Not enough parameters:->", 1},
        {"Paste_Trigger(1,1)\n", "Not enough parameters:->", 1},
        {"Put_Alternate(1)\n", "Not enough parameters:->", 1},
        // A parameter that is no integer is a compile error of its line.
        {"\nPut_Item(1,2,A,0,110,2,0)\n", "'A' is not a valid integer value", 2},
        {Block + "Item(5);note,more\n", "'5);NOTE' is not a valid integer value", 3},
        {"Kill_Lara(1,,1)\n", "'' is not a valid integer value", 1},
        {"Kill_Lara(1,1\0,1)\n"s, "'1\0' is not a valid integer value"s, 1}, // the text is kept whole
        {HundredAndOneParams() + "\n", "Too many parameters:->" + HundredAndOneParams(), 1},
        // Rooms, columns and rows outside the level.
        {"Kill_Lara(0,1,1)\n", "Invalid room:->Kill_Lara(0,1,1)", 1},
        {"Kill_Lara(3,1,1)\n", "Invalid room:->Kill_Lara(3,1,1)", 1},
        {"Kill_Lara(1,5,1)\n", "Invalid sector:->Kill_Lara(1,5,1)", 1},
        {"Kill_Lara(1,1,6)\n", "Invalid sector:->Kill_Lara(1,1,6)", 1},
        {"Kill_Lara(1,0,1)\n", "Invalid sector:->Kill_Lara(1,0,1)", 1},
        {"Kill_Lara(1,1,0)\n", "Invalid sector:->Kill_Lara(1,1,0)", 1},
        {"Kill_Lara(1,257,1)\n", "Invalid sector:->Kill_Lara(1,257,1)", 1},
        {"Start_Trigger(2,4,1)\n", "Invalid sector:->Start_Trigger(2,4,1)", 1},
        {"Copy_Trigger(-1,1,1)\n", "Invalid room:->Copy_Trigger(-1,1,1)", 1},
        {"Paste_Trigger(2,1,4)\n", "Invalid sector:->Paste_Trigger(2,1,4)", 1},
        {"Put_Item(1,5,1,0,110,2,0)\n", "Invalid sector:->Put_Item(1,5,1,0,110,2,0)", 1},
        {"Add_Camera(9,1,1,0)\n", "Invalid room:->Add_Camera(9,1,1,0)", 1},
        {"Put_Alternate(3,0)\n", "Invalid room:->Put_Alternate(3,0)", 1},
        {"Put_Alternate(1,2)\n", "Invalid room:->Put_Alternate(1,2)", 1},
        {"Put_Alternate(1,-2)\n", "Invalid room:->Put_Alternate(1,-2)", 1},
        {"Kill_Lara(1,1,1)\n", "Invalid sector:->Kill_Lara(1,1,1)", 1,
         [](TLevel& l) { l.Rooms[0].Grid.NumZSectors = 1100; }}, // a grid larger than the record
        // Items, cameras and values that do not fit their words.
        {Block + "Item(0)\n", "Invalid item:->Item(0)", 3},
        {Block + "Item(301)\n", "Invalid item:->Item(301)", 3},
        {Block + "Look_at_item(-5)\n", "Invalid item:->Look_at_item(-5)", 3},
        {"Start_Trigger(1,3,4)\nIf_Item_is_ON_Do_with_Activate(0,0,0,0)\n",
         "Invalid item:->If_Item_is_ON_Do_with_Activate(0,0,0,0)", 2},
        {Block + "Switch_camera(0)\n", "Invalid camera:->Switch_camera(0)", 3},
        {Block + "Switch_camera(101,1)\n", "Invalid camera:->Switch_camera(101,1)", 3},
        {Block + "Found_Secret(0)\n", "Invalid value:->Found_Secret(0)", 3},
        {Block + "Underwater_Flow(1024)\n", "Invalid value:->Underwater_Flow(1024)", 3},
        {Block + "Alternate_Room(-1)\n", "Invalid value:->Alternate_Room(-1)", 3},
        {Block + "Play_sound_Track(5000)\n", "Invalid value:->Play_sound_Track(5000)", 3},
        // Items and cameras that the level lacks once the whole file is compiled: the model goes back to
        // what it was before the compilation, with the changes of every statement undone.
        {Block + "Item(300)\nEnd()\nEnd_Trigger()\n", "Invalid item:->Item(300)", 3},
        {Block + "Switch_camera(1)\nEnd()\nEnd_Trigger()\n", "Invalid camera:->Switch_camera(1)", 3},
        {"Start_Trigger(1,3,4)\nIf_Item_is_ON_Do_with_Activate(0,0,0,2)\nItem(1)\nEnd()\nEnd_Trigger()\n",
         "Invalid item:->If_Item_is_ON_Do_with_Activate(0,0,0,2)", 2},
        {"Kill_Lara(1,3,4)\nPut_Item(1,1,1,0,110,0,0)\nAdd_Camera(1,1,1,0)\nPut_Alternate(1,1)\n"
         "Copy_Trigger(1,1,1)\nPaste_Trigger(2,2,2)\n" +
             Block + "Item(2)\nItem(4)\nLook_at_item(3)\nItem(6)\nSwitch_camera(1)\nEnd()\nEnd_Trigger()\n" +
             "Put_Item(1,2,2,0,110,0,0)\n",
         "Invalid item:->Item(4)", 10},
        {Block + "Switch_camera(2)\nItem(5)\nEnd()\nEnd_Trigger()\nAdd_Camera(1,1,1,0)\n",
         "Invalid camera:->Switch_camera(2)", 3},
        // Capacities of the model.
        {"Put_Item(1,1,1,0,110,0,0,0,300)\n", "Too many items:->Put_Item(1,1,1,0,110,0,0,0,300)", 1},
        {"Put_Item(1,1,1,0,110,0,0,0,1)\n", "Too many items:->Put_Item(1,1,1,0,110,0,0,0,1)", 1,
         [](TLevel& l) { l.NumEntities = MaxEntities; }},
        {"Add_Camera(1,1,1,0)\n", "Too many cameras:->Add_Camera(1,1,1,0)", 1,
         [](TLevel& l) { l.NumCameras = MaxCameras; }},
        {"Kill_Lara(1,1,1)\n", "Floor data full:->Kill_Lara(1,1,1)", 1,
         [](TLevel& l) { l.NumFloorData = MaxFloorData - 3; }},
        {Block + "Item(1)\nEnd()\nEnd_Trigger()\n", "Floor data full:->End_Trigger()", 5,
         [](TLevel& l) { l.NumFloorData = MaxFloorData - 2; }},
        // 128 words: the kind's two and 126 actions fit; the 127th action does not.
        {Block + ManyItems(127), "Trigger too long:->Item(1)", 129},
        {Block + ManyItems(125) + "Switch_camera(1)\n", "Trigger too long:->Switch_camera(1)", 128},
        // Lists and blocks that would leave a chain without its closing bits.
        {Block + "End()\n", "Empty action list:->End()", 3},
        {Block + "Timer()\nEnd()\n", "Empty action list:->End()", 4},
        {"Start_Trigger(1,3,4)\nIf_Item_is_ON_Do_with_Activate(0,0,0,1)\nEnd()\n",
         "Empty action list:->End()", 3},
        {"Start_Trigger(1,3,4)\nEnd_Trigger()\n", "Empty trigger:->End_Trigger()", 2},
        {Block + "Item(1)\n", "Missing End() command:->Do_with_Activate(1,0,0)", 2},
        {Block, "Missing End() command:->Do_with_Activate(1,0,0)", 2},
        {"\nStart_Trigger(1,3,4)\n", "Missing End_Trigger() command:->Start_Trigger(1,3,4)", 2},
        {Block + "Item(1)\nEnd()\n; the end\n", "Missing End_Trigger() command:->Start_Trigger(1,3,4)", 1},
    };
    // A scratch level used only as a byte buffer for each case's snapshot; it is overwritten every
    // round.
    TLevelPtr before = NewLevel();
    for (const auto& c : cases) {
        // Names the failing script in the output, since all cases share one test body.
        SCOPED_TRACE(c.Script);
        // A fresh level per case, so no case sees what an earlier one changed.
        TLevelPtr level = NewScriptLevel(gkTR1);
        if (c.Setup) c.Setup(*level);
        // The snapshot follows Setup, and memcpy and memcmp span all sizeof(TLevel) bytes, so any
        // byte the compiler writes and does not put back fails the final check.
        std::memcpy(before.get(), level.get(), sizeof(TLevel));
        // Compiles the script text into the level; a failed run carries result -1, the message and
        // the line at fault.
        TScriptRun run = CompileText(*level, c.Script);
        EXPECT_EQ(run.Result, -1);
        EXPECT_EQ(run.Error, c.Error);
        EXPECT_EQ(run.Line, c.Line);
        // Holds even for references refused only at the end of the file, where earlier statements
        // had already run and must be undone.
        EXPECT_EQ(std::memcmp(before.get(), level.get(), sizeof(TLevel)), 0) << "the model was changed";
    }
}

TEST(TriggerErrors, StatementsBeforeTheFaultStayAndTheRestIsNotRun) {
    TLevelPtr level = NewScriptLevel(gkTR2);
    TScriptRun run = CompileText(*level, "Kill_Lara(1,3,4)\nPut_Item(1,1,1,0,110,0,0)\n"
                                         "Start_Trigger(1,2,1)\nDo_with_Activate(1,0,0)\nItem(1)\nEnd()\n"
                                         "Item(2)\nKill_Lara(2,1,1)\n");
    EXPECT_EQ(run.Result, -1);
    EXPECT_EQ(run.Line, 7);
    // Sector (3,4) of room 1 points at index 5, and with the count of 6 below, that is the one
    // word the kill appended.
    EXPECT_EQ(SectorOf(*level, 1, 3, 4).FloorDataIndex, 5);
    EXPECT_EQ(level->NumEntities, 2);
    EXPECT_EQ(level->NumFloorData, 6); // the kill word only: the faulty block is not inserted
    EXPECT_EQ(SectorOf(*level, 1, 2, 1).FloorDataIndex, 0);
    EXPECT_EQ(SectorOf(*level, 2, 1, 1).FloorDataIndex, 0);
}

TEST(TriggerErrors, MissingFile) {
    TLevelPtr level = NewScriptLevel(gkTR1);
    TTempDir dir;
    EXPECT_EQ(CompileScript(dir.File("none.scp"), *level), -1);
    EXPECT_EQ(ScriptError, "File not found: " + dir.File("none.scp"));
    EXPECT_EQ(ScriptLineNumber, 0);
}

// Only a comment and blank lines with CRLF endings: compilation returns 0, and the run's line is
// -1, meaning no line at fault.
TEST(TriggerErrors, EmptyFileCompiles) {
    TLevelPtr level = NewScriptLevel(gkTR1);
    TScriptRun run = CompileText(*level, "; nothing\r\n\r\n");
    EXPECT_EQ(run.Result, 0);
    EXPECT_EQ(run.Line, -1);
}

} // namespace
