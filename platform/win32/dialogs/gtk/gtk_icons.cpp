// Dialog units from the UI font, and icons from the executable's icon resources (each a whole
// .ico file whose images are PNGs).
#include <vector>

#include "gtk/gtk_dialog_parts.h"
#include "resources/icon_images.h"

namespace driftglow::win32::gtk_parts {

DialogUnits MeasureDialogUnits() {
    GtkWidget* label = gtk_label_new(nullptr);
    g_object_ref_sink(label);
    PangoLayout* layout = gtk_widget_create_pango_layout(label, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    g_object_unref(label);
    DialogUnits units;
    if (width > 0 && height > 0) {
        units.baseX = (width / 26 + 1) / 2;
        units.baseY = height;
    }
    return units;
}

GdkPixbuf* LoadIconPixbuf(WORD id, int size) {
    // The entry whose size is nearest to the one wanted, larger ones preferred.
    const IconEntry* best = nullptr;
    int bestDistance = 1 << 20;
    const std::vector<IconEntry> entries = IconEntries(id);
    for (const IconEntry& entry : entries) {
        const int distance = entry.width >= size ? entry.width - size : 2 * (size - entry.width);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &entry;
        }
    }
    if (best == nullptr) {
        return nullptr;
    }
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GdkPixbuf* image = nullptr;
    if (gdk_pixbuf_loader_write(loader, best->png, best->length, nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
        image = gdk_pixbuf_loader_get_pixbuf(loader);
    } else {
        gdk_pixbuf_loader_close(loader, nullptr);
    }
    if (image != nullptr) {
        image = gdk_pixbuf_get_width(image) == size ? GDK_PIXBUF(g_object_ref(image))
                                                    : gdk_pixbuf_scale_simple(image, size, size, GDK_INTERP_BILINEAR);
    }
    g_object_unref(loader);
    return image;
}

}  // namespace driftglow::win32::gtk_parts
