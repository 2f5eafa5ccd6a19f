// Pieces of the GTK view of dialogs: texts in GTK's form, dialog units in pixels of the desktop's
// UI font, icons from the executable's resources, and the widgets of each control kind. Only the
// GTK view's files include this header.
#pragma once

#include <string>

// Our Win32 declarations first: GLib then defines TRUE and FALSE as macros of the same values.
#include "dialog_model.h"

#include <gtk/gtk.h>

namespace driftglow::win32::gtk_parts {

// 8-bit text (Latin-1) as UTF-8.
std::string Utf8(const std::string& text);
// A Win32 label ("&Help", "a && b") as a GTK mnemonic label ("_Help", "a & b").
std::string MnemonicLabel(const std::string& text);
// The label without its mnemonic marks ("&Help" -> "Help").
std::string PlainLabel(const std::string& text);

// Dialog units: x units are a quarter of the UI font's average character width, y units an
// eighth of its height.
struct DialogUnits {
    int baseX = 6;
    int baseY = 13;
    int X(int units) const { return units * baseX / 4; }
    int Y(int units) const { return units * baseY / 8; }
};
DialogUnits MeasureDialogUnits();

// The image of icon resource `id` nearest to `size` pixels, or NULL.
GdkPixbuf* LoadIconPixbuf(WORD id, int size);

// Callbacks from widgets to the model's user actions, and back.
class ControlWidgets {
public:
    // The widget of a control kind; NULL for a control that shows nothing of its own.
    GtkWidget* Make(dialogs::Control& control, GtkWidget*& radioLeader);
    // Brings the widget in line with the control's state.
    void Apply(const dialogs::Control& control, GtkWidget* widget);
    bool Updating() const { return updating_ > 0; }

private:
    int updating_ = 0;
};

}  // namespace driftglow::win32::gtk_parts
