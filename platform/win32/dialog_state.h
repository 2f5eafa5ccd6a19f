// What the layer keeps for a dialog and its controls (the dialog model's state): texts, check
// states, trackbar ranges and positions, list entries with their data, tabs, enabled and
// visible. The dialog test controls show it (InspectControl, InspectDialog).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/dialogs.h"
#include "platform/win32/templates/dialog_template.h"

namespace driftglow::win32::dialogs {

enum class ControlKind { Static, Frame, GroupBox, PushButton, CheckBox, RadioButton, Trackbar, ComboBox, TabControl };

struct Dialog;

struct ListItem {
    std::string text;
    LPARAM data = 0;
};

struct Control {
    HWND handle = nullptr;  // null once DestroyWindow destroyed the control
    Dialog* dialog = nullptr;
    int id = -1;
    ControlKind kind = ControlKind::Static;
    DWORD style = 0;
    dialog_template::ItemTemplate place;  // position and size in dialog units
    std::string text;
    bool enabled = true;
    bool visible = true;
    UINT check = BST_UNCHECKED;
    LONG rangeMin = 0;
    LONG rangeMax = 100;
    LONG position = 0;
    LONG ticFrequency = 1;
    std::vector<ListItem> items;  // drop-down entries, or tabs
    int selection = -1;
};

struct Dialog {
    HWND handle = nullptr;
    HWND owner = nullptr;
    DLGPROC procedure = nullptr;
    dialog_template::DialogTemplate layout;
    std::vector<std::unique_ptr<Control>> controls;
    bool ended = false;
    INT_PTR result = 0;
    // A property sheet's frame: its tab control (0x3020) holds the pages, its tabs' data their
    // icon ids.
    bool isSheet = false;
    // A sheet's page: the sheet's frame dialog and the page's index in it.
    Dialog* sheetFrame = nullptr;
    int pageIndex = -1;
    // Resource ids of the icon shown with the dialog (0: none).
    WORD iconId = 0;
    // Whether the caption offers a help button (DS_CONTEXTHELP after the sheet callback).
    bool contextHelp = false;
};

}  // namespace driftglow::win32::dialogs
