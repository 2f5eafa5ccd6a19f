// Dialog units from the UI font, and icons from the executable's icon resources (each a whole
// .ico file whose images are PNGs).
#include <cstring>

#include "platform/win32/gtk_dialog_parts.h"
#include "platform/win32/resources.h"

namespace driftglow::win32::gtk_parts {

DialogUnits MeasureDialogUnits() {
    GtkWidget* label = gtk_label_new(nullptr);
    // A new widget's reference is floating; sinking it makes it ours, so the unref below destroys
    // the label.
    g_object_ref_sink(label);
    PangoLayout* layout = gtk_widget_create_pango_layout(label, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    g_object_unref(label);
    DialogUnits units;
    // If nothing could be measured, the defaults of DialogUnits stay.
    if (width > 0 && height > 0) {
        // The sample has 52 letters, so width / 26 is twice the average; adding 1 before halving
        // rounds it. A width of 390 gives 15, then 8.
        units.baseX = (width / 26 + 1) / 2;
        units.baseY = height;
    }
    return units;
}

// Returns a square image of the given size that the caller must unref, or null if the resource is
// absent, malformed or undecodable.
GdkPixbuf* LoadIconPixbuf(WORD id, int size) {
    const HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_GROUP_ICON);
    const auto* bytes = found ? static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found))) : nullptr;
    const DWORD total = found ? SizeofResource(nullptr, found) : 0;
    // The .ico header takes 6 bytes, with the image count at offset 4; 16-byte entries follow.
    if (bytes == nullptr || total < 6) {
        return nullptr;
    }
    WORD count;
    std::memcpy(&count, bytes + 4, 2);
    // The entry whose size is nearest to the one wanted (a width byte of 0 means 256).
    DWORD bestOffset = 0, bestLength = 0;
    int bestDistance = 1 << 20;
    // The loop also stops at the first entry that would run past the resource, whatever the count
    // claims.
    for (WORD i = 0; i < count && 6u + 16u * (i + 1u) <= total; ++i) {
        const BYTE* entry = bytes + 6 + 16 * i;
        const int width = entry[0] == 0 ? 256 : entry[0];
        DWORD length, offset;
        std::memcpy(&length, entry + 8, 4);
        std::memcpy(&offset, entry + 12, 4);
        // Enlarging costs double, so shrinking is preferred: for size 32, a 48 image scores 16 and
        // a 16 image 32. On a tie the earlier entry stays.
        const int distance = width >= size ? width - size : 2 * (size - width);
        // Testing offset first keeps total - offset from wrapping below zero.
        if (offset <= total && length <= total - offset && distance < bestDistance) {
            bestDistance = distance;
            bestOffset = offset;
            bestLength = length;
        }
    }
    if (bestLength == 0) {
        return nullptr;
    }
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GdkPixbuf* image = nullptr;
    if (gdk_pixbuf_loader_write(loader, bytes + bestOffset, bestLength, nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
        image = gdk_pixbuf_loader_get_pixbuf(loader);
    } else {
        gdk_pixbuf_loader_close(loader, nullptr);
    }
    if (image != nullptr) {
        // The loader owns its pixbuf, so an exact match needs its own reference to outlive the
        // loader; scaling makes a new image.
        image = gdk_pixbuf_get_width(image) == size ? GDK_PIXBUF(g_object_ref(image))
                                                     : gdk_pixbuf_scale_simple(image, size, size, GDK_INTERP_BILINEAR);
    }
    g_object_unref(loader);
    return image;
}

}  // namespace driftglow::win32::gtk_parts
