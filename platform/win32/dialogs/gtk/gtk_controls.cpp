// The GTK widget of each control kind, its signals turned into the model's user actions, and the
// model's state applied back to it.
#include <algorithm>
#include <cmath>

#include "gtk/gtk_dialog_parts.h"

namespace driftglow::win32::gtk_parts {
namespace {

using dialogs::Control;
using dialogs::ControlKind;

// Builds a GTK widget for each model control and keeps the two in step in both directions. Make
// creates the widget empty and connects its signal; Apply then copies text, state and selection
// from the model into it. In the other direction, a signal handler passes the user's action to the
// model, which informs the dialog procedure. Setting a widget from Apply raises the same signals
// as a user does, so the handlers do nothing while Updating() holds.
constexpr DWORD kGroupStyle = 0x00020000;

struct SignalTarget {
    ControlWidgets* widgets;
    Control* control;
};

// The signal handlers get the control and the widget set; the target lives as long as the widget.
SignalTarget* Target(ControlWidgets* widgets, Control* control, GtkWidget* widget) {
    auto* target = new SignalTarget{widgets, control};
    // The key holds one target per widget. Calling this twice for the same widget would free the
    // first target while its signal handler still points to it.
    g_object_set_data_full(G_OBJECT(widget), "driftglow-target", target,
                           [](gpointer data) { delete static_cast<SignalTarget*>(data); });
    return target;
}

void OnClicked(GtkButton*, gpointer data) {
    auto* target = static_cast<SignalTarget*>(data);
    if (!target->widgets->Updating()) dialogs::UserClick(*target->control);
}

void OnToggled(GtkToggleButton* button, gpointer data) {
    auto* target = static_cast<SignalTarget*>(data);
    if (target->widgets->Updating()) return;
    // A radio button reports both the one switched off and the one switched on; only the latter
    // is a click. A check box's click toggles the model, which then sets the widget again.
    if (target->control->kind == ControlKind::RadioButton && !gtk_toggle_button_get_active(button)) return;
    dialogs::UserClick(*target->control);
    // GTK has already flipped the button by now, but the model may not agree. A BS_CHECKBOX whose
    // procedure leaves the check alone looks ticked until this puts the model's state back. A
    // click can also destroy the dialog, and then there is nothing to apply.
    if (target->control->dialog != nullptr) target->widgets->Apply(*target->control, GTK_WIDGET(button));
}

// The scale works in doubles and the model in whole positions, so a drag to 41.6 is reported as
// 42.
void OnValueChanged(GtkRange* range, gpointer data) {
    auto* target = static_cast<SignalTarget*>(data);
    if (!target->widgets->Updating())
        dialogs::UserMoveTrackbar(*target->control, std::lround(gtk_range_get_value(range)));
}

// GTK reports -1 when no entry is active; UserPickItem ignores negative indexes.
void OnComboChanged(GtkComboBox* combo, gpointer data) {
    auto* target = static_cast<SignalTarget*>(data);
    if (!target->widgets->Updating()) dialogs::UserPickItem(*target->control, gtk_combo_box_get_active(combo));
}

void OnSwitchPage(GtkNotebook*, GtkWidget*, guint page, gpointer data) {
    auto* target = static_cast<SignalTarget*>(data);
    if (!target->widgets->Updating()) dialogs::UserSelectTab(*target->control, static_cast<int>(page));
}

float HorizontalAlignment(DWORD style) {
    switch (style & 0x1F) {
    case 0x1: return 0.5f;  // SS_CENTER
    case 0x2: return 1.0f;  // SS_RIGHT
    default: return 0.0f;
    }
}

void SetLabelText(GtkLabel* label, const Control& control) {
    if (control.style & 0x80) {  // SS_NOPREFIX
        gtk_label_set_text(label, Utf8(control.text).c_str());
    } else {
        gtk_label_set_text_with_mnemonic(label, MnemonicLabel(control.text).c_str());
    }
}

void ApplyTrackbar(const Control& control, GtkWidget* widget) {
    GtkRange* range = GTK_RANGE(widget);
    // Keeps the upper end at least one above the lower, so an empty or inverted range still gives
    // the scale a usable span: 5 to 5 becomes 5 to 6.
    const double low = control.rangeMin, high = std::max(control.rangeMax, control.rangeMin + 1);
    // The range has to be set before the value, since GTK limits a value to the range in force at
    // that moment.
    gtk_range_set_range(range, low, high);
    gtk_range_set_increments(range, 1, std::max(1.0, (high - low) / 5));
    gtk_range_set_value(range, control.position);
    gtk_scale_clear_marks(GTK_SCALE(widget));
    // A frequency of 0 or less would divide by zero below or keep the tick loop from advancing, so
    // it counts as 1.
    const LONG step = control.ticFrequency > 0 ? control.ticFrequency : 1;
    // Leaves out the marks when there would be too many: 0 to 1000 in steps of 1 gives 1000 and
    // draws none, while steps of 10 give exactly 100 and still draw them.
    if ((control.style & 0x1) && (control.rangeMax - control.rangeMin) / step <= 100) {  // TBS_AUTOTICKS
        for (LONG tick = control.rangeMin; tick <= control.rangeMax; tick += step) {
            gtk_scale_add_mark(GTK_SCALE(widget), tick, GTK_POS_BOTTOM, nullptr);
        }
    }
}

// Rebuilds the whole list on each call, which also clears GTK's active entry, so the selection is
// set last. A selection of -1 leaves no entry active.
void ApplyList(const Control& control, GtkWidget* widget) {
    GtkComboBoxText* combo = GTK_COMBO_BOX_TEXT(widget);
    gtk_combo_box_text_remove_all(combo);
    for (const dialogs::ListItem& item : control.items) {
        gtk_combo_box_text_append_text(combo, Utf8(item.text).c_str());
    }
    gtk_combo_box_set_active(GTK_COMBO_BOX(widget), control.selection);
}

// Tabs of a tab control that shows no pages of its own (the pages' controls lie over it).
void ApplyTabs(const Control& control, GtkWidget* widget) {
    GtkNotebook* notebook = GTK_NOTEBOOK(widget);
    // A notebook marked this way keeps its own pages, so only the selection is applied to it. For
    // others the page count is first matched to the items, removing from the end or appending, and
    // then all labels are rewritten.
    if (g_object_get_data(G_OBJECT(widget), "driftglow-sheet") == nullptr) {
        while (gtk_notebook_get_n_pages(notebook) > static_cast<int>(control.items.size())) {
            gtk_notebook_remove_page(notebook, -1);
        }
        while (gtk_notebook_get_n_pages(notebook) < static_cast<int>(control.items.size())) {
            GtkWidget* empty = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
            // GTK refuses to switch to a page whose child is hidden, so even an empty page has to
            // be shown for the selection below to work.
            gtk_widget_show(empty);
            gtk_notebook_append_page(notebook, empty, nullptr);
        }
        for (size_t i = 0; i < control.items.size(); ++i) {
            gtk_notebook_set_tab_label_text(notebook, gtk_notebook_get_nth_page(notebook, static_cast<int>(i)),
                                            Utf8(control.items[i].text).c_str());
        }
    }
    if (control.selection >= 0 && control.selection < gtk_notebook_get_n_pages(notebook)) {
        gtk_notebook_set_current_page(notebook, control.selection);
    }
}

}  // namespace

// Controls must be passed in template order with the same `radioLeader` variable, which carries
// the current radio group from call to call. The first radio button becomes the leader and later
// ones join it; a control with the group style, or one that is no radio button, ends the group.
GtkWidget* ControlWidgets::Make(Control& control, GtkWidget*& radioLeader) {
    if (control.kind != ControlKind::RadioButton || (control.style & kGroupStyle)) {
        radioLeader = nullptr;
    }
    GtkWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::Static:
        widget = gtk_label_new(nullptr);
        gtk_label_set_line_wrap(GTK_LABEL(widget), TRUE);
        // About the template's width (a dialog unit is a quarter of an average character):
        // a wrapping label would otherwise ask for its whole text on one line.
        gtk_label_set_max_width_chars(GTK_LABEL(widget), std::max(1, control.place.cx / 4));
        gtk_label_set_xalign(GTK_LABEL(widget), HorizontalAlignment(control.style));
        gtk_label_set_yalign(GTK_LABEL(widget), 0.0f);
        gtk_label_set_justify(GTK_LABEL(widget),
                              HorizontalAlignment(control.style) == 0.5f ? GTK_JUSTIFY_CENTER : GTK_JUSTIFY_LEFT);
        break;
    case ControlKind::Frame:
        widget = gtk_frame_new(nullptr);
        gtk_frame_set_shadow_type(GTK_FRAME(widget), GTK_SHADOW_ETCHED_IN);
        break;
    case ControlKind::GroupBox: widget = gtk_frame_new(nullptr); break;
    case ControlKind::PushButton:
        widget = gtk_button_new_with_mnemonic("");
        g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), Target(this, &control, widget));
        break;
    case ControlKind::CheckBox:
        widget = gtk_check_button_new_with_mnemonic("");
        g_signal_connect(widget, "toggled", G_CALLBACK(OnToggled), Target(this, &control, widget));
        break;
    case ControlKind::RadioButton:
        widget = radioLeader ? gtk_radio_button_new_with_mnemonic_from_widget(GTK_RADIO_BUTTON(radioLeader), "")
                             : gtk_radio_button_new_with_mnemonic(nullptr, "");
        radioLeader = radioLeader ? radioLeader : widget;
        g_signal_connect(widget, "toggled", G_CALLBACK(OnToggled), Target(this, &control, widget));
        break;
    case ControlKind::Trackbar:
        // The 0 to 100 range only serves to create the scale; ApplyTrackbar replaces it with the
        // control's own.
        widget = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, 100, 1);
        gtk_scale_set_draw_value(GTK_SCALE(widget), FALSE);
        g_signal_connect(widget, "value-changed", G_CALLBACK(OnValueChanged), Target(this, &control, widget));
        break;
    case ControlKind::ComboBox:
        widget = gtk_combo_box_text_new();
        g_signal_connect(widget, "changed", G_CALLBACK(OnComboChanged), Target(this, &control, widget));
        break;
    case ControlKind::TabControl:
        widget = gtk_notebook_new();
        g_signal_connect(widget, "switch-page", G_CALLBACK(OnSwitchPage), Target(this, &control, widget));
        break;
    }
    gtk_widget_set_can_focus(widget, (control.style & 0x00010000) != 0 || control.kind == ControlKind::RadioButton);
    return widget;
}

void ControlWidgets::Apply(const Control& control, GtkWidget* widget) {
    // A counter instead of a flag, so that an Apply running inside another one does not end the
    // outer one's guard too early.
    ++updating_;
    switch (control.kind) {
    case ControlKind::Static: SetLabelText(GTK_LABEL(widget), control); break;
    case ControlKind::Frame: break;
    case ControlKind::GroupBox:
        // A null label removes the title altogether. The temporary string lives until the call
        // returns, so its pointer is valid for the call.
        gtk_frame_set_label(GTK_FRAME(widget), control.text.empty() ? nullptr : PlainLabel(control.text).c_str());
        break;
    case ControlKind::PushButton: gtk_button_set_label(GTK_BUTTON(widget), MnemonicLabel(control.text).c_str()); break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        gtk_button_set_label(GTK_BUTTON(widget), MnemonicLabel(control.text).c_str());
        // A radio button is only ever switched on here. GTK turns the old one off itself when
        // another in the group becomes active, so when the check moves from A to B, applying A
        // does nothing and applying B switches both.
        if (control.kind == ControlKind::CheckBox || control.check == BST_CHECKED) {
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), control.check == BST_CHECKED);
        }
        break;
    case ControlKind::Trackbar: ApplyTrackbar(control, widget); break;
    case ControlKind::ComboBox: ApplyList(control, widget); break;
    case ControlKind::TabControl: ApplyTabs(control, widget); break;
    }
    gtk_widget_set_sensitive(widget, control.enabled);
    // This is also how a control destroyed on its own disappears from the screen: the model clears
    // its visible flag on WM_NCDESTROY.
    gtk_widget_set_visible(widget, control.visible);
    --updating_;
}

}  // namespace driftglow::win32::gtk_parts
