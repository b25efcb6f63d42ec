/*
 * Builds the trigger script's keyword table once, when statics are initialized. Each row pairs a
 * name with a code and a section. Codes restart at 1 in each section, so a keyword is known by its
 * section and code together. FindScriptCommand returns the row index.
 */
#include "script/trscript.h"

namespace {

Tscp_command_table BuildScriptCommands() {
    // Holds 36 rows, 0 to 35. A row that is never set keeps an empty Name and Code 0.
    Tscp_command_table t(36);
    auto set = [&t](int row, const char* name, std::int32_t code, std::int32_t section) {
        t[row].Name = name;
        t[row].Code = code;
        t[row].Section = section;
    };
    set(0, "Start_Trigger", 1, scpStatement);
    set(1, "Copy_Trigger", 2, scpStatement);
    set(2, "Paste_Trigger", 3, scpStatement);
    set(3, "Put_Item", 4, scpStatement);
    set(4, "Kill_Lara", 5, scpStatement);
    set(5, "Add_Camera", 6, scpStatement);
    set(6, "Put_Alternate", 7, scpStatement);
    // These rows hold no keyword. Their Name stays empty, so FindScriptCommand, which returns -1
    // for an empty name, can never select them.
    for (int row : {7, 8, 9, 10, 21, 22, 23})
        t[row].Section = scpEmpty;
    set(11, "Do_with_Activate", 1, scpTriggerKind);
    set(12, "Do_with_Deactivate", 2, scpTriggerKind);
    set(13, "If_Lara_on_ground_Do_with_Activate", 3, scpTriggerKind);
    set(14, "If_Lara_on_ground_Do_with_Deactivate", 4, scpTriggerKind);
    set(15, "If_Not_Lara_on_ground_Do_with_Activate", 5, scpTriggerKind);
    set(16, "If_Item_is_ON_Do_with_Activate", 6, scpTriggerKind);
    set(17, "If_Item_is_ON_Do_with_Activate_Else_with_Deactivate", 7, scpTriggerKind);
    set(18, "If_Item_is_picked_Up_Do_with_Activate", 8, scpTriggerKind);
    set(19, "If_Item_at_Sector_Do_with_Activate_Else_with_Deactivate", 9, scpTriggerKind);
    set(20, "End_Trigger", 10, scpTriggerKind);
    set(24, "Item", 1, scpAction);
    set(25, "Switch_camera", 2, scpAction);
    set(26, "Underwater_Flow", 3, scpAction);
    set(27, "Alternate_Room", 4, scpAction);
    // Reserved rows: the leading blank keeps any line from matching them.
    set(28, " room_Flag**pendiente", 5, scpAction);
    set(29, " room_Flag**pendiente", 6, scpAction);
    set(30, "Look_at_item", 7, scpAction);
    set(31, "End_Level", 8, scpAction);
    set(32, "Play_sound_Track", 9, scpAction);
    set(33, "Timer", 10, scpAction);
    set(34, "Found_Secret", 11, scpAction);
    set(35, "End", 12, scpAction);
    return t;
}

} // namespace

// Filled before main runs and constant from then on.
const Tscp_command_table ScriptCommands = BuildScriptCommands();
