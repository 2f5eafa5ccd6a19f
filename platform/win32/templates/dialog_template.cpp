// Encoding and decoding of extended dialog templates.
#include "platform/win32/templates/dialog_template.h"

#include <algorithm>
#include <cstring>

namespace driftglow::dialog_template {
namespace {

// Converts dialog templates between their structs and the extended binary layout. Encode appends
// fields through Writer, and Decode takes them back through Reader in the same order, so a change
// to one needs the same change to the other. Both align items relative to the start of the
// template. Reader remembers its first failure and yields zeros from then on, which lets Decode
// read many fields in a row and check the outcome at the end.
constexpr std::uint16_t kExtendedVersion = 1;
constexpr std::uint16_t kExtendedSignature = 0xFFFF;

class Writer {
public:
    void Byte(std::uint8_t value) { bytes_.push_back(value); }
    void Word(std::uint16_t value) { Bytes(&value, 2); }
    void Dword(std::uint32_t value) { Bytes(&value, 4); }
    void Short(std::int16_t value) { Bytes(&value, 2); }
    // Each byte becomes one 16-bit unit, followed by a zero unit. Going through unsigned char
    // keeps bytes from 0x80 up from being sign-extended: 0xE9 is written as 0x00E9, not 0xFFE9.
    void Text(const std::string& text) {
        for (unsigned char c : text) {
            Word(c);
        }
        Word(0);
    }
    void Name(const NameOrOrdinal& name) {
        // The 0xFFFF marker announces an ordinal. A non-empty name wins over an ordinal, and when
        // neither is set Text writes a single zero word, which means none.
        if (name.name.empty() && name.ordinal != 0) {
            Word(0xFFFF);
            Word(name.ordinal);
        } else {
            Text(name.name);
        }
    }
    void AlignToDword() {
        while (bytes_.size() % 4 != 0) {
            bytes_.push_back(0);
        }
    }
    // Moves the buffer out, so the writer is finished after this call.
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    void Bytes(const void* data, std::size_t size) {
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), begin, begin + size);
    }
    std::vector<std::uint8_t> bytes_;
};

// Reads forward through memory it does not own. The offset never passes the size, so size_ -
// offset_ cannot wrap below zero.
class Reader {
public:
    Reader(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}

    bool Ok() const { return ok_; }
    template <typename T>
    T Read() {
        T value{};
        // Once a read has failed, later ones fail too, even where a smaller value would still fit.
        if (!ok_ || size_ - offset_ < sizeof(T)) {
            ok_ = false;
            return value;
        }
        // Copying avoids an unaligned access, since fields can lie at any offset.
        std::memcpy(&value, data_ + offset_, sizeof(T));
        offset_ += sizeof(T);
        return value;
    }
    std::string Text() {
        std::string text;
        // Running out of data clears ok_ and ends the loop, so an unterminated text cannot run
        // past the end. Units of 0x100 and above do not fit a byte and become '?'.
        for (std::uint16_t unit = Read<std::uint16_t>(); ok_ && unit != 0; unit = Read<std::uint16_t>()) {
            text += static_cast<char>(unit < 0x100 ? unit : '?');
        }
        return text;
    }
    NameOrOrdinal Name() {
        NameOrOrdinal name;
        // Looks at the next two bytes without consuming them, because anything but the marker is
        // already the first unit of the text.
        if (ok_ && size_ - offset_ >= 2 && data_[offset_] == 0xFF && data_[offset_ + 1] == 0xFF) {
            Read<std::uint16_t>();
            name.ordinal = Read<std::uint16_t>();
        } else {
            name.name = Text();
        }
        return name;
    }
    void Skip(std::size_t count) {
        if (size_ - offset_ < count) {
            ok_ = false;
            return;
        }
        offset_ += count;
    }
    // Offset 30 skips 2 bytes and offset 32 none. The skip is capped at what remains, so missing
    // padding is no failure in itself; the next read reports it.
    void AlignToDword() { Skip(std::min<std::size_t>((4 - offset_ % 4) % 4, size_ - offset_)); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
    bool ok_ = true;
};

}  // namespace

std::vector<std::uint8_t> Encode(const DialogTemplate& dialog) {
    Writer out;
    out.Word(kExtendedVersion);
    out.Word(kExtendedSignature);
    out.Dword(dialog.helpId);
    out.Dword(dialog.exStyle);
    out.Dword(dialog.style);
    out.Word(static_cast<std::uint16_t>(dialog.items.size()));
    out.Short(dialog.x);
    out.Short(dialog.y);
    out.Short(dialog.cx);
    out.Short(dialog.cy);
    out.Name(dialog.menu);
    out.Name(dialog.windowClass);
    out.Text(dialog.caption);
    // The style bit alone tells a reader whether the font fields are there, so they must be
    // written exactly when it is set.
    if (dialog.style & kSetFontStyle) {
        out.Word(dialog.pointSize);
        out.Word(dialog.weight);
        out.Byte(dialog.italic);
        out.Byte(dialog.charset);
        out.Text(dialog.typeface);
    }
    for (const ItemTemplate& item : dialog.items) {
        // Padding goes before each item and not after the last. The fixed header fields take 26
        // bytes; empty menu, class and caption add 6, so the first item starts at 32 without
        // padding. A one-letter caption makes that 34, and 2 bytes are added.
        out.AlignToDword();
        out.Dword(item.helpId);
        out.Dword(item.exStyle);
        out.Dword(item.style);
        out.Short(item.x);
        out.Short(item.y);
        out.Short(item.cx);
        out.Short(item.cy);
        out.Dword(static_cast<std::uint32_t>(item.id));
        out.Name(item.windowClass);
        out.Text(item.text);
        out.Word(0);  // no creation data
    }
    return out.Take();
}

std::optional<DialogTemplate> Decode(const void* data, std::size_t size) {
    if (data == nullptr) {
        return std::nullopt;
    }
    Reader in(data, size);
    DialogTemplate dialog;
    // The two reads run left to right, version before signature. Data too short for them reads as
    // zero and is rejected here as well.
    if (in.Read<std::uint16_t>() != kExtendedVersion || in.Read<std::uint16_t>() != kExtendedSignature) {
        return std::nullopt;
    }
    dialog.helpId = in.Read<std::uint32_t>();
    dialog.exStyle = in.Read<std::uint32_t>();
    dialog.style = in.Read<std::uint32_t>();
    const std::uint16_t count = in.Read<std::uint16_t>();
    dialog.x = in.Read<std::int16_t>();
    dialog.y = in.Read<std::int16_t>();
    dialog.cx = in.Read<std::int16_t>();
    dialog.cy = in.Read<std::int16_t>();
    dialog.menu = in.Name();
    dialog.windowClass = in.Name();
    dialog.caption = in.Text();
    if (dialog.style & kSetFontStyle) {
        dialog.pointSize = in.Read<std::uint16_t>();
        dialog.weight = in.Read<std::uint16_t>();
        dialog.italic = in.Read<std::uint8_t>();
        dialog.charset = in.Read<std::uint8_t>();
        dialog.typeface = in.Text();
    }
    // Testing Ok stops the loop at the first incomplete item, however large the stored count is.
    for (std::uint16_t i = 0; i < count && in.Ok(); ++i) {
        ItemTemplate item;
        in.AlignToDword();
        item.helpId = in.Read<std::uint32_t>();
        item.exStyle = in.Read<std::uint32_t>();
        item.style = in.Read<std::uint32_t>();
        item.x = in.Read<std::int16_t>();
        item.y = in.Read<std::int16_t>();
        item.cx = in.Read<std::int16_t>();
        item.cy = in.Read<std::int16_t>();
        item.id = in.Read<std::int32_t>();
        item.windowClass = in.Name();
        item.text = in.Text();
        // The item ends with a byte count and that much creation data, which is passed over and
        // not kept.
        in.Skip(in.Read<std::uint16_t>());
        dialog.items.push_back(std::move(item));
    }
    // A single check covers all the reads above; a partly filled dialog is never returned. Bytes
    // after the last item are ignored.
    if (!in.Ok()) {
        return std::nullopt;
    }
    return dialog;
}

}  // namespace driftglow::dialog_template
