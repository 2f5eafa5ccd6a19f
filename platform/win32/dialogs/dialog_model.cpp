// The dialog model: building dialogs from templates, the controls' messages and the user actions.
#include "dialog_model.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "dialog_view.h"
#include "platform/context/layer_context.h"
#include "platform/win32/kernel.h"
#include "platform/win32/resources.h"
#include "kernel/text_case.h"
#include "user/window_table.h"

namespace driftglow::win32::dialogs {
namespace {

// Keeps dialogs and controls as plain objects, gives each a window handle, and carries messages
// both ways between the program and the view. Program calls arrive through the window procedures
// or the dialog functions, change a Control in SendToControl and tell the view through
// ControlChanged. User actions go the other way: they check that the control is usable, update the
// model, and only then call the dialog procedure, so the procedure reads the new state.
// BuildDialog must register a dialog before its handle can be found, and DestroyDialog must run
// before the object is freed.
constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorCannotFindWindowClass = 1407;
constexpr DWORD kGroupStyle = WS_GROUP;

// Lookup tables from handle to model object. The pointers do not own anything: BuildDialog's
// caller owns the Dialog, which owns its controls, so entries must be erased before those objects
// go.
struct Handles {
    std::map<HWND, Dialog*> dialogs;
    std::map<HWND, Control*> controls;
};

Handles& TheHandles() { return driftglow::layer::Context::Current().Get<Handles>(); }

// Messages that reach a dialog or control through the window functions (SendMessageA,
// EnableWindow, ShowWindow ...) go to the model.
LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto found = TheHandles().dialogs.find(window);
    return found == TheHandles().dialogs.end() ? 0 : CallProcedure(*found->second, message, wParam, lParam);
}

// The enabled and visible flags follow the window functions through this procedure; all other
// messages except WM_NCDESTROY take the same path as the dialog-item functions. A handle that is
// no longer registered answers 0.
LRESULT CALLBACK ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto found = TheHandles().controls.find(window);
    if (found == TheHandles().controls.end()) {
        return 0;
    }
    Control& control = *found->second;
    if (message == WM_NCDESTROY) {
        // DestroyWindow on a single control: it leaves its dialog, which no longer knows its id.
        TheHandles().controls.erase(found);
        // The Control object stays in its dialog's list, so other code may still hold a pointer to
        // it. The null handle makes FindItem pass over it, and the cleared visible flag makes the
        // user actions ignore it.
        control.handle = nullptr;
        control.visible = false;
        CurrentView().ControlChanged(control);
        return 0;
    }
    if (message == WM_ENABLE || message == WM_SHOWWINDOW) {
        (message == WM_ENABLE ? control.enabled : control.visible) = wParam != 0;
        CurrentView().ControlChanged(control);
        return 0;
    }
    return SendToControl(control, message, wParam, lParam);
}

// Dialogs and controls are windows of the layer's window table, so the window functions reach
// them; their state lives in the model.
HWND AddModelWindow(WNDPROC procedure, DWORD style, HWND parent, LONG_PTR id, const std::string& text) {
    auto window = std::make_unique<Window>();
    window->handle = NewWindowHandle();
    window->procedure = procedure;
    window->style = style;
    window->parent = parent;
    window->id = id;
    window->text = text;
    window->enabled = !(style & WS_DISABLED);
    return AddWindow(std::move(window)).handle;
}

// A class comes as an ordinal or as a name, compared without regard to case. Button, static and
// combo box names are mapped to their ordinals so both forms share the switch; the trackbar and
// tab control are known by name only. Button styles outside the listed ones give nothing, which
// makes BuildDialog refuse the whole dialog.
std::optional<ControlKind> KindOf(const dialog_template::ItemTemplate& item) {
    std::uint16_t ordinal = item.windowClass.ordinal;
    const std::string name = UpperCase(item.windowClass.name);
    if (name == "BUTTON") ordinal = dialog_template::kButtonClass;
    if (name == "STATIC") ordinal = dialog_template::kStaticClass;
    if (name == "COMBOBOX") ordinal = dialog_template::kComboBoxClass;
    if (name == "MSCTLS_TRACKBAR32") return ControlKind::Trackbar;
    if (name == "SYSTABCONTROL32") return ControlKind::TabControl;
    switch (ordinal) {
    case dialog_template::kButtonClass:
        switch (item.style & 0xF) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON: return ControlKind::PushButton;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX: return ControlKind::CheckBox;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return ControlKind::RadioButton;
        case BS_GROUPBOX: return ControlKind::GroupBox;
        default: return std::nullopt;
        }
    case dialog_template::kStaticClass:
        return (item.style & 0x1F) == SS_BLACKFRAME ? ControlKind::Frame : ControlKind::Static;
    case dialog_template::kComboBoxClass: return ControlKind::ComboBox;
    default: return std::nullopt;
    }
}

void Changed(Control& control) { CurrentView().ControlChanged(control); }

// std::clamp needs its lower bound not to exceed the upper one, yet the two ends can be set by
// separate messages. With a minimum of 50 and a maximum still at 10, the upper bound is raised to
// 50 and the result is 50.
LONG Clamp(const Control& control, LONG value) {
    return std::clamp(value, control.rangeMin, std::max(control.rangeMin, control.rangeMax));
}

// The capacity includes the terminator, the returned count does not. "Sound" with a capacity of 4
// copies "Sou", ends it with a zero and returns 3. The zero-capacity test also keeps `capacity -
// 1` from wrapping round.
LRESULT CopyText(const std::string& text, WPARAM capacity, LPARAM buffer) {
    if (buffer == 0 || capacity == 0) {
        return 0;
    }
    const size_t count = std::min<size_t>(text.size(), capacity - 1);
    std::memcpy(reinterpret_cast<char*>(buffer), text.data(), count);
    reinterpret_cast<char*>(buffer)[count] = '\0';
    return static_cast<LRESULT>(count);
}

LRESULT ButtonMessage(Control& control, UINT message, WPARAM wParam) {
    switch (message) {
    case BM_GETCHECK: return control.check;
    // Sets this one button only: the rest of a radio group is left alone and the dialog procedure
    // is not told. BM_CLICK, by contrast, goes through UserClick and does both where the style
    // asks for it.
    case BM_SETCHECK:
        control.check = static_cast<UINT>(wParam);
        Changed(control);
        return 0;
    case BM_CLICK: UserClick(control); return 0;
    default: return 0;
    }
}

// Queries return at once; messages that change something break out of the switch to reach the
// shared Changed call. Each change of range clamps the position again, so it stays inside the new
// limits. None of these messages notifies the dialog procedure.
LRESULT TrackbarMessage(Control& control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TBM_GETPOS: return control.position;
    case TBM_GETRANGEMIN: return control.rangeMin;
    case TBM_GETRANGEMAX: return control.rangeMax;
    case TBM_SETPOS: control.position = Clamp(control, static_cast<LONG>(lParam)); break;
    case TBM_SETRANGE:
        // Both ends are packed in one value as unsigned 16-bit words: 0x00640000 gives a minimum
        // of 0 and a maximum of 100. Negative or larger limits need the separate minimum and
        // maximum messages.
        control.rangeMin = LOWORD(static_cast<DWORD_PTR>(lParam));
        control.rangeMax = HIWORD(static_cast<DWORD_PTR>(lParam));
        control.position = Clamp(control, control.position);
        break;
    case TBM_SETRANGEMIN:
        control.rangeMin = static_cast<LONG>(lParam);
        control.position = Clamp(control, control.position);
        break;
    case TBM_SETRANGEMAX:
        control.rangeMax = static_cast<LONG>(lParam);
        control.position = Clamp(control, control.position);
        break;
    case TBM_SETTICFREQ: control.ticFrequency = static_cast<LONG>(wParam); break;
    default: return 0;
    }
    Changed(control);
    return 0;
}

LRESULT ListMessage(Control& control, UINT message, WPARAM wParam, LPARAM lParam) {
    // For the messages that take an index, -1 becomes the largest size_t and fails the same test
    // as an index past the end. CB_SETCURSEL with -1 therefore clears the selection and returns
    // CB_ERR.
    const size_t index = static_cast<size_t>(wParam);
    const bool valid = index < control.items.size();
    switch (message) {
    case CB_ADDSTRING:
        control.items.push_back({lParam ? reinterpret_cast<const char*>(lParam) : "", 0});
        Changed(control);
        return static_cast<LRESULT>(control.items.size() - 1);
    case CB_RESETCONTENT:
        control.items.clear();
        control.selection = -1;
        Changed(control);
        return 0;
    case CB_GETCOUNT: return static_cast<LRESULT>(control.items.size());
    case CB_GETCURSEL: return control.selection;
    case CB_SETCURSEL:
        control.selection = valid ? static_cast<int>(index) : -1;
        Changed(control);
        return valid ? control.selection : CB_ERR;
    case CB_GETITEMDATA: return valid ? control.items[index].data : CB_ERR;
    case CB_SETITEMDATA:
        if (!valid) return CB_ERR;
        control.items[index].data = lParam;
        return TRUE;
    case CB_GETLBTEXTLEN: return valid ? static_cast<LRESULT>(control.items[index].text.size()) : CB_ERR;
    case CB_GETLBTEXT:
        if (!valid || lParam == 0) return CB_ERR;
        // No size is passed, so the caller's buffer must hold the text and its terminator, one
        // byte more than CB_GETLBTEXTLEN reports.
        std::strcpy(reinterpret_cast<char*>(lParam), control.items[index].text.c_str());
        return static_cast<LRESULT>(control.items[index].text.size());
    default: return 0;
    }
}

LRESULT TabMessage(Control& control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TCM_INSERTITEMA: {
        const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
        if (item == nullptr) return -1;
        // An index past the end appends instead of failing; the index actually used is returned.
        const size_t index = std::min<size_t>(wParam, control.items.size());
        const bool hasText = (item->mask & TCIF_TEXT) && item->pszText;
        control.items.insert(control.items.begin() + static_cast<std::ptrdiff_t>(index),
                             {hasText ? item->pszText : "", (item->mask & TCIF_PARAM) ? item->lParam : 0});
        // The first tab inserted becomes the selected one. Later, the selection follows its tab:
        // with tab 1 selected, inserting at 1 moves it to 2, while inserting at 2 leaves it at 1.
        if (control.selection < 0) {
            control.selection = 0;
        } else if (static_cast<int>(index) <= control.selection) {
            ++control.selection;
        }
        Changed(control);
        return static_cast<LRESULT>(index);
    }
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(control.items.size());
    case TCM_GETCURSEL: return control.selection;
    case TCM_SETCURSEL: {
        // The previous index is the answer on success. An index out of range returns -1 and keeps
        // the selection. No TCN_ notification is sent here; those come from UserSelectTab.
        const int previous = control.selection;
        if (wParam >= control.items.size()) return -1;
        control.selection = static_cast<int>(wParam);
        Changed(control);
        return previous;
    }
    case TCM_DELETEALLITEMS:
        control.items.clear();
        control.selection = -1;
        Changed(control);
        return TRUE;
    default: return 0;
    }
}

// The radio buttons of `control`'s group: from the previous WS_GROUP control to the next one.
std::vector<Control*> RadioGroup(Control& control) {
    auto& controls = control.dialog->controls;
    const auto self =
        std::find_if(controls.begin(), controls.end(), [&](const auto& c) { return c.get() == &control; });
    auto first = self;
    // Walks back to the control that opens the group, or to the first control if none does. With
    // group starts at 10 and 13, a click on 12 walks back to 10 and then collects the radio
    // buttons among 10, 11 and 12. The `it == first` test below lets the opening control through
    // although it carries the group style itself.
    while (first != controls.begin() && !((*first)->style & kGroupStyle)) {
        --first;
    }
    std::vector<Control*> group;
    for (auto it = first; it != controls.end() && (it == first || !((*it)->style & kGroupStyle)); ++it) {
        if ((*it)->kind == ControlKind::RadioButton) {
            group.push_back(it->get());
        }
    }
    return group;
}

bool Usable(const Control& control) { return control.enabled && control.visible && control.dialog != nullptr; }

// Packs the id in the low word and the notification code in the high word: id 1001 (0x3E9) with
// CBN_SELCHANGE, which is 1, gives 0x000103E9. The control must still have its dialog, which
// Usable checks for the callers.
void Command(Control& control, WORD code) {
    CallProcedure(*control.dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control.id), code),
                  reinterpret_cast<LPARAM>(control.handle));
}

}  // namespace

std::optional<dialog_template::DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCSTR name) {
    const HRSRC found = FindResourceA(instance, name, RT_DIALOG);
    if (found == nullptr) {
        return std::nullopt;
    }
    std::optional<dialog_template::DialogTemplate> layout =
        dialog_template::Decode(LockResource(LoadResource(instance, found)), SizeofResource(instance, found));
    if (!layout) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    }
    return layout;
}

// Works in two passes. The first creates all controls and may fail on an unknown class; nothing is
// registered by then, so returning null leaves no stale handle behind. The second registers the
// dialog first, because its handle is the parent of the controls' windows. The caller owns the
// result and must call DestroyDialog, directly or through RunModal, before freeing it.
std::unique_ptr<Dialog> BuildDialog(const dialog_template::DialogTemplate& layout, HWND owner, DLGPROC procedure) {
    auto dialog = std::make_unique<Dialog>();
    // An owner that is no window (ours or a foreign one) leaves the dialog without an owner.
    dialog->owner = IsWindow(owner) ? owner : nullptr;
    dialog->procedure = procedure;
    dialog->layout = layout;
    dialog->contextHelp = (layout.style & DS_CONTEXTHELP) != 0;
    for (const dialog_template::ItemTemplate& item : layout.items) {
        const std::optional<ControlKind> kind = KindOf(item);
        if (!kind) {
            SetLastError(kErrorCannotFindWindowClass);
            return nullptr;
        }
        auto control = std::make_unique<Control>();
        control->dialog = dialog.get();
        control->id = item.id;
        control->kind = *kind;
        control->style = item.style;
        control->place = item;
        control->text = item.text;
        control->enabled = !(item.style & WS_DISABLED);
        control->visible = (item.style & WS_VISIBLE) != 0;
        dialog->controls.push_back(std::move(control));
    }
    dialog->handle = AddModelWindow(DialogWindowProc, layout.style & ~WS_VISIBLE, nullptr, 0, layout.caption);
    TheHandles().dialogs[dialog->handle] = dialog.get();
    for (auto& control : dialog->controls) {
        control->handle = AddModelWindow(ControlWindowProc, control->style, dialog->handle, control->id, control->text);
        TheHandles().controls[control->handle] = control.get();
    }
    return dialog;
}

void DestroyDialog(Dialog& dialog) {
    // Erasing the entry doubles as the guard against a second run: if the procedure causes another
    // call during WM_DESTROY, erase finds nothing and returns 0.
    if (TheHandles().dialogs.erase(dialog.handle) == 0) {
        return;
    }
    CallProcedure(dialog, WM_DESTROY, 0, 0);
    CurrentView().DialogDestroyed(dialog);
    for (auto& control : dialog.controls) {
        if (control->handle != nullptr) {
            TheHandles().controls.erase(control->handle);
            RemoveWindow(control->handle);
        }
        // Tells code still holding the control, such as a user action whose procedure call
        // destroyed the dialog, that there is no dialog left to notify.
        control->dialog = nullptr;
    }
    RemoveWindow(dialog.handle);
}

Dialog* FindDialog(HWND handle) {
    const auto found = TheHandles().dialogs.find(handle);
    if (found == TheHandles().dialogs.end()) {
        SetLastError(kErrorInvalidWindowHandle);
        return nullptr;
    }
    return found->second;
}

Control* FindControl(HWND handle) {
    const auto found = TheHandles().controls.find(handle);
    if (found == TheHandles().controls.end()) {
        SetLastError(kErrorInvalidWindowHandle);
        return nullptr;
    }
    return found->second;
}

// Takes the first match in template order, so with duplicate ids the later controls cannot be
// reached by id. Unlike FindDialog and FindControl it leaves the last error alone.
Control* FindItem(const Dialog& dialog, int id) {
    for (const auto& control : dialog.controls) {
        if (control->id == id && control->handle != nullptr) {
            return control.get();
        }
    }
    return nullptr;
}

INT_PTR CallProcedure(Dialog& dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return dialog.procedure ? dialog.procedure(dialog.handle, message, wParam, lParam) : FALSE;
}

// Text messages are answered the same way for each kind, so they come before the split by kind.
// Static texts, frames and group boxes have no messages of their own and answer 0 to the rest.
LRESULT SendToControl(Control& control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        control.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        Changed(control);
        return TRUE;
    case WM_GETTEXT: return CopyText(control.text, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(control.text.size());
    default: break;
    }
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: return ButtonMessage(control, message, wParam);
    case ControlKind::Trackbar: return TrackbarMessage(control, message, wParam, lParam);
    case ControlKind::ComboBox: return ListMessage(control, message, wParam, lParam);
    case ControlKind::TabControl: return TabMessage(control, message, wParam, lParam);
    default: return 0;
    }
}

void UserClick(Control& control) {
    if (!Usable(control)) {
        return;
    }
    // Only the automatic styles change the check state here. For the plain check box and radio
    // styles the procedure gets BN_CLICKED and has to set the state itself.
    const DWORD kind = control.style & 0xF;
    if (control.kind == ControlKind::CheckBox && kind == BS_AUTOCHECKBOX) {
        control.check = control.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        Changed(control);
    } else if (control.kind == ControlKind::RadioButton && kind == BS_AUTORADIOBUTTON) {
        for (Control* other : RadioGroup(control)) {
            other->check = other == &control ? BST_CHECKED : BST_UNCHECKED;
            Changed(*other);
        }
    } else if (control.kind != ControlKind::PushButton && control.kind != ControlKind::CheckBox &&
               control.kind != ControlKind::RadioButton) {
        return;
    }
    Command(control, BN_CLICKED);
}

void UserMoveTrackbar(Control& control, LONG position) {
    if (!Usable(control) || control.kind != ControlKind::Trackbar) {
        return;
    }
    control.position = Clamp(control, position);
    Changed(control);
    // Taken before the first call, because the procedure may destroy the control's window, which
    // clears the handle. The second call is made only if the control still has its dialog.
    const LPARAM from = reinterpret_cast<LPARAM>(control.handle);
    CallProcedure(*control.dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, static_cast<WORD>(control.position)), from);
    if (control.dialog != nullptr) {
        CallProcedure(*control.dialog, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), from);
    }
}

void UserPickItem(Control& control, int index) {
    if (!Usable(control) || control.kind != ControlKind::ComboBox || index < 0 ||
        index >= static_cast<int>(control.items.size())) {
        return;
    }
    control.selection = index;
    Changed(control);
    Command(control, CBN_SELCHANGE);
}

void UserSelectTab(Control& control, int index) {
    if (!Usable(control) || control.kind != ControlKind::TabControl || index < 0 ||
        index >= static_cast<int>(control.items.size()) || index == control.selection) {
        return;
    }
    NMHDR header{control.handle, static_cast<UINT_PTR>(control.id), TCN_SELCHANGING};
    Dialog& dialog = *control.dialog;
    CallProcedure(dialog, WM_NOTIFY, static_cast<WPARAM>(control.id), reinterpret_cast<LPARAM>(&header));
    // The selection changes between the two notifications: a procedure that asks for TCM_GETCURSEL
    // gets the old tab during TCN_SELCHANGING and the new one during TCN_SELCHANGE.
    control.selection = index;
    Changed(control);
    header.code = TCN_SELCHANGE;
    CallProcedure(dialog, WM_NOTIFY, static_cast<WPARAM>(control.id), reinterpret_cast<LPARAM>(&header));
}

// Does not end the dialog: the procedure decides, by calling EndDialog or not. A dialog without a
// Cancel button still gets the command, with a null control handle.
void UserCancel(Dialog& dialog) {
    Control* cancel = FindItem(dialog, IDCANCEL);
    CallProcedure(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(cancel ? cancel->handle : nullptr));
}

INT_PTR RunModal(Dialog& dialog) {
    // EndDialog during WM_INITDIALOG has already set `ended`, and such a dialog is never shown.
    // The result is read after DestroyDialog; by then the handle is no longer registered, so an
    // EndDialog call from WM_DESTROY fails and leaves the result as it was.
    if (!dialog.ended) {
        CurrentView().RunModal(dialog);
    }
    DestroyDialog(dialog);
    return dialog.result;
}

}  // namespace driftglow::win32::dialogs
