// Dialogs, message boxes and menus as GTK 3 windows.
#include "gtk/gtk_dialog_view.h"

#include <algorithm>
#include <functional>

#include "platform/display/native_windows.h"
#include "gtk/gtk_dialog_parts.h"
#include "platform/win32/message_box.h"
#include "message_box_buttons.h"
#include "platform/win32/layer_extensions.h"

#include <gdk/gdkx.h>

namespace driftglow::win32::dialogs {
namespace {

constexpr DWORD kTabStopStyle = 0x00010000;
constexpr int kSheetMargin = 8;
// How often a modal loop serves the saver's own windows, and below what: GTK's events and its
// painting (GDK_PRIORITY_REDRAW) go first. At the default priority a pump that takes longer than
// its period (the saver painting, a loaded machine at idle priority, a pump for every nested
// loop) is always due, and GTK's frame clock never gets to paint: windows shown stay black.
constexpr guint kPumpMilliseconds = 15;
constexpr gint kPumpPriority = G_PRIORITY_DEFAULT_IDLE;

struct Shown {
    GtkWidget* window = nullptr;   // top-level dialogs and sheets
    GtkWidget* content = nullptr;  // the GtkFixed of a dialog or page
    std::map<const Control*, GtkWidget*> widgets;
};

bool IsTabStop(const Control& control) { return (control.style & kTabStopStyle) && control.enabled && control.visible; }

// GDK gives its windows a visual it picks for OpenGL, with a colormap of its own. Tools that
// capture a screen of several visuals region by region (xwd, Java's Robot) read all the windows
// of that visual through the lowest of them, and the server answers black where another window
// covers it: a dialog over its sheet is captured black. The toolkit draws no GL here, so the
// windows not yet shown take the screen's own visual and colormap, which those tools read from
// the root window, as the screen shows it. Visuals GTK chose for transparency are kept.
void UseScreenVisual() {
    GdkScreen* screen = gdk_screen_get_default();
    if (!GDK_IS_X11_SCREEN(screen)) return;
    Screen* xscreen = gdk_x11_screen_get_xscreen(screen);
    GdkVisual* own = gdk_x11_screen_lookup_visual(screen, XVisualIDFromVisual(DefaultVisualOfScreen(xscreen)));
    GdkVisual* system = gdk_screen_get_system_visual(screen);
    if (own == nullptr || own == system) return;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (!gtk_widget_get_realized(window) && gtk_widget_get_visual(window) == system)
            gtk_widget_set_visual(window, own);
    }
    g_list_free(windows);
}

}  // namespace

struct GtkDialogView::State {
    gtk_parts::DialogUnits units;
    gtk_parts::ControlWidgets controls;
    std::map<const Dialog*, Shown> shown;
    std::vector<Dialog*> pendingPages;
    std::map<const Dialog*, GtkWidget*> sheetNotebooks;

    // The controls of a dialog or page in a GtkFixed at their template positions.
    GtkWidget* BuildFixed(Dialog& dialog) {
        Shown& shown = this->shown[&dialog];
        GtkWidget* fixed = gtk_fixed_new();
        gtk_widget_set_size_request(fixed, units.X(dialog.layout.cx), units.Y(dialog.layout.cy));
        GtkWidget* radioLeader = nullptr;
        GtkWidget* pendingMnemonic = nullptr;
        for (auto& control : dialog.controls) {
            GtkWidget* widget = controls.Make(*control, radioLeader);
            const auto& place = control->place;
            gtk_fixed_put(GTK_FIXED(fixed), widget, units.X(place.x), units.Y(place.y));
            gtk_widget_set_size_request(widget, units.X(place.cx),
                                        control->kind == ControlKind::ComboBox ? -1 : units.Y(place.cy));
            controls.Apply(*control, widget);
            shown.widgets[control.get()] = widget;
            // A label's mnemonic moves to the next control, as in Win32, and names it for screen readers.
            if (pendingMnemonic != nullptr && control->kind != ControlKind::Static &&
                control->kind != ControlKind::GroupBox) {
                gtk_label_set_mnemonic_widget(GTK_LABEL(pendingMnemonic), widget);
                pendingMnemonic = nullptr;
            }
            if (control->kind == ControlKind::Static && control->text.find('&') != std::string::npos) {
                pendingMnemonic = widget;
            }
        }
        NameUnlabelledControls(dialog);
        gtk_widget_show(fixed);
        shown.content = fixed;
        return fixed;
    }

    // Trackbars and lists without a label of their own take the name of the group box around
    // them, or of the text just before them.
    void NameUnlabelledControls(Dialog& dialog) {
        for (auto& control : dialog.controls) {
            if (control->kind != ControlKind::Trackbar && control->kind != ControlKind::ComboBox) continue;
            const auto& p = control->place;
            std::string name;
            for (auto& other : dialog.controls) {
                const auto& g = other->place;
                if (other->kind == ControlKind::GroupBox && g.x <= p.x && g.y <= p.y && g.x + g.cx >= p.x + p.cx &&
                    g.y + g.cy >= p.y + p.cy) {
                    name = other->text;
                }
            }
            if (!name.empty()) {
                atk_object_set_name(gtk_widget_get_accessible(this->shown[&dialog].widgets[control.get()]),
                                    gtk_parts::PlainLabel(name).c_str());
            }
        }
    }

    // A sheet: the notebook of pages, then OK and Cancel at the bottom right.
    GtkWidget* BuildSheet(Dialog& frame) {
        Shown& shown = this->shown[&frame];
        GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, kSheetMargin);
        g_object_set(column, "margin", kSheetMargin, nullptr);
        GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
        gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
        gtk_box_set_spacing(GTK_BOX(buttons), 6);
        GtkWidget* radioLeader = nullptr;
        for (auto& control : frame.controls) {
            GtkWidget* widget = controls.Make(*control, radioLeader);
            shown.widgets[control.get()] = widget;
            if (control->kind == ControlKind::TabControl) {
                g_object_set_data(G_OBJECT(widget), "driftglow-sheet", widget);
                for (const ListItem& tab : control->items) {
                    GtkWidget* holder = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
                    gtk_widget_show(holder);
                    gtk_notebook_append_page(GTK_NOTEBOOK(widget), holder, TabLabel(tab));
                }
                sheetNotebooks[&frame] = widget;
                gtk_box_pack_start(GTK_BOX(column), widget, TRUE, TRUE, 0);
            } else {
                gtk_container_add(GTK_CONTAINER(buttons), widget);
            }
        }
        gtk_box_pack_end(GTK_BOX(column), buttons, FALSE, FALSE, 0);
        std::vector<Dialog*> pages;
        std::swap(pages, pendingPages);
        for (Dialog* page : pages) {
            page->sheetFrame == &frame ? AttachPage(*page) : pendingPages.push_back(page);
        }
        for (auto& control : frame.controls) {
            controls.Apply(*control, shown.widgets[control.get()]);
        }
        gtk_widget_show(buttons);
        gtk_widget_show(column);
        return column;
    }

    static GtkWidget* TabLabel(const ListItem& tab) {
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
        if (GdkPixbuf* icon = gtk_parts::LoadIconPixbuf(static_cast<WORD>(tab.data), 16)) {
            gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_pixbuf(icon), FALSE, FALSE, 0);
            g_object_unref(icon);
        }
        gtk_box_pack_start(GTK_BOX(box), gtk_label_new(gtk_parts::Utf8(tab.text).c_str()), FALSE, FALSE, 0);
        gtk_widget_show_all(box);
        return box;
    }

    void AttachPage(Dialog& page) {
        GtkWidget* notebook = sheetNotebooks[page.sheetFrame];
        GtkWidget* holder = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook), page.pageIndex);
        if (holder == nullptr) return;
        GtkWidget* fixed = BuildFixed(page);
        g_object_set(fixed, "margin", kSheetMargin / 2, nullptr);
        gtk_container_add(GTK_CONTAINER(holder), fixed);
        FocusFirst(page);
    }

    void FocusFirst(const Dialog& dialog) {
        for (const auto& control : dialog.controls) {
            if (IsTabStop(*control)) {
                gtk_widget_grab_focus(shown[&dialog].widgets[control.get()]);
                return;
            }
        }
    }

    // Transient for the owner: one of our dialogs, a window of ours (the saver's), or an X
    // window by its id. An owner that is not a window leaves the dialog without one.
    void SetOwner(GtkWidget* window, HWND owner) {
        if (owner == nullptr) return;
        for (auto& [dialog, shownDialog] : shown) {
            const bool owns = dialog->handle == owner || (dialog->isSheet && IsPageOf(owner, *dialog));
            if (owns && shownDialog.window != nullptr) {
                gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(shownDialog.window));
                return;
            }
        }
        GdkDisplay* display = gdk_display_get_default();
        const unsigned long nativeOwner = display::CurrentWindows().NativeWindowId(owner);
        if (!GDK_IS_X11_DISPLAY(display) || nativeOwner == 0) return;
        GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, nativeOwner);
        if (foreign == nullptr) return;
        gtk_widget_realize(window);
        gdk_window_set_transient_for(gtk_widget_get_window(window), foreign);
        g_object_set_data_full(G_OBJECT(window), "driftglow-owner", foreign, g_object_unref);
        CenterOver(window, foreign);
    }

    // GTK centres only over windows of its own, so a window of another connection is measured here.
    static void CenterOver(GtkWidget* window, GdkWindow* owner) {
        int x = 0;
        int y = 0;
        gdk_window_get_origin(owner, &x, &y);
        GtkRequisition size;
        gtk_widget_get_preferred_size(window, nullptr, &size);
        x += (gdk_window_get_width(owner) - size.width) / 2;
        y += (gdk_window_get_height(owner) - size.height) / 2;
        gtk_window_move(GTK_WINDOW(window), std::max(x, 0), std::max(y, 0));
    }

    bool IsPageOf(HWND handle, const Dialog& frame) const {
        for (const auto& [dialog, shownDialog] : shown) {
            if (dialog->handle == handle && dialog->sheetFrame == &frame) return true;
        }
        return false;
    }

    const Control* DefaultButton(const Dialog& dialog) const {
        for (const auto& control : dialog.controls) {
            if (control->kind == ControlKind::PushButton && (control->style & 0xF) == BS_DEFPUSHBUTTON)
                return control.get();
        }
        return nullptr;
    }
};

namespace {

struct ModalRun {
    GtkDialogView::State* state;
    Dialog* dialog;
};

// Runs GTK until `done`, serving the saver's own queue meanwhile, so its windows keep being
// painted. When WM_QUIT arrives, `onQuit` is called once and should end the loop.
void RunModalLoop(const bool& done, std::function<void()> onQuit) {
    struct Pump {
        std::function<void()> onQuit;
        bool quitSeen = false;
    } pump{std::move(onQuit)};
    const guint source = g_timeout_add_full(
        kPumpPriority, kPumpMilliseconds,
        [](gpointer data) -> gboolean {
            auto* pump = static_cast<Pump*>(data);
            if (!DispatchPendingMessages() && !pump->quitSeen) {
                pump->quitSeen = true;
                pump->onQuit();
            }
            return G_SOURCE_CONTINUE;
        },
        &pump, nullptr);
    while (!done) {
        gtk_main_iteration();
    }
    g_source_remove(source);
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    UserCancel(*static_cast<ModalRun*>(data)->dialog);
    return TRUE;
}

// Ctrl+Tab and Ctrl+Page Down show a sheet's next page, Ctrl+Shift+Tab and Ctrl+Page Up the one
// before, going round at the ends as Windows does; wherever the focus is.
bool SwitchSheetPage(const ModalRun& run, const GdkEventKey& event) {
    const auto notebook = run.state->sheetNotebooks.find(run.dialog);
    if (notebook == run.state->sheetNotebooks.end() || !(event.state & GDK_CONTROL_MASK)) return false;
    int step = 0;
    switch (event.keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab: step = (event.state & GDK_SHIFT_MASK) ? -1 : 1; break;
    case GDK_KEY_ISO_Left_Tab: step = -1; break;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down: step = 1; break;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up: step = -1; break;
    default: return false;
    }
    GtkNotebook* pages = GTK_NOTEBOOK(notebook->second);
    const int count = gtk_notebook_get_n_pages(pages);
    if (count > 0) gtk_notebook_set_current_page(pages, (gtk_notebook_get_current_page(pages) + step + count) % count);
    return true;
}

// Escape cancels; Return presses the default button unless a push button has the focus.
gboolean OnKey(GtkWidget* window, GdkEventKey* event, gpointer data) {
    auto* run = static_cast<ModalRun*>(data);
    if (SwitchSheetPage(*run, *event)) return TRUE;
    if (event->keyval == GDK_KEY_Escape) {
        UserCancel(*run->dialog);
        return TRUE;
    }
    if (event->keyval != GDK_KEY_Return && event->keyval != GDK_KEY_KP_Enter) return FALSE;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
    if (focus != nullptr && GTK_IS_BUTTON(focus) && !GTK_IS_TOGGLE_BUTTON(focus)) return FALSE;
    if (const Control* button = run->state->DefaultButton(*run->dialog)) {
        UserClick(*const_cast<Control*>(button));
        return TRUE;
    }
    return FALSE;
}

}  // namespace

GtkDialogView::GtkDialogView() : state_(std::make_unique<State>()) {}
GtkDialogView::~GtkDialogView() = default;

std::unique_ptr<GtkDialogView> GtkDialogView::Create() {
    // X11 first, as the display layer chooses it when both are there.
    gdk_set_allowed_backends("x11,wayland");
    if (!gtk_init_check(nullptr, nullptr)) {
        return nullptr;
    }
    std::unique_ptr<GtkDialogView> view(new GtkDialogView());
    view->state_->units = gtk_parts::MeasureDialogUnits();
    return view;
}

void GtkDialogView::RunModal(Dialog& dialog) {
    State& state = *state_;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    state.shown[&dialog].window = window;
    gtk_window_set_title(GTK_WINDOW(window), gtk_parts::Utf8(dialog.layout.caption).c_str());
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER_ON_PARENT);
    if (GdkPixbuf* icon = dialog.iconId ? gtk_parts::LoadIconPixbuf(dialog.iconId, 48) : nullptr) {
        gtk_window_set_icon(GTK_WINDOW(window), icon);
        g_object_unref(icon);
    }
    gtk_container_add(GTK_CONTAINER(window), dialog.isSheet ? state.BuildSheet(dialog) : state.BuildFixed(dialog));
    UseScreenVisual();
    state.SetOwner(window, dialog.owner);
    if (const Control* button = state.DefaultButton(dialog)) {
        GtkWidget* widget = state.shown[&dialog].widgets[button];
        gtk_widget_set_can_default(widget, TRUE);
        gtk_window_set_default(GTK_WINDOW(window), widget);
    }
    if (!dialog.isSheet) {
        state.FocusFirst(dialog);
    }
    ModalRun run{&state, &dialog};
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), &run);
    g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), &run);
    gtk_widget_show(window);
    gtk_window_present(GTK_WINDOW(window));
    RunModalLoop(dialog.ended, [&dialog] {
        UserCancel(dialog);
        if (!dialog.ended) {
            dialog.ended = true;
            dialog.result = IDCANCEL;
        }
    });
    g_signal_handlers_disconnect_by_data(window, &run);
    gtk_widget_hide(window);
    // GTK's connection is not read again until the next dialog: send the unmap now, or a running
    // saver would keep the closed sheet on the screen.
    gdk_display_flush(gdk_display_get_default());
}

void GtkDialogView::PageBuilt(Dialog& page) {
    if (page.sheetFrame != nullptr && state_->sheetNotebooks.count(page.sheetFrame)) {
        state_->AttachPage(page);
    } else {
        state_->pendingPages.push_back(&page);
    }
}

void GtkDialogView::ControlChanged(Control& control) {
    if (control.dialog == nullptr) return;
    const auto shown = state_->shown.find(control.dialog);
    if (shown == state_->shown.end()) return;
    const auto widget = shown->second.widgets.find(&control);
    if (widget != shown->second.widgets.end()) {
        state_->controls.Apply(control, widget->second);
    }
}

void GtkDialogView::DialogDestroyed(Dialog& dialog) {
    State& state = *state_;
    state.pendingPages.erase(std::remove(state.pendingPages.begin(), state.pendingPages.end(), &dialog),
                             state.pendingPages.end());
    state.sheetNotebooks.erase(&dialog);
    const auto shown = state.shown.find(&dialog);
    if (shown == state.shown.end()) return;
    GtkWidget* outer = shown->second.window ? shown->second.window : shown->second.content;
    state.shown.erase(shown);
    if (outer != nullptr) gtk_widget_destroy(outer);
    gdk_display_flush(gdk_display_get_default());
}

int GtkDialogView::ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    GtkMessageType kind = GTK_MESSAGE_OTHER;
    switch (type & 0xF0) {
    case MB_ICONHAND: kind = GTK_MESSAGE_ERROR; break;
    case MB_ICONQUESTION: kind = GTK_MESSAGE_QUESTION; break;
    case MB_ICONEXCLAMATION: kind = GTK_MESSAGE_WARNING; break;
    case MB_ICONASTERISK: kind = GTK_MESSAGE_INFO; break;
    default: break;
    }
    GtkWidget* box =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, kind, GTK_BUTTONS_NONE, "%s", gtk_parts::Utf8(text).c_str());
    gtk_window_set_title(GTK_WINDOW(box), gtk_parts::Utf8(caption).c_str());
    const std::vector<MessageBoxButton> buttons = MessageBoxButtons(type);
    int closeAnswer = 0;
    for (const MessageBoxButton& button : buttons) {
        gtk_dialog_add_button(GTK_DIALOG(box), button.label, button.result);
        closeAnswer = button.result == IDCANCEL || buttons.size() == 1 ? button.result : closeAnswer;
    }
    gtk_dialog_set_default_response(GTK_DIALOG(box),
                                    buttons[static_cast<size_t>(DefaultMessageBoxButton(type))].result);
    UseScreenVisual();
    state_->SetOwner(box, owner);
    struct Answer {
        int result = 0;
        int closeAnswer;
        bool done = false;
    } answer{0, closeAnswer};
    g_signal_connect(box, "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer data) {
                         auto* answer = static_cast<Answer*>(data);
                         // Closing the box counts as Cancel, or as OK for a box with OK alone;
                         // a box with neither cannot be closed that way.
                         answer->result = response > 0 ? response : answer->closeAnswer;
                         answer->done = answer->result != 0;
                     }),
                     &answer);
    // Escape and the close button answer through "response" as well; without this the toolkit
    // would also destroy the box under us.
    g_signal_connect(box, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    gtk_widget_show(box);
    // A quit ends the box as closing it would; a box that cannot be closed answers 0.
    RunModalLoop(answer.done, [&answer] {
        answer.result = answer.closeAnswer;
        answer.done = true;
    });
    gtk_widget_destroy(box);
    gdk_display_flush(gdk_display_get_default());
    return answer.result;
}

UINT GtkDialogView::ShowPopupMenu(HWND, const std::vector<MenuItem>& items, POINT where) {
    GtkWidget* menu = gtk_menu_new();
    struct Choice {
        UINT id = 0;
        bool done = false;
    } choice;
    for (const MenuItem& item : items) {
        GtkWidget* entry = nullptr;
        if (item.separator) {
            entry = gtk_separator_menu_item_new();
        } else {
            // As on Windows, only a checked item shows a mark; the others show no empty box.
            if (item.checked) {
                entry = gtk_check_menu_item_new();
                gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(entry), TRUE);
            } else {
                entry = gtk_menu_item_new();
            }
            const size_t tab = item.text.find('\t');
            GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 24);
            gtk_box_pack_start(GTK_BOX(row),
                               gtk_label_new_with_mnemonic(gtk_parts::MnemonicLabel(item.text.substr(0, tab)).c_str()),
                               FALSE, FALSE, 0);
            if (tab != std::string::npos) {
                GtkWidget* keys = gtk_label_new(gtk_parts::Utf8(item.text.substr(tab + 1)).c_str());
                gtk_style_context_add_class(gtk_widget_get_style_context(keys), "accelerator");
                gtk_box_pack_end(GTK_BOX(row), keys, FALSE, FALSE, 0);
            }
            gtk_container_add(GTK_CONTAINER(entry), row);
            gtk_widget_set_sensitive(entry, !item.grayed);
            g_object_set_data(G_OBJECT(entry), "driftglow-id", GUINT_TO_POINTER(item.id));
            g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkMenuItem* activated, gpointer data) {
                                 static_cast<Choice*>(data)->id =
                                     GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(activated), "driftglow-id"));
                             }),
                             &choice);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
    }
    g_signal_connect(menu, "deactivate",
                     G_CALLBACK(+[](GtkMenuShell*, gpointer data) { static_cast<Choice*>(data)->done = true; }),
                     &choice);
    UseScreenVisual();
    gtk_widget_show_all(menu);
    const GdkRectangle at{static_cast<int>(where.x), static_cast<int>(where.y), 1, 1};
    // The click or key that opened the menu came through our own X connection, so GTK gets a
    // stand-in for it: the pointer's device, now.
    GdkEvent* trigger = gdk_event_new(GDK_BUTTON_RELEASE);
    trigger->button.window = GDK_WINDOW(g_object_ref(gdk_get_default_root_window()));
    trigger->button.time = GDK_CURRENT_TIME;
    gdk_event_set_device(trigger, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_menu_popup_at_rect(GTK_MENU(menu), gdk_get_default_root_window(), &at, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, trigger);
    gdk_event_free(trigger);
    // A menu that could not take the pointer and keyboard is not shown.
    choice.done = !gtk_widget_get_visible(menu);
    RunModalLoop(choice.done, [menu] { gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu)); });
    while (gtk_events_pending()) gtk_main_iteration();
    gtk_widget_destroy(menu);
    gdk_display_flush(gdk_display_get_default());
    return choice.id;
}

}  // namespace driftglow::win32::dialogs
